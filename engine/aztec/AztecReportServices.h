#pragma once

// What the report writers read of the last Aztec decode.

// Modules per side of the decoded symbol.
int AztecSize();
