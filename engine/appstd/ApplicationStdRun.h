#pragma once

// The application-standard check of the decoded data, run by the drivers at
// the end of a verification.

struct Settings;

// Resets the checker's per-symbol state before a verification.
void InitApplicationStdMain();
// Checks the primary symbol (code1, data1) and a second symbol (code2, data2)
// against the standard the settings choose.
void RunApplicationStandard(Settings *s, int code1, int code2, int length1, int length2,
                            const unsigned char *data1, const unsigned char *data2, char *text1, char *text2,
                            char **phrases);
