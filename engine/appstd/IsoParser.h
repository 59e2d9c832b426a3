#pragma once

// The ISO/IEC 15434 and MIL-STD-130 data parser.

// Resets the parser state; the pre-scan passes null.
void init_iso_parse(char *text);
