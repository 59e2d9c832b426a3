#include "engine/linear/DataBarExpanded.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/linear/Gs1ElementStrings.h"
#include "engine/linear/RowTilt.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/DataBarFlows.h"

char decoded_rsse = 0;
int start_good_scan = -1;
int end_good_scan = -1;
int decChar = -1;
int decCharType = -1;

namespace {

constexpr int kTypes = 24;
constexpr int kSequenceRows = 10;
constexpr int kMaxFinders = 11;
// Most segments a symbol has: 22 characters.
constexpr int kMaxSegments = 22;

// The six finder patterns A..F, module widths in reading order.
constexpr int finders[6][5] = {
    {1, 8, 4, 1, 1}, {3, 6, 4, 1, 1}, {3, 4, 6, 1, 1}, {3, 2, 8, 1, 1}, {2, 6, 5, 1, 1}, {2, 2, 9, 1, 1},
};
constexpr int fndrElm1[6] = {1, 3, 3, 3, 2, 2};
// Finder value by (first element - 1, second element - 1).
constexpr signed char finderE[3][8] = {
    {-1, -1, -1, -1, -1, -1, -1, 0},
    {-1, 5, -1, -1, -1, 4, -1, -1},
    {-1, 3, -1, 2, -1, 1, -1, -1},
};
// Finder sequences by symbol size: 2 x value + 1 for the second form, -1
// past the end.
constexpr signed char finderOrder[kSequenceRows][kMaxFinders] = {
    {0, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 3, 2, -1, -1, -1, -1, -1, -1, -1, -1},
    {0, 5, 2, 7, -1, -1, -1, -1, -1, -1, -1},
    {0, 9, 2, 7, 4, -1, -1, -1, -1, -1, -1},
    {0, 9, 2, 7, 6, 11, -1, -1, -1, -1, -1},
    {0, 9, 2, 7, 8, 11, 10, -1, -1, -1, -1},
    {0, 1, 2, 3, 4, 5, 6, 7, -1, -1, -1},
    {0, 1, 2, 3, 4, 5, 6, 9, 8, -1, -1},
    {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, -1},
    {0, 1, 2, 3, 4, 7, 6, 9, 8, 11, 10},
};
// 17-module characters: odd modules, widest odd, even modules, widest even,
// T even, G sum.
constexpr int tbl174[5][6] = {
    {12, 7, 5, 2, 4, 0}, {10, 5, 7, 4, 20, 348}, {8, 4, 9, 5, 52, 1388}, {6, 3, 11, 6, 104, 2948}, {4, 1, 13, 8, 204, 3988},
};
// First checksum weight of each segment type; element j weighs it x 3^j
// modulo 211.
constexpr int parWts[kTypes] = {0,   1,  20, 189, 193, 62, 185, 113, 150, 46, 76,  43,
                                16, 109, 70, 134, 148, 6,  120, 79,  103, 161, 55, 45};

RssVote votesE[kTypes];
uint16_t decodeFlgE = 0;
int currentFinderE = -1;
int segRows[RSS_GOOD_DECODE_LEN];
int numERows = 1;
// Where the characters voted since the vote began stand on their lines
// (sixteenths of a sample; -1 none).
int readFrom = -1;
int readTo = -1;

// Finder value of five widths in reading order, -1 when none; sets fSpread.
int finderEDcd(const int *f)
{
    long long module;
    int r[4];
    if (!finder_pairs(f, true, module, r))
        return -1;
    const int r1 = r[0];
    const int r2 = r[1];
    const int r3 = r[2];
    if (r[3] != 2 || r1 + r3 != 14)
        return -1;
    const int e1 = 13 - r2;
    const int e2 = r2 - r3 + 1;
    if (e1 < 1 || e1 > 3 || e2 < 1 || e2 > 8)
        return -1;
    const int v = finderE[e1 - 1][e2 - 1];
    if (v < 0)
        return -1;
    const int nominal = finders[v][0] + finders[v][2];
    const long long measured = static_cast<long long>(f[0] + f[2]) * 1000000 / module;
    fSpread = static_cast<int>(round_half_away(measured - 1000LL * nominal, 2));
    return v;
}

// Value of the 17-module character whose widths run from its outer end
// towards the finder (w[8] the finder element touching it, k modules wide);
// -1 when none.
int charDecode(int type, const int *w, int k, int *e, int &parity)
{
    long long sum = 0;
    for (int j = 0; j < 8; ++j)
        sum += w[j];
    const long long b = 1000 * sum / 17;
    if (b <= 0)
        return -1;
    int t[8];
    for (int j = 0; j < 8; ++j)
        t[j] = static_cast<int>((1000LL * (w[j] + w[j + 1]) + b / 2) / b);
    e[7] = t[7] - k;
    for (int j = 6; j >= 0; --j)
        e[j] = t[j] - e[j + 1];
    for (int j = 0; j < 8; ++j)
        if (e[j] < 1)
            return -1;
    if (e[0] > 4)
        return -1;
    int odd[4];
    int even[4];
    int oddSum = 0;
    int evenSum = 0;
    for (int j = 0; j < 4; ++j) {
        odd[j] = e[2 * j];
        even[j] = e[2 * j + 1];
        oddSum += odd[j];
        evenSum += even[j];
    }
    if (oddSum < 4 || oddSum > 12 || (oddSum & 1) != 0)
        return -1;
    const int *g = tbl174[(12 - oddSum) / 2];
    bool narrow = false;
    for (int j = 0; j < 4; ++j) {
        if (odd[j] > g[1])
            return -1;
        narrow = narrow || odd[j] == 1;
    }
    if (!narrow)
        return -1;
    const int vOdd = nkDcd(odd, 4, g[1], 0);
    if (evenSum != g[2])
        return -1;
    for (int j = 0; j < 4; ++j)
        if (even[j] > g[3])
            return -1;
    const int vEven = nkDcd(even, 4, g[3], 1);
    const int value = vOdd * g[4] + vEven + g[5];
    int weight = parWts[type];
    parity = 0;
    for (int j = 0; j < 8; ++j) {
        parity += e[j] * weight;
        weight = weight * 3 % 211;
    }
    parity %= 211;
    const long long measuredOdd = 1000LL * (w[0] + w[2] + w[4] + w[6]) * 1000 / b;
    cSpread = static_cast<int>(round_half_away(measuredOdd - 1000LL * oddSum, 4));
    return value;
}

void voteSegmentE(int type, int value, int parity, int finder)
{
    const int spread = fSpread - cSpread;
    if (spread > 500 || spread < -500)
        return;
    if (rss_known_item(type, value)) {
        rss_register_item(type);
        rss_register_item(24 + type / 2);
        if (verify_switch == 2)
            update_decodability(type);
    }
    rss_vote(votesE[type], value, finder, parity);
    decodeFlgE = 1;
}

int side_of(int direction, int i, bool before)
{
    const bool odd = (i & 1) != 0;
    if (direction == 0)
        return odd ? (before ? 3 : 2) : (before ? 0 : 1);
    return odd ? (before ? 2 : 3) : (before ? 1 : 0);
}

// The character beside the finder at i (before it or after it) read into
// c.
void character_beside(const uint32_t *lb, int count, int i, int direction, bool before, int finderValue, long long f,
                      RssCharacterRead &c)
{
    c.value = -1;
    if (!character_widths(lb, count, i, before, c.w, c.sum))
        return;
    const long long p = c.sum;
    if (!(33 * f <= 29 * p && 27 * p <= 35 * f))
        return;
    c.segment = 4 * finderValue + side_of(direction, i, before);
    const bool touchesFirst = (direction == 0) == before;
    const int k = touchesFirst ? fndrElm1[finderValue] : 1;
    c.value = charDecode(c.segment, c.w, k, c.e, c.parity);
    c.spread = cSpread;
}

// Votes the character c read beside the finder at i.
void read_character(int i, bool before, const RssCharacterRead &c)
{
    if (c.value < 0)
        return;
    const int first = before ? i - 8 : i + 5;
    const int type = c.segment;
    const int value = c.value;
    cSpread = c.spread;
    if (rss_verifying() && rss_good_decode[type] < 0)
        return;
    vfyChar(c.w, 17, 8, c.e, (type % 4) >= 2 ? 1 : 0);
    voteSegmentE(type, value, c.parity, currentFinderE);
    decodedCharNum = type;
    decodedCharVal = value;
    const int from = static_cast<int>(before ? run_count[i - 9] : run_count[i - 1]);
    const int to = static_cast<int>(before ? run_count[i + 4] : run_count[i + 12]);
    linRange(from, to);
    if (readFrom == -1 || from < readFrom)
        readFrom = from;
    if (to > readTo)
        readTo = to;
    if (!rss_measured_item(type, value))
        return;
    if (before)
        update_bounds(first, i + 5);
    else
        update_bounds(i, first + 8);
    direct = rss_reverse_decode;
    // The range stays open when no line after the decoding ones reached the
    // decoder (they showed no finder): it ends with the lines.
    const bool goodLine = curscan >= start_good_scan && (end_good_scan == -1 || curscan < end_good_scan);
    // A data character can have the check character's value, or another
    // data character's: the segment's type tells them apart, where points of
    // both had traced two edges.
    if (compute_process != 0 && start_good_scan != -1 && goodLine && (decChar == -1 || type == decCharType)) {
        if (decChar == -1) {
            decChar = value;
            decCharType = type;
        }
        add_edge_point(0, rss_reverse_decode, curscan, run_count[i]);
    }
}

// A finder found on the current line, and the elements it and the
// characters beside it that decode take.
struct FinderClaim {
    RssFinderRead finder;
    int first;
    int last;
    int characters;
    // Characters agreeing with what was read of the symbol so far.
    int agreeing;
    bool dropped;
};

// The current line's finders: at most one per element.
FinderClaim lineClaims[MAX_ELEMENTS];

// The finders of the line, in order, each with the characters beside it
// read; returns their count. A character's elements can take a finder's
// shape (1 1 1 1 7 2 3 1 holds a D read backwards): a finder whose claim on
// the line overlaps that of a finder reading more characters is dropped for
// the line, its characters too, which would vote against the symbol's own.
int finder_claims(const uint32_t *lb, int count)
{
    int n = 0;
    for (int i = 1; i < count - 4 && n < MAX_ELEMENTS; ++i) {
        const int direction = finder_direction(lb, i);
        if (direction < 0)
            continue;
        FinderClaim &c = lineClaims[n];
        RssFinderRead &r = c.finder;
        finder_widths(lb, i, direction, r.f);
        r.value = finderEDcd(r.f);
        if (r.value < 0)
            continue;
        ++n;
        r.at = i;
        r.direction = direction;
        r.spread = fSpread;
        c.first = i;
        c.last = i + 4;
        c.characters = 0;
        c.agreeing = 0;
        c.dropped = false;
        const long long f14 = r.f[0] + r.f[1] + r.f[2] + r.f[3];
        for (int side = 0; side < 2; ++side) {
            const bool before = side == 0;
            RssCharacterRead &character = r.beside[side];
            character_beside(lb, count, i, direction, before, r.value, f14, character);
            if (character.value < 0)
                continue;
            ++c.characters;
            if (character.value == rss_expected_item(character.segment, votesE[character.segment]))
                ++c.agreeing;
            if (before)
                c.first = i - 8;
            else
                c.last = i + 12;
        }
    }
    for (int a = 0; a < n; ++a)
        for (int b = 0; b < n && !lineClaims[a].dropped; ++b)
            lineClaims[a].dropped = lineClaims[b].characters > lineClaims[a].characters &&
                                    lineClaims[b].first <= lineClaims[a].last &&
                                    lineClaims[a].first <= lineClaims[b].last;
    return n;
}

int type_in_row(int row, int a)
{
    return (a % 2) + 2 * finderOrder[row][a / 2];
}

// The segment types, in order, of the symbol whose first character has
// value `first`; their count, 0 when the value names no symbol.
int segment_types(int first, int *types)
{
    const int n = first / 211;
    const int segments = n + 4;
    if (first < 0 || segments > kMaxSegments)
        return 0;
    const int row = (n + 1) / 2;
    for (int a = 0; a < segments; ++a) {
        if (finderOrder[row][a / 2] < 0)
            return 0;
        types[a] = type_in_row(row, a);
    }
    return segments;
}

// A segment joins the symbol only where the scans that read it agree: its
// leading value has more readings than the runner-up, as every character of
// the omnidirectional vote must.
bool agreed(const RssVote &v)
{
    return v.bestChr != -1 && v.bestCnt > 0;
}

// Segments joined, checked and decoded; 0 none, 1 decoded, 2 with the
// linkage flag.
int dcdSegments(char *out)
{
    if (!agreed(votesE[0]) || !agreed(votesE[1]))
        return 0;
    int types[kMaxSegments];
    const int segments = segment_types(votesE[0].bestChr, types);
    if (segments == 0)
        return 0;
    int sum = votesE[1].bestParity;
    for (int a = 2; a < segments; ++a) {
        if (!agreed(votesE[types[a]]))
            return 0;
        sum += votesE[types[a]].bestParity;
    }
    if (sum % 211 != votesE[0].bestChr % 211)
        return 0;

    const int c = votesE[1].bestChr;
    supplementFlag = (c >> 11) & 1;
    int method;
    int vls = -1;
    int dataBits;
    if ((c & 0x400) != 0) {
        method = 1;
        vls = (c >> 8) & 3;
        dataBits = 8;
    } else if ((c & 0x600) == 0) {
        method = 0;
        vls = (c >> 7) & 3;
        dataBits = 7;
    } else if (((c >> 7) & 0xF) == 4 || ((c >> 7) & 0xF) == 5) {
        method = (c >> 7) & 0xF;
        if (segments != 6)
            return 0;
        dataBits = 7;
    } else if (((c >> 6) & 0x1F) == 12 || ((c >> 6) & 0x1F) == 13) {
        method = (c >> 6) & 0x1F;
        vls = (c >> 4) & 3;
        dataBits = 4;
    } else if (((c >> 7) & 0xF) == 7) {
        method = 56 + ((c >> 4) & 7);
        if (segments != 8)
            return 0;
        dataBits = 4;
    } else {
        return 0;
    }
    if (vls >= 0) {
        if ((vls & 1) != (segments > 14 ? 1 : 0) || ((vls >> 1) & 1) != (segments & 1))
            return 0;
    }
    uint16_t bits[GS1_BIT_WORDS] = {};
    putBits(bits, 0, dataBits, static_cast<uint32_t>(c & ((1 << dataBits) - 1)));
    int count = dataBits;
    for (int a = 2; a < segments; ++a) {
        putBits(bits, count, 12, static_cast<uint32_t>(votesE[types[a]].bestChr));
        count += 12;
    }
    // The check covers the segments, not what they mean: bits read with a
    // latch where their encoder put none decode into characters that are no
    // element strings, and such a text is no decode. Some encoders take an
    // FNC1 in alphanumeric or ISO/IEC 646 mode for no latch and write the
    // numeric latch after it; their symbols read whole the second way.
    for (bool fnc1Latches : {true, false}) {
        if (dcdEBits(bits, count, method, out, fnc1Latches) &&
            gs1_element_strings(reinterpret_cast<const unsigned char *>(out), static_cast<int>(std::strlen(out))))
            return supplementFlag != 0 ? 2 : 1;
    }
    // One of the segments was misread where the check does not tell (two
    // characters can weigh alike in it): those read on a single line are
    // read again, those many lines agree on stay. (A stacked symbol's last
    // row, its first line's misread segment joined to rows read on many
    // lines, had cleared them all: the rows read before were not read again.)
    for (RssVote &v : votesE)
        if (v.bestCnt < 2)
            rss_vote_clear(v);
    return 0;
}

}  // namespace

