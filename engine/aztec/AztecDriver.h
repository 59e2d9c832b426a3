#pragma once

// Aztec Code verification: the decoded text of the current verification, null
// until a symbol is decoded.
extern char *az_decoded;
