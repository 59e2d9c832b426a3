#include "SRP_Files/SRPMgr.h"

// pending: the areas with their profiles, grades and modulation grid.
SRPMgr::SRPMgr(int) {}

// pending: releasing the areas.
SRPMgr::~SRPMgr() {}