int dcdEBits(const uint16_t *bits, int count, int type, char *out, bool fnc1Latches)
{
    // A GTIN's 10-bit groups each hold three digits.
    const int gtinAt = type == 1 ? 4 : 0;
    if (type != 0)
        for (int g = 0; g < 4; ++g)
            if (getBits(bits, gtinAt + 10 * g, 10) > 999)
                return 0;
    int len = 0;
    int from = 0;
    char *text = out;
    auto gtin = [&](const char *prefix, int at) {
        len = std::snprintf(text, 4, "%s", prefix);
        getItem(bits, at, text + len - 1);
        len = static_cast<int>(std::strlen(text));
    };
    if (type == 1) {
        const uint32_t digit = getBits(bits, 0, 4);
        if (digit > 9)
            return 0;
        std::snprintf(text, 4, "01%u", digit);
        getItem(bits, 4, text + 2);
        len = static_cast<int>(std::strlen(text));
        from = 44;
    } else if (type == 4 || type == 5) {
        gtin("019", 0);
        const long w = static_cast<long>(getBits(bits, 40, 15));
        if (type == 4)
            len += std::snprintf(text + len, 12, "%04d%06ld", 3103, w);
        else if (w < 10000)
            len += std::snprintf(text + len, 12, "%04d%06ld", 3202, w);
        else
            len += std::snprintf(text + len, 12, "%04d%06ld", 3203, w - 10000);
        from = 55;
    } else if (type == 12) {
        gtin("019", 0);
        len += std::snprintf(text + len, 6, "%04d", 3920 + static_cast<int>(getBits(bits, 40, 2)));
        from = 42;
    } else if (type == 13) {
        gtin("019", 0);
        const int currency = static_cast<int>(getBits(bits, 42, 10));
        if (currency > 999)
            return 0;
        len += std::snprintf(text + len, 9, "%04d%03d", 3930 + static_cast<int>(getBits(bits, 40, 2)), currency);
        from = 52;
    } else if (type >= 56 && type <= 63) {
        gtin("019", 0);
        const long v = static_cast<long>(getBits(bits, 40, 20));
        const int ai = ((type & 1) != 0 ? 3200 : 3100) + static_cast<int>(v / 100000);
        len += std::snprintf(text + len, 12, "%04d%06ld", ai, v % 100000);
        const uint32_t d = getBits(bits, 60, 16);
        if (d < 38400)
            len += std::snprintf(text + len, 10, "%02d%02d%02d%02d", 11 + (type & 6), static_cast<int>(d / 384),
                                 static_cast<int>((d % 384) / 32 + 1), static_cast<int>(d % 32));
        from = 76;
    } else if (type != 0) {
        return 0;
    }
    for (int k = 0; k < len; ++k)
        gs1_fnc1_marks[k] = 0;
    return dcdBits(bits, from, count, text + len, 1, len, fnc1Latches);
}

