#include "engine/aztec/AztecReportServices.h"

// pending: set by the Aztec verification driver.
intptr_t az_decoded = 0;

// pending: the Aztec symbol record's size.
int AztecSize()
{
    return 0;
}
