#include "engine/linear/Code128.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/stacked/CompositeDecode.h"
#include "tests/engine/linear/LinearScan.h"

namespace {

using qmtest::Reversed;
using qmtest::Widths;

// One module is four samples.
constexpr uint32_t kModule = 64;
constexpr uint32_t kQuiet = 12 * kModule;

std::vector<int> Code128Modules(const std::string &data, int symbology = BARCODE_CODE128)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    if (symbology == BARCODE_GS1_128)
        spec.inputMode = GS1_MODE;
    return qmtest::ZintModules(spec);
}

std::vector<int> ValueModules(int value)
{
    std::vector<int> m;
    for (int kind : {0, 1, 2, 3, 4, 5}) m.push_back(code128::extract_element(kind, value));
    return m;
}

// A symbol of the given values after the start, with its modulo-103 check
// character and the stop.
std::vector<uint32_t> SymbolOfValues(int start, const std::vector<int> &data, int check = -1)
{
    int sum = start;
    for (size_t i = 0; i < data.size(); ++i) sum = (sum + int(i + 1) * data[i]) % 103;
    std::vector<int> modules = ValueModules(start);
    for (int v : data) {
        const std::vector<int> m = ValueModules(v);
        modules.insert(modules.end(), m.begin(), m.end());
    }
    const std::vector<int> c = ValueModules(check < 0 ? sum : check);
    modules.insert(modules.end(), c.begin(), c.end());
    modules.insert(modules.end(), {2, 3, 3, 1, 1, 1, 2});
    return Widths(modules, kModule);
}

class Code128Test : public qmtest::LinearScanTest {
protected:
    std::string DecodeC128() { return Decode(SYMBOLOGY_C128); }
};

// The widths of every symbol character libzint draws match the table: set B
// text gives values 0-95 (digits aside), set C pairs 0-99.
TEST_F(Code128Test, TableMatchesTheSymbolCharactersOfEncodedSymbols) {
    std::string text;
    for (int c = 32; c < 127; ++c)
        if (c < '0' || c > '9')
            text += char(c);
    const std::string text2 = text.substr(50);
    text = text.substr(0, 50);
    std::string digits;
    for (int v = 0; v < 100; ++v) digits += std::to_string(v / 10) + std::to_string(v % 10);

    auto check = [](const std::vector<int> &modules, int start, const std::vector<int> &values) {
        ASSERT_EQ(modules.size(), 6 * (values.size() + 2) + 7);
        EXPECT_EQ(std::vector<int>(modules.begin(), modules.begin() + 6), ValueModules(start));
        for (size_t i = 0; i < values.size(); ++i) {
            const std::vector<int> m(modules.begin() + 6 * (i + 1), modules.begin() + 6 * (i + 2));
            EXPECT_EQ(m, ValueModules(values[i])) << "value " << values[i];
        }
        EXPECT_EQ(std::vector<int>(modules.end() - 7, modules.end() - 1), ValueModules(C128_STOP));
    };
    for (const std::string &t : {text, text2}) {
        std::vector<int> setB;
        for (char c : t) setB.push_back(c - 32);
        check(Code128Modules(t), C128_START_B, setB);
    }
    // zint takes at most 60 symbol characters.
    for (int half : {0, 1}) {
        std::vector<int> setC;
        for (int v = 50 * half; v < 50 * half + 50; ++v) setC.push_back(v);
        check(Code128Modules(digits.substr(100 * half, 100)), C128_START_C, setC);
    }

    // The rest from the ISO/IEC 15417 table of symbol characters.
    EXPECT_EQ(ValueModules(100), (std::vector<int>{1, 1, 4, 1, 3, 1}));
    EXPECT_EQ(ValueModules(101), (std::vector<int>{3, 1, 1, 1, 4, 1}));
    EXPECT_EQ(ValueModules(102), (std::vector<int>{4, 1, 1, 1, 3, 1}));
    EXPECT_EQ(ValueModules(C128_START_A), (std::vector<int>{2, 1, 1, 4, 1, 2}));
    EXPECT_EQ(ValueModules(C128_STOP_BACKWARDS), (std::vector<int>{2, 1, 1, 1, 3, 3}));
    EXPECT_EQ(code128::extract_element(0, 108), 0);

    int keys = 0;
    for (int k = 0; k < 256; ++k)
        if (c128_lookup[k] != 255)
            ++keys;
    EXPECT_EQ(keys, 108);
}