int dcd14E(const uint32_t *positions, int count, char *out)
{
    (void)positions;
    const uint32_t *lb = load_buf;
    qmglobal_left = nullptr;
    qmglobal_right = nullptr;
    decodeFlgE = 0;
    rss_reverse_decode = -1;
    const int claims = finder_claims(lb, count);
    LineSymbols symbols;
    for (int c = 0; c < claims; ++c)
        if (!lineClaims[c].dropped &&
            !symbols.add(lineClaims[c].finder.at, lineClaims[c].characters, lineClaims[c].agreeing))
            break;
    symbols.choose();
    for (int c = 0; c < claims; ++c) {
        const FinderClaim &claim = lineClaims[c];
        const RssFinderRead &r = claim.finder;
        if (claim.dropped || !symbols.kept(r.at))
            continue;
        const int i = r.at;
        fSpread = r.spread;
        currentFinderE = r.value;
        finderColor = i & 1;
        rss_reverse_decode = static_cast<char>(r.direction);
        vfyChar(r.f, 15, 5, finders[r.value], finderColor);
        read_character(i, true, r.beside[0]);
        read_character(i, false, r.beside[1]);
    }
    if (verify_switch == 2)
        bounds_on_spaces();
    const bool camera = currentSystemSetup->Camera() != 0;
    int result = 0;
    if (decodeFlgE != 0) {
        char text[GS1_TEXT_LEN];
        result = dcdSegments(text);
        if (result != 0) {
            std::snprintf(out, DECODE_DATA_LEN, "%s", text);
            if (verify_switch == 0) {
                save_good_rsse_decode();
                if (camera && start_good_scan == -1)
                    start_good_scan = curscan;
            }
        }
    }
    // Only a line past the range's start ends it: a second decode pass, with
    // the aperture of the symbol, reads the lines above it again.
    if (result == 0 && verify_switch == 0 && camera && end_good_scan == -1 && start_good_scan != -1 &&
        curscan > start_good_scan)
        end_good_scan = curscan;
    return result;
}

