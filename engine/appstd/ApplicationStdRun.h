#pragma once

// The application-standard check of the decoded data, run by the drivers at
// the end of a verification.

struct Settings;

// Resets the checker's per-symbol state before a verification.
void InitApplicationStdMain();
// Checks the primary symbol (code, data of length bytes, one FNC1 flag byte
// per data byte) and, for a composite, its second component (code2 > 0)
// against the standard the settings choose. Null flags mark no FNC1.
void RunApplicationStandard(Settings *setup, int code, int code2, int length, int length2,
                            const unsigned char *data, const unsigned char *data2, const unsigned char *flags,
                            const unsigned char *flags2, char **phrases, float f1 = 0, float f2 = 0, float f3 = 0);
