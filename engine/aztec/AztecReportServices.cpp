#include "engine/aztec/AztecReportServices.h"

// pending: the Aztec symbol record's size.
int AztecSize()
{
    return 0;
}