int rss14e_main(uint32_t *)
{
    return rss_main(dcd14E);
}

int rss14e_install()
{
    return install_symbology(SYMBOLOGY_RSSE, rss14e_main, rss14e_decodability, rss14e_decodability_char, rss14e_bwg,
                             rss14e_qz, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

void init14E()
{
    for (RssVote &v : votesE)
        rss_vote_clear(v);
    readFrom = -1;
    readTo = -1;
}

bool rsse_rows_unread(int *from, int *to)
{
    if (!agreed(votesE[0]) || readFrom < 0)
        return false;
    const int n = votesE[0].bestChr / 211;
    if (n + 4 > kMaxSegments)
        return false;
    const int row = (n + 1) / 2;
    bool unread = false;
    for (int a = 1; a < n + 4 && !unread; ++a)
        unread = finderOrder[row][a / 2] >= 0 && !agreed(votesE[type_in_row(row, a)]);
    *from = readFrom;
    *to = readTo;
    return unread;
}

void save_good_rsse_decode()
{
    keep_rss_decode_data(decode_data);
    // The types the symbol has: a character read beside its last finder
    // where it has none (print a few modules off its end) is none of its
    // items.
    bool has[kTypes] = {};
    int types[kMaxSegments];
    const int segments = segment_types(votesE[0].bestChr, types);
    for (int a = 0; a < segments; ++a)
        has[types[a]] = true;
    for (int t = 0; t < kTypes; ++t)
        rss_good_decode[t] = has[t] ? votesE[t].bestChr : -1;
    decoded_rsse = 1;
}

void clear_decoded_rsse()
{
    for (int t = 0; t < kTypes; ++t)
        rss_good_decode[t] = -1;
    decoded_rsse = 0;
}

int NumESegments()
{
    return rss_good_decode[0] < 0 ? 0 : rss_good_decode[0] / 211 + 4;
}

int FinderValue(int k)
{
    const int row = rss_good_decode[0] < 0 ? -1 : (rss_good_decode[0] / 211 + 1) / 2;
    if (row < 0 || row >= kSequenceRows || k < 0 || k >= kMaxFinders)
        return -1;
    return finderOrder[row][k];
}

int FinderRSSType(int a)
{
    const int code = FinderValue(a / 2);
    return code < 0 ? -1 : code + 24;
}

int EIndexToType(int a)
{
    const int code = FinderValue(a / 2);
    return code < 0 ? -1 : (a % 2) + 2 * code;
}

int RowOfSegment(int item)
{
    return item >= 0 && item < RSS_GOOD_DECODE_LEN ? segRows[item] : -1;
}

int NumERows()
{
    return numERows;
}

namespace {

bool outside(int v, int first, int last)
{
    return v < first || v > last;
}

}  // namespace

void fillSegRows()
{
    for (int &r : segRows)
        r = -1;
    segRows[0] = 0;
    numERows = 1;
    const int n = NumESegments();
    if (n < 2)
        return;
    int row = 0;
    int previous = 0;
    for (int a = 1; a < n; ++a) {
        const int t = EIndexToType(a);
        if (t < 0)
            break;
        const int finder = FinderRSSType(a);
        if (finder >= 0 && ((a & 1) != 0 || a == n - 1))
            segRows[finder] = row;
        const RssItem &cur = rssItems[t];
        const RssItem &prev = rssItems[previous];
        const int mid = (cur.first_line + cur.last_line) / 2;
        const int prevMid = (prev.first_line + prev.last_line) / 2;
        if (outside(mid, prev.first_line, prev.last_line) && outside(prevMid, cur.first_line, cur.last_line))
            ++row;
        segRows[t] = row;
        previous = t;
    }
    numERows = row + 1;
}

void choose_tilt_character()
{
    decChar = -1;
    decCharType = -1;
    if (decoded_rsse == 0 || start_good_scan < 0)
        return;
    const int last = end_good_scan >= 0 ? end_good_scan - 1 : scan_count - 1;
    int bestLines = 0;
    const int n = NumESegments();
    for (int a = 0; a < n; ++a) {
        const int t = EIndexToType(a);
        if (t < 0)
            break;
        const RssItem &r = rssItems[t];
        if (r.first_line < 0 || rss_good_decode[t] < 0)
            continue;
        const int from = r.first_line > start_good_scan ? r.first_line : start_good_scan;
        const int to = r.last_line < last ? r.last_line : last;
        if (to - from + 1 > bestLines) {
            bestLines = to - from + 1;
            decChar = rss_good_decode[t];
            decCharType = t;
        }
    }
}

void setup_RSSE_row(int row)
{
    const int n = NumESegments();
    int count = 0;
    for (int j = 0; j < n && count < ROW_LAYOUT_LEN - 2; ++j) {
        if ((j & 1) != 0 || j == n - 1) {
            const int finder = FinderRSSType(j);
            if (finder >= 0 && segRows[finder] == row)
                rowLayout[count++] = finder;
        }
        const int t = EIndexToType(j);
        if (t >= 0 && segRows[t] == row)
            rowLayout[count++] = t;
    }
    rowLayout[ROW_LAYOUT_LEN - 1] = count;
}
