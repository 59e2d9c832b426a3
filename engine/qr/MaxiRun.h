#pragma once

// MaxiCode verification: the decoded text of the current verification, null
// until a symbol is decoded.
extern char *maxi_decoded;
