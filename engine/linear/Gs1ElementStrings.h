#pragma once

// Whether a decoded text is GS1 element strings at all: each a known
// Application Identifier followed by data of that identifier's length and
// character set, a field of variable length ended by an FNC1 (the byte 129)
// or the text's end. A bit stream read with a latch missed or misplaced
// decodes into characters the encodation allows but into no such strings.

bool gs1_element_strings(const unsigned char *text, int length);
