#pragma once

// Postal bar code verification: the decoded text of the current verification,
// null until a symbol is decoded.
extern char *pn_decoded;