struct ZintCase {
    const char *name;
    int symbology;
    std::string data;
    std::string text;
    int startLetter;
};

class Code128ZintTest : public Code128Test, public ::testing::WithParamInterface<ZintCase> {};

TEST_P(Code128ZintTest, DecodesForwardsAndBackwardsToTheEncodedText) {
    const ZintCase c = GetParam();
    const std::vector<uint32_t> w = Widths(Code128Modules(c.data, c.symbology), kModule);
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        Scan(backwards ? Reversed(w) : w, kQuiet);
        EXPECT_EQ(DecodeC128(), c.text);
        EXPECT_EQ(direct, backwards ? 1 : 0);
        EXPECT_EQ(symbology_decoded, SYMBOLOGY_C128);
        EXPECT_EQ(GetC128StartChar(), c.startLetter);
        EXPECT_EQ(c128_f1_ean128_format(), c.symbology == BARCODE_GS1_128 ? 1 : 0);
        EXPECT_EQ(simple_decodability(), 100);
        EXPECT_EQ(qmglobal_left, load_buf + 2);
        EXPECT_EQ(qmglobal_right, load_buf + data_len - 3);
        EXPECT_EQ(c128_qz(0), 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, Code128ZintTest,
    ::testing::Values(ZintCase{"SetB", BARCODE_CODE128, "Hello, World!", "Hello, World!", 'B'},
                      ZintCase{"SetC", BARCODE_CODE128, "1234567890", "1234567890", 'C'},
                      ZintCase{"SetA", BARCODE_CODE128, "AB\tC\x01", "AB\tC\x01", 'A'},
                      ZintCase{"SetsCB", BARCODE_CODE128, "123456ab", "123456ab", 'C'},
                      ZintCase{"Gs1", BARCODE_GS1_128, "[01]09501101530003[10]AB-123[17]251231",
                               "\x81"
                               "0109501101530003"
                               "10AB-123\x81"
                               "17251231",
                               'C'}),
    [](const ::testing::TestParamInfo<ZintCase> &info) { return std::string(info.param.name); });

struct ValueCase {
    const char *name;
    int start;
    std::vector<int> data;
    std::string text;
    int gs1;
    int link;
    std::string row1, row2;
};

class Code128ValueTest : public Code128Test, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(Code128ValueTest, CodeSetsShiftsAndFunctionCharacters) {
    const ValueCase c = GetParam();
    c128_link = 0;
    Scan(SymbolOfValues(c.start, c.data), kQuiet);
    EXPECT_EQ(DecodeC128(), c.text);
    EXPECT_EQ(c128_f1_ean128_format(), c.gs1);
    EXPECT_EQ(c128_link, c.link);
    EXPECT_EQ(int(c128_num_chars), int(c.data.size()) + 3);
    EXPECT_EQ(std::string(c128_lines[0]), c.row1);
    EXPECT_EQ(std::string(c128_lines[1]), c.row2);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Code128ValueTest,
    ::testing::Values(
        ValueCase{"Fnc1First", C128_START_B, {102, 33}, "\x81" "A", 1, 0, "*FAC*", "B1 K*"},
        ValueCase{"Fnc1Second", C128_START_B, {33, 102}, "A\x81", 1, 0, "*AFC*", "B 1K*"},
        ValueCase{"Fnc1Third", C128_START_B, {33, 34, 102}, "AB\x81", 0, 0, "*ABFC*", "B  1K*"},
        ValueCase{"SetCPairs", C128_START_C, {42, 7, 102, 56}, "4207\x81" "56", 0, 0, "*40F5C*", "C2716K*"},
        ValueCase{"ShiftToA", C128_START_B, {98, 65, 33}, "\x01" "A", 0, 0, "*^SAC*", "BAH K*"},
        ValueCase{"ShiftToB", C128_START_A, {98, 65, 33}, "aA", 0, 0, "*^aAC*", "AB  K*"},
        ValueCase{"EndsWithShift", C128_START_B, {33, 98}, "A", 0, 1, "*A^C*", "B AK*"},
        ValueCase{"CToAAndBack", C128_START_C, {12, 101, 33, 64, 99, 34}, std::string("12A\0" "34", 6), 0, 0,
                  "*1AANC3C*", "C2A UC4K*"},
        ValueCase{"SetBSpaceAndDel", C128_START_B, {0, 95, 96, 97}, std::string(" \x7f\x83\x82", 4), 0, 0,
                  "*SDFFC*", "BpL32K*"},
        ValueCase{"Fnc4InA", C128_START_A, {101, 33}, "\x84\xc1", 0, 0, "*FCC*", "A41K*"}),
    [](const ::testing::TestParamInfo<ValueCase> &info) { return std::string(info.param.name); });

TEST_F(Code128Test, ShiftedCharacterIsPrecededByItsMarkerInTheSerialForm) {
    Scan(SymbolOfValues(C128_START_B, {98, 65}), kQuiet);
    ASSERT_EQ(DecodeC128(), "\x01");
    ASSERT_EQ(c128_serial_num_chars, 3);
    EXPECT_EQ(c128_serial_data[0], 134);  // Start B
    EXPECT_EQ(c128_serial_data[1], 133);  // shift to A
    EXPECT_EQ(c128_serial_data[2], 1);
}

// The link describes the last symbol: the next verification starts without.
TEST_F(Code128Test, ALinkIsClearedForTheNextVerification) {
    c128_link = 0;
    Scan(SymbolOfValues(C128_START_B, {33, 98}), kQuiet);
    ASSERT_EQ(DecodeC128(), "A");
    EXPECT_EQ(c128_link, 1);
    InitCWbuffs();
    EXPECT_EQ(c128_link, 0);
}

TEST_F(Code128Test, AWrongCheckCharacterIsNoDecode) {
    Scan(SymbolOfValues(C128_START_B, {33, 34}, 5), kQuiet);
    EXPECT_EQ(DecodeC128(), "");
    EXPECT_EQ(num_chars, 0);
}

// Function and code-set characters alone are no message: Start C, FNC1 and
// the check 1 (105 + 102 = 1 modulo 103) is how every GS1-128 with AI 01
// begins, and a stop misread after it would report an FNC1 alone.
TEST_F(Code128Test, FunctionCharactersWithoutDataAreNoDecode) {
    const std::vector<std::pair<int, std::vector<int>>> symbols = {
        {C128_START_C, {102}}, {C128_START_B, {102}}, {C128_START_A, {96, 97}}, {C128_START_C, {100}},
        {C128_START_B, {98}},  {C128_START_B, {100}}};
    for (const auto &symbol : symbols) {
        Scan(SymbolOfValues(symbol.first, symbol.second), kQuiet);
        EXPECT_EQ(DecodeC128(), "") << symbol.first << " " << symbol.second[0];
        EXPECT_EQ(num_chars, 0);
    }
    // One data character after them is a message.
    Scan(SymbolOfValues(C128_START_C, {102, 1}), kQuiet);
    EXPECT_EQ(DecodeC128(), "\x81" "01");
}

// 63 symbol values fill the 64-byte buffers; one more is no decode.
TEST_F(Code128Test, MoreThanSixtyThreeSymbolValuesIsNoDecode) {
    std::vector<int> data(60, 12);
    Scan(SymbolOfValues(C128_START_C, data), kQuiet);
    std::string pairs;
    for (int i = 0; i < 60; ++i) pairs += "12";
    EXPECT_EQ(DecodeC128(), pairs);
    EXPECT_EQ(c128_num_chars, 63);
    data.push_back(12);
    Scan(SymbolOfValues(C128_START_C, data), kQuiet);
    EXPECT_EQ(DecodeC128(), "");
}

// An edge distance of 0.3 module off the nominal still reads; 0.6 module
// reads as another width and the symbol does not decode.
TEST_F(Code128Test, PerturbedEdgesLowerTheDecodabilityThenBreakTheCharacter) {
    std::vector<uint32_t> w = SymbolOfValues(C128_START_B, {33, 34});
    // The first bar of "A" (value 33: 1 1 1 3 2 3) grows into the space after it.
    std::vector<uint32_t> near = w;
    near[6] += 19;
    near[7] -= 19;
    Scan(near, kQuiet);
    EXPECT_EQ(DecodeC128(), "AB");
    // Its second edge distance shrinks by 19: 11 t2 = 1199 lies 143 above
    // the lower bound 1056 of its bin, so the decodability is
    // (352 + 200 * 143) / 704 = 41; the bar total (dev 25) caps it at 85.
    EXPECT_EQ(simple_decodability(), 41);
    EXPECT_EQ(simple_decodability_char(), 2);

    std::vector<uint32_t> far = w;
    far[6] += 38;
    far[7] -= 38;
    Scan(far, kQuiet);
    EXPECT_EQ(DecodeC128(), "");
}

// Start B, "1" (17), "2" (18), "7" (23: 3 1 2 1 3 1, bars 8 modules), check
// (104 + 17 + 2 x 18 + 3 x 23) mod 103 = 20. Each bar of the "7" grows by w
// units into the space after it, so that its edge distances stay 4 3 3 4
// modules and its width 704 units. Its bars then total 512 + 3w units, which
// the bar check takes in hundredths of a module, three units of slack
// towards the nominal 800: at w = -32 (6.5 modules, as a "3" of 2 2 1 1 3 2
// may measure where blur moved two of its edges) 800 - (1100 x 419 + 352) /
// 704 = 145, which caps the character at (175 - 145) x 100 / 175 = 17; at
// w = -40 800 - (1100 x 395 + 352) / 704 = 183 and at w = 40
// (1100 x 629 + 352) / 704 - 800 = 183, past the 1.75 modules by which a
// character's even bar total may be missed: those bars are another
// character's, whose edges were misread, and the scan is no decode.
TEST_F(Code128Test, BarsOffTheirValuesTotalByMoreThanOneAndThreeQuarterModulesAreNoCharacter) {
    const struct {
        int move;
        const char *text;
        int decodability;
    } cases[] = {{0, "127", 100}, {-32, "127", 17}, {-40, "", 0}, {40, "", 0}};
    for (const auto &c : cases) {
        std::vector<uint32_t> w = SymbolOfValues(C128_START_B, {17, 18, 23});
        ASSERT_EQ(SymbolOfValues(C128_START_B, {17, 18, 23}, 20), w);
        // The "7" is the fourth character: elements 18 to 23.
        for (int bar = 18; bar < 24; bar += 2) {
            w[size_t(bar)] = uint32_t(int(w[size_t(bar)]) + c.move);
            w[size_t(bar + 1)] = uint32_t(int(w[size_t(bar + 1)]) - c.move);
        }
        Scan(w, kQuiet);
        EXPECT_EQ(DecodeC128(), c.text) << c.move;
        if (c.text[0] != '\0') {
            EXPECT_EQ(simple_decodability(), c.decodability) << c.move;
        }
    }
}

// "CTMURFS55I67SB" in set B: 35 52 45 53 50 38 51 21 21 41 22 23 51 34,
// check 38. Blur can carry one edge distance of a character across the
// middle between two module counts while its bars still total what the
// character drawn has. Widths in units of 64 a module, each character 704
// (S); a distance of t units rounds to (11 t + 352) / 704 modules and lies
// 11 t - 1056 - 704 (k - 2) above its bin's lower bound.
//   "C" (1 3 1 3 2 1, distances 4 4 4 5, bars 4) drawn 95 161 95 161 124 68:
//     distances 256 256 256 285, the last 11 x 285 = 3135 rounds to 4 modules,
//     33 units (0.05 module) below the bound of 5: read as '"' (value 2,
//     2 2 2 2 2 1, bars 6). Its bars 314 units, 4.91 modules: 0.91 from the
//     4 of "C", 1.09 from the 6 of '"'.
//   "S" (2 1 3 1 1 3, distances 3 4 4 2, bars 6) drawn 97 95 161 95 68 188:
//     the last distance 163, 11 x 163 = 1793, 33 units above the bound
//     between 2 and 3: read as "&" (value 6, 1 2 2 2 1 3, bars 4). Its bars
//     326 units, 5.09 modules, 0.91 from the 6 of "S".
// Misread at positions 1 and 13 the two change the check sum by
// 1 x (2 - 35) + 13 x (6 - 51) = -618 = -6 x 103: '"TMURFS55I67&B' meets the
// check character. Each near-tied distance read the other way gives a
// character whose bars fit at least as well, and that reading, whose
// distances lie 2 x 0.05 module from the bounds, meets the check as well:
// the check character cannot tell the two apart, and the scan is no decode,
// read either way along the line.
//   The same distances 33 units on the drawn side of the bound (C: 80 176 80
// 176 115 77, bars 4.30; S: 114 78 178 78 79 177, bars 5.80) read "C" and
// "S"; the other readings, '"' and "&", would take bars 1.70 and 1.80 modules
// off theirs, and the symbol decodes.
TEST_F(Code128Test, TwoMisreadCharactersThatMeetTheCheckWhereTheirBarsFitTheOthersAreNoDecode) {
    const std::vector<int> data = {35, 52, 45, 53, 50, 38, 51, 21, 21, 41, 22, 23, 51, 34};
    const struct {
        uint32_t c[6];
        uint32_t s[6];
        const char *text;
    } cases[] = {
        {{95, 161, 95, 161, 124, 68}, {97, 95, 161, 95, 68, 188}, ""},
        {{80, 176, 80, 176, 115, 77}, {114, 78, 178, 78, 79, 177}, "CTMURFS55I67SB"},
    };
    for (const auto &c : cases) {
        std::vector<uint32_t> w = SymbolOfValues(C128_START_B, data);
        ASSERT_EQ(SymbolOfValues(C128_START_B, data, 38), w);
        // "C" is the second character (elements 6-11), the second "S" the
        // fourteenth (elements 78-83).
        std::copy(c.c, c.c + 6, w.begin() + 6);
        std::copy(c.s, c.s + 6, w.begin() + 78);
        Scan(w, kQuiet);
        EXPECT_EQ(DecodeC128(), c.text);
        Scan(Reversed(w), kQuiet);
        EXPECT_EQ(DecodeC128(), c.text);
    }
}

// GS1-128 "[10]ABC": Start B, FNC1, "1" (17), "0" (16), "A" (33), "B" (34),
// "C" (35), check 79 ((104 + 102 + 2 x 17 + 3 x 16 + 4 x 33 + 5 x 34 + 6 x 35)
// mod 103 = 800 mod 103) and the stop. ISO/IEC 15417's reference decode
// takes the four edge-to-similar-edge distances e1-e4 of a character of width
// p, in modules 11 e / p, against the thresholds 1.5, 2.5 ... 6.5; a
// character's decodability is its smallest distance K to a threshold over
// p / 22 (half a module). Printed at nominal widths every character is on its
// module counts: K = p / 22, 100 % each. The second table holds one scan of
// the same symbol as a 6-mil aperture measures it on a 4-pixel-module frame
// (16 units a sample, 4 samples a pixel, so 256 units a module), worked by
// hand from those widths:
//   Start B  2816: e = 3.004 2.164 2.914 3.000 modules, K = 0.336, 67 %
//   FNC1     2817: 5.002 2.077 2.077 3.920,            K = 0.420, 84 %
//   "1"      2816: 2.996 4.918 5.000 3.918,            K = 0.418, 84 %
//   "0"      2794: 3.020 4.874 4.114 3.106,            K = 0.374, 75 %
//   "A"      2816: 2.086 2.086 3.996 4.918,            K = 0.414, 83 %
//   "B"      2816: 4.000 3.914 2.164 3.004,            K = 0.336, 67 %
//   "C"      2838: 3.969 3.969 4.050 4.798,            K = 0.298, 60 %
//   check 79 2836: 3.968 6.788 4.969 2.063,            K = 0.288, 58 %
//   stop     2816: 4.918 5.918 4.004 2.078,            K = 0.418, 84 %
// Every bar total lies within 0.26 module of its nominal, so the bar check
// takes nothing off. FNC1 is as clean as the data: the symbol's 58 % is its
// check character's second edge distance under the wide aperture.
TEST_F(Code128Test, DecodabilityOfEachCharacterIsTheReferenceDecodeMargin) {
    const std::vector<int> values = {C128_START_B, 102, 17, 16, 33, 34, 35, 79, C128_STOP};
    // The symbol's first bar follows the scan's lead, margin and quiet zone.
    constexpr int kFirstBar = 3;
    const std::vector<int> gs1 = Code128Modules("[10]ABC", BARCODE_GS1_128);
    ASSERT_EQ(gs1.size(), 6 * values.size() + 1);
    Scan(Widths(gs1, kModule), kQuiet);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(single_char_c128(load_buf + kFirstBar + 6 * i, 0, 0), values[i]) << i;
        EXPECT_EQ(sim_char_decodability, 100) << i;
    }

    const struct {
        int value;
        uint32_t e[6];
        int decodability;
    } measured[] = {
        {C128_START_B, {491, 278, 276, 470, 298, 1003}, 67}, {102, {1003, 278, 254, 278, 726, 278}, 84},
        {17, {276, 491, 768, 512, 491, 278}, 84},            {16, {276, 491, 747, 298, 491, 491}, 75},
        {33, {276, 258, 276, 747, 512, 747}, 83},            {34, {298, 726, 276, 278, 491, 747}, 67},
        {35, {298, 726, 298, 747, 491, 278}, 60},            {79, {276, 747, 1003, 278, 254, 278}, 58},
        {C128_STOP, {491, 768, 747, 278, 254, 278}, 84},
    };
    std::vector<uint32_t> scan;
    for (const auto &c : measured)
        scan.insert(scan.end(), c.e, c.e + 6);
    // The stop's last bar; read backwards the stop's last six elements are
    // 3.063 2.063 2.063 3.974 modules from the bar end (K = 0.437, 87 %).
    scan.push_back(512);
    Scan(scan, 12 * 256);
    for (size_t i = 0; i < std::size(measured); ++i) {
        EXPECT_EQ(single_char_c128(load_buf + kFirstBar + 6 * i, 0, 0), measured[i].value) << i;
        EXPECT_EQ(sim_char_decodability, measured[i].decodability) << i;
    }
    EXPECT_EQ(DecodeC128(), "\x81" "10ABC");
    EXPECT_EQ(c128_f1_ean128_format(), 1);
    EXPECT_EQ(simple_decodability(), 58);
    EXPECT_EQ(simple_decodability_char(), 8);
}

