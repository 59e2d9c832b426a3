#include "QuilmarkCore/VerificationEntry.h"

// pending: set by the verification entry for each pass; until then idle.
char currentDecodeMode = 0;
