#pragma once

// What the report writers read of the last Aztec decode.

#include <cstdint>

// Non-zero when the current verification decoded an Aztec symbol.
extern intptr_t az_decoded;
// Modules per side of the decoded symbol.
int AztecSize();
