#pragma once

#include <cstdint>

// GS1 DataBar Omnidirectional, Truncated, Stacked and Stacked
// Omnidirectional (code 12): characters read beside the finder patterns of
// one scan are voted per symbol over the scans; the symbol decodes once the
// four characters agree with their finders and the check. Also the pieces
// the Limited and Expanded decoders and the stacked-scan flows share: the
// widths-to-value routine, the GTIN check digit, the linear range, the
// symbol bounds and the record of the last good decode.

// Linkage flag of the decoded DataBar symbol: a composite component
// belongs to it.
extern int supplementFlag;

// Items of the last good decode, -1 = none. Code 12: 0 left inside
// character, 1 left finder, 2 left outside character, 3 right outside
// character, 4 right finder, 5 right inside character; code 13: 6 left, 7
// check, 8 right character; code 14: 0..23 the segment types.
constexpr int RSS_GOOD_DECODE_LEN = 36;
extern int rss_good_decode[RSS_GOOD_DECODE_LEN];
// Text of the last good decode and the flag of a good code-12 decode.
constexpr int RSS_DECODE_DATA_LEN = 80;
extern char rss_decode_data[RSS_DECODE_DATA_LEN];
extern char decoded_rss;
// 1 when the last finder was read right to left, 0 left to right, -1 none.
extern char rss_reverse_decode;
// -1 while no guard contradicts the symbol, 0 when a guard is missing.
extern int rss14_edge_count;
// Kind of the last decode of a linear part (0 none, 1 DataBar, 2 Limited)
// and the lowest and highest edge positions it spans (-1 = none).
extern int linType;
extern int linStart;
extern int linEnd;
// Position (segment) and value of the last character read, -1 before any.
extern int decodedCharNum;
extern int decodedCharVal;
// Spreads of the current finder and character, thousandths of a module, and
// the element index parity of the current finder.
extern int fSpread;
extern int cSpread;
extern int finderColor;

// The DataBar widths-to-value routine: the value of n element widths in
// modules among the combinations of their module sum whose widest element is
// at most maxWidth, without those lacking a one-module element when noNarrow
// is 0.
int nkDcd(const int *widths, int n, int maxWidth, int noNarrow);
// Binomial coefficient (n over r), 0 outside 0 <= r <= n <= 18.
int nkVal(int n, int r);
// Appends the GS1 mod-10 check digit to the 13 digits of text and ends it.
void itemParity(char *text);
// Widens the linear range to the two edge positions.
void linRange(int start, int end);
// Symbol bounds for grading: the left bound two elements before left, the
// right bound at right; -1 leaves a side alone.
void update_bounds(int left, int right);
// Moves a symbol bound that lies on a dark element (a guard bar) out to the
// light element beyond it, so that the graded elements start and end with
// a space.
void bounds_on_spaces();
// One character position's (or segment type's) vote over the scans of a
// symbol: the leading reading with its margin and the runner-up; -1 = none.
struct RssVote {
    int bestChr;
    int bestFinder;
    int bestParity;
    int bestCnt;
    int nextChr;
    int nextFinder;
    int nextParity;
};
void rss_vote_clear(RssVote &v);
// True while the scan verifies the symbol of the last good decode (with or
// without measuring) rather than decoding one.
bool rss_verifying();
// Whether value is item `item` of the last good decode, while verifying.
bool rss_known_item(int item, int value);
// Whether value is item `item` of the last good decode, while measuring the
// symbol's scans.
bool rss_measured_item(int item, int value);
// The value a reading of item `item` is compared with: the known item while
// verifying, the leader of its vote while decoding.
int rss_expected_item(int item, const RssVote &vote);
// Counts a reading: it strengthens the leader, weakens it, or becomes the
// runner-up, which takes the lead once read as often as the leader lead.
void rss_vote(RssVote &v, int value, int finder, int parity);
// value / divisor rounded half away from zero.
long long round_half_away(long long value, long long divisor);
// Module width (thousandths of a width unit) of five finder widths in
// reading order and their four pair sums rounded to modules (the half module
// of the Expanded finders is the 14th of their 14-module sum); false when the
// widths give no module.
bool finder_pairs(const int *f, bool expandedHalf, long long &module, int *pairs);
// The eight widths of the character before (or after) the finder at element
// i, from its outer end towards the finder, then the finder element touching
// it; sum receives the eight widths' sum. False when the character lies
// beyond the scan.
bool character_widths(const uint32_t *widths, int count, int i, bool before, int *w, long long &sum);
// The main hook of a DataBar decoder: decodes the current scan into
// decode_data and returns its length, 0 when nothing decoded.
int rss_main(int (*decoder)(const uint32_t *, int, char *));

