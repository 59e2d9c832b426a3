#include "engine/aztec/AztecModuleSource.h"

AztecModuleSource *aztecModules = nullptr;
