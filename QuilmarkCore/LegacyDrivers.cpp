#include "QuilmarkCore/LegacyDrivers.h"

// pending: the serial report of the decoded symbology.
void SendResults() {}