// Shape test of the finder pattern at elements i .. i+4 of widths: 0 read
// forward, 1 reversed, -1 no finder.
int finder_direction(const uint32_t *widths, int i);
// The five widths of the finder at elements i .. i+4 in reading order (f).
void finder_widths(const uint32_t *widths, int i, int direction, int *f);

// A scan's finders and the characters beside them are decoded once, before
// the scan chooses the symbol it reads; its votes take what that read. The
// spreads are those each decode left, which the vote compares.
struct RssCharacterRead {
    int value;       // -1 when none was read
    int segment;     // the character position, or the segment type
    int w[9];        // as character_widths gives them
    long long sum;
    int e[8];        // module widths
    int parity;      // checksum contribution
    int spread;      // cSpread
};
struct RssFinderRead {
    int at;          // first element
    int direction;   // 0 forward, 1 reversed
    int value;       // -1 when the widths are no finder
    int spread;      // fSpread
    int f[5];        // widths in reading order
    RssCharacterRead beside[2];  // the characters before and after it
};

// The symbols one scan crosses, told by their finders: in a row, each
// finder stands 21 elements after the one before (the two characters
// between them); a finder that does not follow another on the scan begins
// another symbol, or another row. Where a scan crosses two symbols side by
// side, their characters would vote for the same positions and segments,
// and neither would ever win the vote, or a vote taking from both might
// pass the check: the scan reads one of them, the one whose characters
// agree most with what was read of the symbol so far (the known items while
// verifying), then the one with most characters read, then the first.
constexpr int LINE_SYMBOL_FINDERS = 16;
constexpr int FINDER_STEP_ELEMENTS = 21;
struct LineSymbols {
    int finder[LINE_SYMBOL_FINDERS];
    int symbol[LINE_SYMBOL_FINDERS];
    int characters[LINE_SYMBOL_FINDERS];
    int agreeing[LINE_SYMBOL_FINDERS];
    int count = 0;
    // The symbol the scan reads, -1 for all its finders (one symbol, or more
    // finders than a scan follows).
    int chosen = -1;

    // The next finder of the scan, at `element`, with the characters beside
    // it read and those agreeing; false (and every finder read) once the
    // scan holds more than it follows.
    bool add(int element, int read, int agree);
    // Groups the finders into symbols and chooses the one read.
    void choose();
    // Whether the finder at `element` is read.
    bool kept(int element) const;
};

// Copies the decoded text into the record of the last good decode, cut to
// its size; the decoded flags of every DataBar variant are cleared for the
// caller to set its own.
void keep_rss_decode_data(const unsigned char *text);
// out = "01" and the 13 digits of value with their check digit.
void gtin_text(double value, char *out);

// Decodes one scan of element widths (code 12): 0 not decoded, 1 decoded, 2
// decoded with the linkage flag; out receives "01" and the GTIN.
int dcd14(const uint32_t *positions, int count, char *out);
int rss14_main(uint32_t *widths);
// Grading hooks of slot 12, which slots 13 and 14 share: the scan's
// decodability, the worst character's index + 1, the scan's bar-width
// gain, and a quiet zone that always passes (the decoders' guard checks
// judge it).
int rss14_decodability();
int rss14_decodability_char();
int rss14_bwg(int side);
int rss14_qz(int side);
// Installs slot 12.
int rss14_install();
// Empties the character vote for a new symbol.
void init14();
// Resets the row decoder before each DataBar decode attempt of a scan.
void init_rss_scan_decode(int code);
void save_good_rss_decode();
void clear_decoded_rss();
