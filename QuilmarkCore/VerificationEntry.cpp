#include "QuilmarkCore/VerificationEntry.h"

char currentDecodeMode = 0;
short decodeMode = 0;
int start_program = 0;