TEST_F(Code128Test, RightQuietZoneMustExceedTenModules) {
    const std::vector<uint32_t> w = SymbolOfValues(C128_START_B, {33});
    struct {
        uint32_t zone;
        int grade;
    } cases[] = {{9 * kModule, 0}, {10 * kModule, 0}, {10 * kModule + 1, 4}, {12 * kModule, 4}};
    for (const auto &c : cases) {
        Scan(w, kQuiet, c.zone);
        ASSERT_EQ(DecodeC128(), "A");
        EXPECT_EQ(c128_qz(2), c.grade) << c.zone;
        EXPECT_EQ(c128_qz(1), 4);
        EXPECT_EQ(c128_qz(0), c.grade);
    }
    Scan(w, kQuiet, 9 * kModule);
    ASSERT_EQ(DecodeC128(), "A");
    EXPECT_EQ(c128_qz_size(1), 12);
    EXPECT_EQ(c128_qz_size(2), 9);
    EXPECT_EQ(c128_qz_size(0), 9);
}

// Bars a sixth of a module wide: every character gains (100 * 3 / 6) / 3
// hundredths, and a second call gives the same mean.
TEST_F(Code128Test, BarWidthGainIsTheMeanOverTheCharactersAndStable) {
    std::vector<uint32_t> w = SymbolOfValues(C128_START_B, {33, 34});
    for (size_t i = 0; i + 1 < w.size(); i += 2) {
        w[i] += kModule / 6;
        w[i + 1] -= kModule / 6;
    }
    Scan(w, kQuiet);
    ASSERT_EQ(DecodeC128(), "AB");
    // Per character three bars grow by 10 units: m - n = 11 * 30 * 100 / 704 = 47 (46.9 rounded).
    EXPECT_EQ(c128_bwg(0), 15);
    EXPECT_EQ(c128_bwg(-1), 15);
}

