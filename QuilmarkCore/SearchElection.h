#pragma once

// The texts the linear driver's search pass decodes on every fourth line of
// the code area, and the election of the symbol among them: the text read
// most often, the one found first on a tie.
//
// In a camera frame a text is a symbol only when it was read as bars are
// read: on a band of search lines following one another (one line may miss)
// as high as the read asks, along which the symbol's start moves no more
// than bars turned 25 degrees from square to the lines would move it. A
// module row of a matrix symbol, a text read on lines scattered over a tiled
// or cluttered frame, and the few bars a line cuts through the corner of a
// turned symbol give no such band. A text counts only where some read of it
// kept its quiet zones light along its outer bars onto the lines beside its
// own (a neighbour's bars on the lines one way, past which the outer bar
// runs on the other way, leave them light, and so does print standing in a
// zone on the read's own line and beside the outer bar as far as it goes
// either way: a zone cut short, which its grade fails): a line entering a
// turned symbol through its top or bottom edge takes the light beyond that
// edge for a quiet zone, and the bars it crosses there can meet another
// symbology's patterns and checks, an Interleaved 2 of 5 of one pair or a
// Codabar of one character read from any symbol's corner, an EAN-8 from an
// EAN-13's. An Interleaved 2 of 5, which has no check digit, counts neither
// as the head or tail of a longer one that counts: such a line reads its
// last pairs as a whole symbol.
// The stored scans of a laser head are passes over one line: there only the
// count and the range hold.

#include <cstdint>

#include "engine/linear/SymbologyTable.h"
#include "engine/stacked/CompositePairing.h"

// Candidate texts the search pass keeps.
constexpr int SEARCH_CANDIDATES = 10;
// Lines from one search line to the next.
constexpr int SEARCH_STEP = 4;

// One decode of a search line.
struct SearchRead {
    const char *text;
    int line;
    // The stored line it was read on.
    int stored_line;
    // Indices of the symbol's first and last element on the line.
    int first_element;
    int last_element;
    // Where the symbol's first bar starts on the line, whole pixels.
    int start_pixel;
    // Where its first bar starts and its last bar ends, pixels along the
    // line; of an EAN/UPC its own bars, without an add-on read with it.
    double first_bar;
    double last_bar;
    // The elements of its outer patterns do not read as they are drawn (the
    // decode took other elements for them): the read places no bar.
    bool guards_misread;
    SymbologyCode symbology;
    // Read from its end: the symbol stands upside down on the lines.
    bool reversed;
    // Height the band of lines reading the symbol must reach, sixteenths of
    // a pixel.
    uint32_t band_height;
};

struct SearchCandidate {
    char text[DECODE_DATA_LEN];
    int decodes;
    // First and last line that read the text, with the element index of the
    // symbol's first element on the first (at least 2) and of its last
    // element on the last.
    int first_line;
    int last_line;
    int first_element;
    int last_element;
    // The band of search lines now reading the text: its first and last
    // line, where the symbol started on them, and the height its first read
    // asks.
    int band_first;
    int band_last;
    int band_first_start;
    int band_last_start;
    uint32_t band_height;
    // Some band of the text stood as a symbol's bars stand.
    bool upright;
    // Reads whose quiet zones stayed light along the symbol's outer bars.
    int clear_reads;
    SymbologyCode symbology;
    bool reversed;
    // Where the reads stood on the stored lines.
    LinearExtent bars;
};

void reset_search_candidates();
// Enters a decode: a known text counts one more, a new one takes the first
// empty slot. With every slot taken, a camera frame gives the slot of a text
// whose band ended without standing upright; otherwise the decode is lost.
void add_search_read(const SearchRead &read, bool camera);
// The elected candidate, or null: the highest count among the texts that
// can be a symbol (and that `admits`, when given), the lowest slot on a tie,
// and read on more than one line. In a camera frame a Code 128 whose lines
// read another text that can be a symbol, where it stands, is no winner,
// nor a UPC/EAN whose lines read another message there.
const SearchCandidate *search_winner(bool camera, bool (*admits)(const SearchCandidate &) = nullptr);
const SearchCandidate &search_candidate(int slot);
// The upright candidate of the text a symbol's grading read: the same
// text, or of a UPC/EAN one of its message, the add-on read on other lines
// than the symbol or on none; null for none.
const SearchCandidate *candidate_of_text(const char *text);
