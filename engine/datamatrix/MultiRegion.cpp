#include "engine/datamatrix/TdmFinder.h"

// pending: the theoretical clock-track centres of the multi-region search;
// until then the ideal grid's border entries stay as they were.
void TdmFinder::GetTheoreticalCTCenters() {}