TEST_F(Code128Test, EncodationLinesOfTheTextReport) {
    Scan(SymbolOfValues(C128_START_C, {42, 7, 102, 56}), kQuiet);
    ASSERT_EQ(DecodeC128(), "4207\x81" "56");
    // Check: (105 + 42 + 14 + 306 + 224) mod 103 = 73.
    EXPECT_STREQ(c128_character_text_lines(0), "  C128(C) Encodation");
    EXPECT_STREQ(c128_character_text_lines(1), "  * 4 0 F 5 C *");
    EXPECT_STREQ(c128_character_text_lines(2), "  C 2 7 1 6 K *");
    EXPECT_STREQ(c128_character_text_lines(3), "  -------------");
    EXPECT_STREQ(c128_character_text_lines(4), "  1     1     1");
    EXPECT_STREQ(c128_character_text_lines(5), "  0 4 0 0 5 7 0");
    EXPECT_STREQ(c128_character_text_lines(6), "  5 2 7 2 6 3 6");
    EXPECT_EQ(c128_character_text_lines(7), nullptr);

    EXPECT_STREQ(c128_character_encodation(0), "C128(C) Encodation");
    EXPECT_STREQ(c128_character_encodation(1), "Position;Value;Meaning");
    EXPECT_STREQ(c128_character_encodation(2), "  0 105 *C");
    EXPECT_STREQ(c128_character_encodation(5), "  3 102 F1");
    EXPECT_STREQ(c128_character_encodation(8), "  6 106 **");
    EXPECT_EQ(c128_character_encodation(9), nullptr);
}

