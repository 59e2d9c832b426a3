#include "engine/aztec/AztecDriver.h"

char *az_decoded = nullptr;
