#pragma once

// MaxiCode message construction: the structured carrier message of modes 2
// and 3, the message codewords by mode, and their text through the five
// code sets with shifts, latches, the numeric shift and ECI escapes.

#include <cstdint>

class MaxiDecoder;

// The conversion's state: codewords left, and the text written so far with
// its end (the writes stop there).
struct MaxiTextCursor {
    const uint8_t *codeword;
    int remaining;
    char *out;
    char *end;
};

// The code sets A .. E: decode until the message is used up (result -1) or a
// latch (result the latched set, 0 = A .. 4 = E).
int dsetA(MaxiTextCursor &c);
int dsetB(MaxiTextCursor &c);
int dsetC(MaxiTextCursor &c);
int dsetD(MaxiTextCursor &c);
int dsetE(MaxiTextCursor &c);
// The numeric shift's body: five codewords as nine decimal digits; the
// digits written.
int dsetN(MaxiTextCursor &c);

// Converts length codewords, starting in code set A, into text (at most
// capacity - 1 bytes, NUL-terminated); returns the number of bytes written.
int mcwta(const uint8_t *codewords, int length, char *text, int capacity);

// The carrier fields of modes 2 and 3 from the corrected primary codewords
// (symbol order), and the structured-append fields.
void maxiCarrierFields(MaxiDecoder &d, const int *primary);
// Message codewords by mode, the text, and the carrier fields put into it.
// 0 for a mode that carries no message this reader knows (0, 1, 7-15).
int maxiBuildMessage(MaxiDecoder &d);