TEST_F(Code128Test, CompactRowsPastFourteenValues) {
    Scan(SymbolOfValues(C128_START_C, std::vector<int>(12, 0)), kQuiet);
    ASSERT_EQ(DecodeC128(), std::string(24, '0'));
    EXPECT_STREQ(c128_character_text_lines(1), "  *000000000000C*");
    EXPECT_STREQ(c128_character_text_lines(3), "  ---------------");
}

// The second space of "A" (1 1 1 3 2 3) 0.625 module wider: 11 x 232 lies
// 320 from its perfect 3 x 744, more than 0.4 of a module (4 x 744 / 10).
TEST_F(Code128Test, ElementLinesMarkAnElementOutOfTolerance) {
    std::vector<uint32_t> w = SymbolOfValues(C128_START_B, {33});
    w[6 + 3] += 40;
    Scan(w, kQuiet);
    ASSERT_EQ(DecodeC128(), "A");
    EXPECT_EQ(tolerance[6 + 3], 11 * 232 - 3 * 744);
    EXPECT_EQ(info[6 + 3] & 1, 1);
    doTradParams = 0;
    const char *start = format_c128_char_info(0, 1);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(std::string(start), " 104 :   0    0    0    0    0    0  ");
    const char *a = format_c128_char_info(1, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a).substr(0, 7), " 033 : ");
    EXPECT_NE(std::string(a).find('*'), std::string::npos);
    // Start, "A", check character and stop.
    EXPECT_NE(format_c128_char_info(3, 1), nullptr);
    EXPECT_EQ(format_c128_char_info(4, 1), nullptr);
}

}  // namespace
