#include "engine/linear/UpcEan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/SymbologyTable.h"
#include "tests/engine/linear/LinearScan.h"

namespace {

using qmtest::Reversed;
using qmtest::Widths;

constexpr uint32_t kModule = 64;

// Number set A of ISO/IEC 15420, space first; set C has the same widths bar
// first, set B is set C reversed.
const int kSetA[10][4] = {{3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
                          {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2}};

void AddDigit(std::vector<int> &m, char digit, bool odd)
{
    const int *a = kSetA[digit - '0'];
    if (odd)
        m.insert(m.end(), a, a + 4);
    else
        m.insert(m.end(), {a[3], a[2], a[1], a[0]});
}

// UPC-A or EAN-13 modules: 12 digits after the leading one, the left half
// by the parity letters ("O" odd, "E" even).
std::vector<int> Ean13Modules(const std::string &digits12, const std::string &parity = "OOOOOO")
{
    std::vector<int> m = {1, 1, 1};
    for (int i = 0; i < 6; ++i) AddDigit(m, digits12[size_t(i)], parity[size_t(i)] == 'O');
    m.insert(m.end(), {1, 1, 1, 1, 1});
    for (int i = 6; i < 12; ++i) AddDigit(m, digits12[size_t(i)], true);
    m.insert(m.end(), {1, 1, 1});
    return m;
}

std::vector<int> UpceModules(const std::string &digits6, const std::string &parity)
{
    std::vector<int> m = {1, 1, 1};
    for (int i = 0; i < 6; ++i) AddDigit(m, digits6[size_t(i)], parity[size_t(i)] == 'O');
    m.insert(m.end(), {1, 1, 1, 1, 1, 1});
    return m;
}

std::vector<int> ZintModules(int symbology, const std::string &data)
{
    qmtest::SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    return qmtest::ZintModules(spec);
}

// Two characters of a symbol drawn otherwise than their digits' widths, and
// what the symbol then reads ("" nothing).
struct NearTiedDigits {
    const char *name;
    uint32_t first[4];
    uint32_t second[4];
    const char *text;
};

class UpcEanTest : public qmtest::LinearScanTest {
protected:
    void SetUp() override
    {
        qmtest::LinearScanTest::SetUp();
        setup_reverse_byte();
        scan_addon_elements = 0;
        supp_status = 0;
    }

    // The decoded text with an appended add-on.
    static std::string Text()
    {
        return std::string(reinterpret_cast<const char *>(decode_data));
    }

    // The symbol of widths w with its fifth and sixth characters (elements
    // 19-22 and 23-26) drawn as each case says reads the case's text either
    // way.
    static void ExpectReads(const std::vector<uint32_t> &symbol, const std::vector<NearTiedDigits> &cases)
    {
        for (const NearTiedDigits &c : cases) {
            std::vector<uint32_t> w = symbol;
            std::copy(c.first, c.first + 4, w.begin() + 19);
            std::copy(c.second, c.second + 4, w.begin() + 23);
            Scan(w, 12 * kModule);
            EXPECT_EQ(Decode(), c.text) << c.name;
            Scan(Reversed(w), 12 * kModule);
            EXPECT_EQ(Decode(), c.text) << c.name << " backwards";
        }
    }
};

struct ZintCase {
    const char *name;
    int symbology;
    std::string data;
    int supp;
    std::string text;
    SymbologyCode code;
    int count;
};

class UpcEanZintTest : public UpcEanTest, public ::testing::WithParamInterface<ZintCase> {};

TEST_P(UpcEanZintTest, DecodesEitherWayWithItsCheckDigitAndAddOn) {
    const ZintCase c = GetParam();
    const std::vector<uint32_t> w = Widths(ZintModules(c.symbology, c.data), kModule);
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        qm.addon_flag = 0;
        op_settings1.SetUpcSupp(int8_t(c.supp));
        Scan(backwards ? Reversed(w) : w, 14 * kModule);
        ASSERT_EQ(do_scan(), 1);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(num_chars, c.count);
        EXPECT_EQ(symbology_decoded, c.code);
        EXPECT_EQ(direct, backwards ? 1 : 0);
        // Whole-module bars of 1, 2, 7 and 8 lie a module from the bar
        // total that tells them apart, not the 1.15 modules of their
        // nominal widths: (26 x 100 + 15) / 30.
        EXPECT_EQ(upc_decodability(), 87);
        EXPECT_EQ(qmglobal_left, load_buf + 2);
        EXPECT_EQ(qmglobal_right, load_buf + data_len - 3);
        const int qz = symbologies[c.code].qz(0);
        EXPECT_EQ(qz, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, UpcEanZintTest,
    ::testing::Values(ZintCase{"UpcA", BARCODE_UPCA, "01234567890", 0, "012345678905", SYMBOLOGY_UPCA, 12},
                      ZintCase{"Ean13", BARCODE_EANX, "590123412345", 0, "5901234123457", SYMBOLOGY_EAN13, 13},
                      ZintCase{"Ean8", BARCODE_EANX, "9638507", 0, "96385074", SYMBOLOGY_EAN8, 8},
                      ZintCase{"UpcE", BARCODE_UPCE, "123456", 0, "01234565", SYMBOLOGY_UPCE, 8},
                      ZintCase{"UpcATwo", BARCODE_UPCA, "01234567890+12", 1, "012345678905+12", SYMBOLOGY_UPCA, 12},
                      ZintCase{"UpcAFive", BARCODE_UPCA, "01234567890+51234", 5, "012345678905+51234",
                               SYMBOLOGY_UPCA, 12},
                      ZintCase{"Ean13Five", BARCODE_EANX, "590123412345+90000", 1, "5901234123457+90000",
                               SYMBOLOGY_EAN13, 13},
                      ZintCase{"UpcETwo", BARCODE_UPCE, "123456+07", 2, "01234565+07", SYMBOLOGY_UPCE, 8}),
    [](const ::testing::TestParamInfo<ZintCase> &info) { return std::string(info.param.name); });

// Without the add-on search the main symbol alone is read.
TEST_F(UpcEanTest, WithoutAddOnSearchTheMainSymbolStands) {
    Scan(Widths(ZintModules(BARCODE_UPCA, "01234567890+12"), kModule), 14 * kModule);
    op_settings1.SetUpcSupp(0);
    ASSERT_EQ(do_scan(), 1);
    EXPECT_EQ(Text(), "012345678905");
    EXPECT_EQ(qm.addon_flag, 0);
}

TEST_F(UpcEanTest, TwoDigitAddOnOfUpcSuppOneAndItsParity) {
    const std::vector<int> main = Ean13Modules("012345678905");
    std::vector<int> m = main;
    m.push_back(9);
    // Add-on "34": 34 mod 4 = 2, parities even then odd.
    m.insert(m.end(), {1, 1, 2});
    AddDigit(m, '3', false);
    m.insert(m.end(), {1, 1});
    AddDigit(m, '4', true);
    op_settings1.SetUpcSupp(1);
    Scan(Widths(m, kModule), 12 * kModule);
    ASSERT_EQ(do_scan(), 1);
    EXPECT_EQ(Text(), "012345678905+34");
    EXPECT_EQ(accum->addon_length, 2);
    EXPECT_EQ(qm.addon_flag, 1);
    EXPECT_EQ(supp_status, 2);
    EXPECT_EQ(bound_len, 59 + 14);

    // Both odd: parity 0 disagrees with 34 mod 4.
    std::vector<int> bad = main;
    bad.push_back(9);
    bad.insert(bad.end(), {1, 1, 2});
    AddDigit(bad, '3', true);
    bad.insert(bad.end(), {1, 1});
    AddDigit(bad, '4', true);
    qm.addon_flag = 0;
    Scan(Widths(bad, kModule), 12 * kModule);
    ASSERT_EQ(do_scan(), 1);
    EXPECT_EQ(Text(), "012345678905");
    EXPECT_EQ(bound_len, 59);
    EXPECT_EQ(qmglobal_left, load_buf + 2);
    EXPECT_EQ(qmglobal_right, load_buf + 2 + 60);
    EXPECT_EQ(qm.addon_flag, 0);
}

// 7m on the bounds of the module bins: H = 168 for a character of 112.
TEST_F(UpcEanTest, ModuleBinBoundsOfTheCharacterDecoder) {
    struct {
        uint32_t m1;
        int c;
    } cases[] = {{23, 255}, {24, '6'}, {71, '9'}, {72, '9'}, {73, '6' | 0x80}, {88, '6' | 0x80}, {89, 255}};
    for (const auto &c : cases) {
        // kind 0: m1 = e1 + e2, m2 = e2 + e3 = 24 (2 modules on its lower bound).
        const uint32_t e[4] = {c.m1 - 8, 8, 16, 112 - c.m1 - 16};
        const uint32_t p[3] = {e[0] + e[1], e[1] + e[2], e[2] + e[3]};
        num_chars = 0;
        EXPECT_EQ(upc_char_decode(p, e, 0), c.c) << c.m1;
    }
}

TEST_F(UpcEanTest, NeighbouringCharactersMayDifferByAnEighthOfTheirSum) {
    const uint32_t first[4] = {48, 32, 16, 16};  // set C "0", 112
    const uint32_t p1[3] = {80, 48, 32};
    num_chars = 0;
    ASSERT_EQ(upc_char_decode(p1, first, 0), '0');
    const uint32_t wide[4] = {62, 41, 21, 20};  // 144: |144 - 112| = 256 / 8
    const uint32_t p2[3] = {103, 62, 41};
    num_chars = 1;
    EXPECT_EQ(upc_char_decode(p2, wide, 0), '0');
    last_sum = 112;
    const uint32_t wider[4] = {62, 41, 21, 21};  // 145: 33 > 257 / 8
    EXPECT_EQ(upc_char_decode(p2, wider, 0), 255);
}

TEST_F(UpcEanTest, OneSevenAndTwoEightAreToldApartByTheBarTotal) {
    // Set A "1" (2 2 2 1) and "7" (1 3 1 2) share m1 = 3 and m2 = 4 read
    // from the right; set C "2" (2 1 2 2) and "8" (1 2 1 3) read from the left.
    struct {
        int digits[4];
        int kind;
        int c;
    } cases[] = {{{2, 2, 2, 1}, 1, '1' | 0x80}, {{1, 3, 1, 2}, 1, '7' | 0x80}, {{2, 1, 2, 2}, 0, '2'},
                 {{1, 2, 1, 3}, 0, '8'},        {{2, 1, 2, 2}, 1, '2' | 0x80}, {{1, 2, 1, 3}, 1, '8' | 0x80}};
    for (const auto &c : cases) {
        uint32_t e[4];
        for (int i = 0; i < 4; ++i) e[i] = uint32_t(c.digits[i]) * kModule;
        const uint32_t p[3] = {e[0] + e[1], e[1] + e[2], e[2] + e[3]};
        num_chars = 0;
        EXPECT_EQ(upc_char_decode(p, e, c.kind), c.c);
        EXPECT_EQ(decodability, 87u);
    }
}

TEST_F(UpcEanTest, CheckDigits) {
    EXPECT_EQ(upc_check("036000291452", 12), 1);
    EXPECT_EQ(upc_check("036000291453", 12), 0);
    // Weighted sums 120 and 121.
    EXPECT_EQ(upc_check("000090909399", 12), 1);
    EXPECT_EQ(upc_check("000090909499", 12), 0);
    EXPECT_EQ(upc_check("", 0), 1);
    EXPECT_EQ(upce_cd(112), '0');
    EXPECT_EQ(upce_cd(44), '9');
    // Number system 1 (the complement patterns) gives none.
    EXPECT_EQ(upce_cd(126 - 112), 255);
    upce_decompress("1234566");
    EXPECT_STREQ(expanded, "012345000066");
    upce_decompress("1200036");
    EXPECT_STREQ(expanded, "012000000006");
    upce_decompress("1230046");
    EXPECT_STREQ(expanded, "012300000006");
    upce_decompress("1231026");
    EXPECT_STREQ(expanded, "012200003106");
}

TEST_F(UpcEanTest, AWrongCheckDigitIsNoDecode) {
    Scan(Widths(Ean13Modules("036000291452"), kModule), 12 * kModule);
    EXPECT_EQ(Decode(), "036000291452");
    Scan(Widths(Ean13Modules("036000291453"), kModule), 12 * kModule);
    EXPECT_EQ(Decode(), "");
    Scan(Reversed(Widths(Ean13Modules("036000291453"), kModule)), 12 * kModule);
    EXPECT_EQ(Decode(), "");
}

TEST_F(UpcEanTest, Ean13LeadingDigitFromTheParityOfTheLeftHalf) {
    // "1" is O O E O E E.
    Scan(Widths(Ean13Modules("234567890128", "OOEOEE"), kModule), 12 * kModule);
    EXPECT_EQ(Decode(), "1234567890128");
    EXPECT_EQ(ean_parity, 0b110100);
    // The sixth digit belongs to the pattern: O O E O E O is no leading digit.
    Scan(Widths(Ean13Modules("234567890128", "OOEOEO"), kModule), 12 * kModule);
    EXPECT_EQ(Decode(), "");
    // A first digit of even parity is refused.
    Scan(Widths(Ean13Modules("234567890128", "EOEOEE"), kModule), 12 * kModule);
    EXPECT_EQ(Decode(), "");
}

TEST_F(UpcEanTest, BackwardUpcAMirrorsTheWorstPosition) {
    std::vector<uint32_t> w = Widths(Ean13Modules("036000291452"), kModule);
    // The third character's first element a fifth of a module wider.
    w[3 + 8] += 13;
    w[3 + 9] -= 13;
    Scan(w, 12 * kModule);
    ASSERT_EQ(Decode(), "036000291452");
    EXPECT_EQ(decodability_loc, 3);
    Scan(Reversed(w), 12 * kModule);
    ASSERT_EQ(Decode(), "036000291452");
    EXPECT_EQ(direct, 1);
    EXPECT_EQ(decodability_loc, 3);
    EXPECT_LT(upc_decodability(), 100);
    // The third character's value in symbol order, read from the mirrored
    // entry.
    EXPECT_EQ(show_upc_dec(3), upc_decodability());
    EXPECT_EQ(show_upc_dec(4), 100);
    EXPECT_EQ(show_upc_dec(-2), 1);
    EXPECT_EQ(show_upc_dec(-1), 1);
    EXPECT_EQ(show_upc_dec(-3), 0);
}

// A backward scan meets the add-on first: the gain is still measured on the
// main symbol's characters.
TEST_F(UpcEanTest, BackwardBarWidthGainSkipsTheAddOn) {
    op_settings1.SetUpcSupp(1);
    Scan(Reversed(Widths(ZintModules(BARCODE_UPCA, "01234567890"), kModule)), 14 * kModule);
    ASSERT_EQ(do_scan(), 1);
    const int withoutAddOn = upca_bwg(0);
    Scan(Reversed(Widths(ZintModules(BARCODE_UPCA, "01234567890+12"), kModule)), 14 * kModule);
    ASSERT_EQ(do_scan(), 1);
    ASSERT_EQ(Text(), "012345678905+12");
    EXPECT_EQ(upca_bwg(0), withoutAddOn);
}

// Blur can carry one edge distance of a digit across the middle between two
// module counts while its bars still total what the digit drawn has; where
// the digits so misread meet the parity and check digit, the read is no
// decode. Widths in units of 64 a module, a character T = 448 wide; a
// distance m lies in the bin of 2, 3, 4 or 5 modules by 7 m against 672,
// 1120, 1568, 2016 and 2464, and (7 m - bound) / 448 modules from a bound.
// The 1/7 and 2/8 entries go by 7 x the bars against 3 T (1344) or 4 T
// (1792). Nominal bar totals: a set A 9 has 3 modules, a set B 9 4, set B 2
// and set A 2, widened and narrowed by a thirteenth a bar, 4.15 and 2.85.
// UPC-E 0427699, check digit 9: 4 2 7 6 9 9 of parities E O O E O E.
//   The odd 9 (3 1 1 2) drawn 157 99 64 128: m1 = e3 + e4 = 192, 3 modules;
//     m2 = e2 + e3 = 163, 7 x 163 = 1141, 21 units (0.05 module) above 1120:
//     3 modules, the 2/8 entry, and bars 227 (3.55 modules, 7 x 227 > 1344)
//     make it an even 2. They lie 0.55 module from the 3 of the 9 drawn,
//     0.60 from the 4.15 of the even 2.
//   The even 9 (2 1 1 3) drawn 111 81 82 174: m1 = 256, 4 modules; m2 = 163
//     again: the odd 2/8 entry, whose bars 255 (7 x 255 = 1785 < 1792) make
//     it an odd 2; they lie 0.02 module from the 4 of the 9 drawn.
// 427622 of parities E O O E E O has check digit 5, and 042200007625 meets
// the check digit: both read "04276225" before. The distances rounded the
// other way, a tenth of a module in all, give the 9s back, whose bars fit as
// well or better, and 427699 meets the checks as well: no decode, read
// either way along the line. The same distances 21 units on the drawn side
// of the bound (157 for m2; bars 3.45 and 3.89 modules) read the 9s: the 2s
// would take bars 0.70 and 1.04 modules off theirs, the odd 8 beside the
// second 2 (bars 0.11 module from the bound between them) 1.26 modules.
TEST_F(UpcEanTest, UpcEWhoseNearTiedMisreadsMeetTheParityIsNoDecode) {
    ExpectReads(Widths(UpceModules("427699", "EOOEOE"), kModule),
                {{"misread", {157, 99, 64, 128}, {111, 81, 82, 174}, ""},
                 {"drawn", {163, 93, 64, 128}, {117, 75, 82, 174}, "04276999"}});
}

// EAN-13 8114059377074: the left half 1 1 4 0 5 9 of parities O E O E E O.
//   The even 5 (1 3 2 1) drawn 82 174 111 81: m1 = e3 + e4 = 192, 3 modules;
//     m2 = e2 + e3 = 285, 7 x 285 = 1995, 21 units below 2016: 4 modules,
//     the odd 1/7 entry, and bars 255 (1785 < 1792) make it an odd 1.
//   The odd 9 drawn 157 99 64 128 reads as an even 2, as in the UPC-E above.
// Parities O E O E O E lead with 7, and 7114012377074 meets the check digit
// (weighted sum 90). The distances rounded back give the 5 and the 9 (bars
// 0.02 and 0.55 module from theirs): no decode. On the drawn side (m2 = 291
// and 157) the symbol reads: the odd 7 and 1 of the 1/7 entry beside the 5,
// its bars 0.08 module above the bound between them, would take them 1.08
// and 1.23 modules off theirs.
TEST_F(UpcEanTest, Ean13WhoseNearTiedMisreadsMeetTheCheckIsNoDecode) {
    ExpectReads(Widths(Ean13Modules("114059377074", "OEOEEO"), kModule),
                {{"misread", {82, 174, 111, 81}, {157, 99, 64, 128}, ""},
                 {"drawn", {76, 180, 111, 81}, {163, 93, 64, 128}, "8114059377074"}});
}

// A UPC-A of widths w whose characters (symbol order) have their bars
// widened by the units of delta a bar and their spaces narrowed as much:
// each keeps its width and edge distances, its bar total moves by two
// deltas. Left-half characters start with a space (w[3] on), right-half
// ones with a bar (w[32] on).
std::vector<uint32_t> WithBarsWidened(std::vector<uint32_t> w, const std::vector<int> &delta)
{
    for (size_t i = 0; i < 12; ++i) {
        const size_t first = i < 6 ? 3 + 4 * i : 32 + 4 * (i - 6);
        const size_t bar = i < 6 ? 1 : 0;
        for (size_t e = 0; e < 4; ++e)
            w[first + e] = uint32_t(int(w[first + e]) + (e % 2 == bar ? delta[i] : -delta[i]));
    }
    return w;
}

// Blur draws the bar totals of a line's characters toward each other: a 1
// or 7 whose bars measure near the bound between the two lies far from it
// against the line's other characters. UPC-A 034569078750: the left half's
// set A bars total 3 5 3 3 5 3 modules, the right half's set C bars 4 2 2 2
// 4 4. Widened by 28, 16, 4 and -8 units a bar (64 a module) for totals of
// 2, 3, 4 and 5, every total measures 0.625 x its own + 1.625 modules (2.875,
// 3.5, 4.125, 4.75). The 7 8 7 of the right half then lie 0.125 module below
// the bound of 3 between them and 1 2 1; 1 2 1 change the weighted sum by
// -6 -18 -6, -30, and 034569012150 meets the check digit as well: three
// near ties of 0.125 module, 0.375 in all, were no decode. Against the scale
// the line's other characters measure, (2.875 - 1.625) / 0.625 = 2 modules,
// a whole module from the bound: the symbol reads. Bars of 3.375 modules
// (44 units a bar) read 1 2 1 by the bound, 0.375 module past it, no near
// tie: 034569012150 read; against the scale they measure 2.8 modules, the 7
// 8 7 that meet the check as well: no decode. The same 2.875 modules on a
// line whose other characters measure their own totals stay near ties, and
// so they do on a line drawn in alike whose other characters total 2 and 3
// modules alone (000459378736: set A 0 4 5 9, set C 3 6; 000459312136
// meets the check as well): a scale that does not reach past the bound
// says nothing of it.
TEST_F(UpcEanTest, OneOrSevenJudgedAgainstItsLinesBarTotals) {
    struct Case {
        const char *name;
        const char *digits;
        std::vector<int> delta;
        const char *text;
    };
    const Case cases[] = {
        {"line drawn in", "034569078750", {16, -8, 16, 16, -8, 16, 4, 28, 28, 28, 4, 4}, "034569078750"},
        {"past the bound", "034569078750", {16, -8, 16, 16, -8, 16, 4, 44, 44, 44, 4, 4}, ""},
        {"line as drawn", "034569078750", {0, 0, 0, 0, 0, 0, 0, 28, 28, 28, 0, 0}, ""},
        {"line below the bound", "000459378736", {16, 16, 16, 16, 16, 16, 28, 28, 28, 28, 28, 28}, ""},
    };
    for (const Case &c : cases) {
        const std::vector<uint32_t> w = WithBarsWidened(Widths(Ean13Modules(c.digits), kModule), c.delta);
        Scan(w, 12 * kModule);
        EXPECT_EQ(Decode(), c.text) << c.name;
        Scan(Reversed(w), 12 * kModule);
        EXPECT_EQ(Decode(), c.text) << c.name << " backwards";
    }
}

TEST_F(UpcEanTest, UpcENumberSystemOneIsRefused) {
    // Check digit 5 with number system 0 is E O O E E O.
    Scan(Widths(UpceModules("123456", "EOOEEO"), kModule), 12 * kModule);
    EXPECT_EQ(Decode(), "01234565");
    Scan(Widths(UpceModules("123456", "OEEOOE"), kModule), 12 * kModule);
    EXPECT_EQ(Decode(), "");
}

TEST_F(UpcEanTest, Ean8AndUpcENeedAThirdOfACharacterOfMargin) {
    const std::vector<uint32_t> ean8 = Widths(ZintModules(BARCODE_EANX, "9638507"), kModule);
    // 3 x 149 = 447 < 448: refused; 150 reads.
    Scan(ean8, 149);
    EXPECT_EQ(Decode(), "");
    Scan(ean8, 150);
    EXPECT_EQ(Decode(), "96385074");
    const std::vector<uint32_t> upce = Widths(UpceModules("123456", "EOOEEO"), kModule);
    Scan(upce, 149);
    EXPECT_EQ(Decode(), "");
    Scan(upce, 150);
    EXPECT_EQ(Decode(), "01234565");
}

// The direction comes from the parity flags: the symbol's left half is all
// odd, its right half all even, read either way; an even digit in the left
// half or an odd one in the right half is refused.
TEST_F(UpcEanTest, Ean8DirectionFromTheParityFlags) {
    const std::string digits = "96385074";
    auto symbol = [&](int evenLeft, int evenRight) {
        std::vector<int> m = {1, 1, 1};
        for (int i = 0; i < 4; ++i) AddDigit(m, digits[size_t(i)], i != evenLeft);
        m.insert(m.end(), {1, 1, 1, 1, 1});
        for (int i = 4; i < 8; ++i) AddDigit(m, digits[size_t(i)], i != evenRight);
        m.insert(m.end(), {1, 1, 1});
        return Widths(m, kModule);
    };
    Scan(symbol(-1, -1), 12 * kModule);
    EXPECT_EQ(Decode(), "96385074");
    EXPECT_EQ(direct, 0);
    Scan(Reversed(symbol(-1, -1)), 12 * kModule);
    EXPECT_EQ(Decode(), "96385074");
    EXPECT_EQ(direct, 1);
    Scan(symbol(1, -1), 12 * kModule);
    EXPECT_EQ(Decode(), "");
    Scan(Reversed(symbol(1, -1)), 12 * kModule);
    EXPECT_EQ(Decode(), "");
    Scan(symbol(-1, 5), 12 * kModule);
    EXPECT_EQ(Decode(), "");
}

// EAN-13 left zone: 10 T / 7 = 640 units with T = 448; it must be wider.
TEST_F(UpcEanTest, Ean13LeftZoneOfTenModulesFailsOneUnitMorePasses) {
    const std::vector<uint32_t> w = Widths(ZintModules(BARCODE_EANX, "590123412345"), kModule);
    struct {
        uint32_t zone;
        int grade;
    } cases[] = {{640, 0}, {641, 4}};
    for (const auto &c : cases) {
        Scan(w, c.zone, 7 * kModule);
        ASSERT_EQ(Decode(), "5901234123457");
        EXPECT_EQ(ean13_qz(1), c.grade);
        // Right zone 6.2 modules: 31 x 448 / 35 = 396 < 448.
        EXPECT_EQ(ean13_qz(2), 4);
    }
    // UPC-A: a margin of exactly 8 T / 7 passes.
    Scan(Widths(ZintModules(BARCODE_UPCA, "01234567890"), kModule), 8 * kModule);
    ASSERT_EQ(Decode(), "012345678905");
    EXPECT_EQ(upc_qz(0), 4);
    Scan(Widths(ZintModules(BARCODE_UPCA, "01234567890"), kModule), 8 * kModule - 1);
    ASSERT_EQ(Decode(), "012345678905");
    EXPECT_EQ(upc_qz(0), 0);
}

TEST_F(UpcEanTest, AddOnGapOfSevenModulesFailsOnlyUpcA) {
    struct {
        int gap;
        int upca;
        int ean13;
    } cases[] = {{7, 0, 4}, {8, 4, 4}, {12, 4, 4}, {13, 0, 0}};
    for (const auto &c : cases) {
        std::vector<int> m = Ean13Modules("012345678905");
        m.push_back(c.gap);
        m.insert(m.end(), {1, 1, 2});
        AddDigit(m, '3', false);
        m.insert(m.end(), {1, 1});
        AddDigit(m, '4', true);
        op_settings1.SetUpcSupp(2);
        qm.addon_flag = 0;
        Scan(Widths(m, kModule), 12 * kModule);
        ASSERT_EQ(do_scan(), 1);
        ASSERT_EQ(Text(), "012345678905+34");
        EXPECT_EQ(upc_qz(2), c.upca) << c.gap;
        EXPECT_EQ(ean13_qz(2), c.ean13) << c.gap;
        EXPECT_EQ(upc_qz(1), 4);
    }
}

// An add-on is read only inside its frame: the gap of the standard (7 to 12
// modules, a module of slack either way), its guard, the separators between
// its characters and a quiet zone of its own (5 modules, one of slack).
struct AddOnFrameCase {
    const char *name;
    int gap;
    std::vector<int> guard;
    std::vector<int> separator;
    int zone;
    std::string text;
};

void PrintTo(const AddOnFrameCase &c, std::ostream *os) { *os << c.name; }

class UpcEanAddOnFrameTest : public UpcEanTest, public ::testing::WithParamInterface<AddOnFrameCase> {};

TEST_P(UpcEanAddOnFrameTest, TheAddOnNeedsItsGapGuardSeparatorsAndQuietZone) {
    const AddOnFrameCase &c = GetParam();
    std::vector<int> m = Ean13Modules("012345678905");
    m.push_back(c.gap);
    m.insert(m.end(), c.guard.begin(), c.guard.end());
    // "34": 34 mod 4 = 2, parities even then odd.
    AddDigit(m, '3', false);
    m.insert(m.end(), c.separator.begin(), c.separator.end());
    AddDigit(m, '4', true);
    op_settings1.SetUpcSupp(1);
    for (bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        qm.addon_flag = 0;
        const std::vector<uint32_t> w = Widths(m, kModule);
        if (backwards)
            Scan(Reversed(w), uint32_t(c.zone) * kModule, 12 * kModule);
        else
            Scan(w, 12 * kModule, uint32_t(c.zone) * kModule);
        ASSERT_EQ(do_scan(), 1);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(qm.addon_flag, c.text.size() > 12 ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, UpcEanAddOnFrameTest,
    ::testing::Values(AddOnFrameCase{"Read", 9, {1, 1, 2}, {1, 1}, 5, "012345678905+34"},
                      AddOnFrameCase{"GapOfSix", 6, {1, 1, 2}, {1, 1}, 5, "012345678905+34"},
                      AddOnFrameCase{"GapOfFive", 5, {1, 1, 2}, {1, 1}, 5, "012345678905"},
                      AddOnFrameCase{"GapOfThirteen", 13, {1, 1, 2}, {1, 1}, 5, "012345678905+34"},
                      AddOnFrameCase{"GapOfFourteen", 14, {1, 1, 2}, {1, 1}, 5, "012345678905"},
                      AddOnFrameCase{"GuardOfOneModuleBars", 9, {1, 1, 1}, {1, 1}, 5, "012345678905"},
                      AddOnFrameCase{"GuardOfAWideSpace", 9, {1, 2, 1}, {1, 1}, 5, "012345678905"},
                      AddOnFrameCase{"WideSeparator", 9, {1, 1, 2}, {2, 1}, 5, "012345678905"},
                      AddOnFrameCase{"ZoneOfFour", 9, {1, 1, 2}, {1, 1}, 4, "012345678905+34"},
                      AddOnFrameCase{"ZoneOfThree", 9, {1, 1, 2}, {1, 1}, 3, "012345678905"}),
    [](const ::testing::TestParamInfo<AddOnFrameCase> &info) { return std::string(info.param.name); });

// The first two characters of a five-digit add-on whose third does not read
// are no two-digit add-on: the separator after them is no quiet zone.
TEST_F(UpcEanTest, AFiveDigitAddOnThatDoesNotReadIsNoTwoDigitOne) {
    std::vector<int> m = Ean13Modules("012345678905");
    m.push_back(9);
    m.insert(m.end(), {1, 1, 2});
    // "10..." with parities odd, odd: 10 mod 4 = 2 would need even, odd; "12"
    // (12 mod 4 = 0) is odd, odd.
    AddDigit(m, '1', true);
    m.insert(m.end(), {1, 1});
    AddDigit(m, '2', true);
    // The third character broken: a bar of six modules.
    m.insert(m.end(), {1, 1, 1, 6, 1, 1, 1, 1});
    AddDigit(m, '4', true);
    m.insert(m.end(), {1, 1});
    AddDigit(m, '5', true);
    op_settings1.SetUpcSupp(1);
    Scan(Widths(m, kModule), 12 * kModule);
    ASSERT_EQ(do_scan(), 1);
    EXPECT_EQ(Text(), "012345678905");
    EXPECT_EQ(qm.addon_flag, 0);
}

TEST_F(UpcEanTest, QuietZoneSizeInModulesPlusOne) {
    Scan(Widths(ZintModules(BARCODE_UPCA, "01234567890"), kModule), 9 * kModule, 60 * kModule);
    ASSERT_EQ(Decode(), "012345678905");
    EXPECT_EQ(upc_qz_size(1), 10);
    EXPECT_EQ(upc_qz_size(2), 61);
    EXPECT_EQ(upc_qz_size(0), 10);
    Scan(Widths(ZintModules(BARCODE_UPCA, "01234567890"), kModule), 101 * kModule, 9 * kModule);
    ASSERT_EQ(Decode(), "012345678905");
    EXPECT_EQ(upc_qz_size(1), 100);
}

// Read backwards, each side keeps its own size beside its own grade: the
// scan's left zone of 4 modules fails with size 5, its right zone of 20
// passes with size 21, for UPC-A and EAN-13 alike. (A laser head's line: a
// camera line's zone cut short by its end would pass.)
TEST_F(UpcEanTest, QuietZoneSizesAreNamedOnTheScansSidesAsTheGrades) {
    op_settings1.SetCamera(0);
    const auto qz_grade = [](int side) { return symbologies[symbology_decoded].qz(side); };
    struct Case {
        int symbology;
        const char *data;
        const char *text;
    };
    for (const Case &c : {Case{BARCODE_UPCA, "01234567890", "012345678905"},
                          Case{BARCODE_EANX, "590123412345", "5901234123457"}}) {
        for (bool backwards : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (backwards ? " backwards" : " forwards"));
            const std::vector<uint32_t> w = Widths(ZintModules(c.symbology, c.data), kModule);
            Scan(backwards ? Reversed(w) : w, 4 * kModule, 20 * kModule);
            ASSERT_EQ(Decode(), c.text);
            ASSERT_EQ(direct, backwards ? 1 : 0);
            EXPECT_EQ(qz_grade(1), 0);
            EXPECT_EQ(upc_qz_size(1), 5);
            EXPECT_EQ(qz_grade(2), 4);
            EXPECT_EQ(upc_qz_size(2), 21);
        }
    }
}

TEST_F(UpcEanTest, BarWidthGainOfUpcAAndEan8) {
    // Left half "036000" has no narrowed or widened digit: exact bars grow
    // by one unit each, h = 12, c = 6 x 448: (350 x 12 + 1344) / 2688 = 2.
    std::vector<uint32_t> w = Widths(Ean13Modules("036000291452"), kModule);
    for (size_t i = 3; i < 27; i += 2) {
        w[i + 1] += 1;
        w[i] -= 1;
    }
    Scan(w, 12 * kModule);
    ASSERT_EQ(Decode(), "036000291452");
    EXPECT_EQ(upca_bwg(0), 2);

    load_buf = deltarray + 1;
    qmglobal_left = load_buf;
    for (int i = 0; i < 30; ++i) load_buf[i] = 64;
    data_len = 30;
    EXPECT_EQ(ean8_bwg(0), 0);
    load_buf[22] = load_buf[24] = 0;
    EXPECT_EQ(ean8_bwg(0), 100);
}

TEST_F(UpcEanTest, NominalElementWidthsInThirteenths) {
    // "1" in set A: 2 2 2 1 modules, bars one thirteenth narrower.
    EXPECT_EQ(upc_el_width(1, 1, 0, 0), 27);
    EXPECT_EQ(upc_el_width(1, 1, 0, 1), 25);
    EXPECT_EQ(upc_el_width(1, 1, 0, 2), 27);
    EXPECT_EQ(upc_el_width(1, 1, 0, 3), 12);
    // "7" in set B (2 1 3 1): bars narrower, the reverse of set A.
    EXPECT_EQ(upc_el_width(7, 0, 0, 0), 27);
    EXPECT_EQ(upc_el_width(7, 0, 0, 1), 12);
    EXPECT_EQ(upc_el_width(0, 1, 0, 0), 39);
    symbology_decoded = SYMBOLOGY_UPCA;
    EXPECT_EQ(black_mils('0', 0), 39);
    EXPECT_EQ(black_mils('0', 6), 52);
}

TEST_F(UpcEanTest, Ean13ReportListsTheParitiesFromTheSixthDigit) {
    Scan(Widths(ZintModules(BARCODE_EANX, "590123412345"), kModule), 12 * kModule);
    ASSERT_EQ(Decode(), "5901234123457");
    // "5" is O E E O O E: bits 0-5 from the sixth digit.
    char buffer[1200];
    std::strcpy(accum->average_profile.decoded_data, "5901234123457");
    set_this_ANSI(accum.get());
    const int n = ean13_element_report(buffer, sizeof buffer, 13);
    ASSERT_GT(n, 10);
    EXPECT_EQ(std::string(buffer).substr(0, 10), "5: EOOEEO\n");
    EXPECT_EQ(std::string(buffer).substr(10, 4), "LGB:");
}

// Element j of the measuring frame (j % 4 + 1) counts wide, as many mils at
// the laser heads' factor of 52.
class UpcEanReportTest : public UpcEanTest {
protected:
    void SetUp() override
    {
        UpcEanTest::SetUp();
        op_settings1.SetCamera(0);
        op_settings1.SetMilFactor(52);
        op_settings1.SetRevMilFactor(52);
        int32_t sum = 0;
        for (int j = 0; j < 70; ++j) {
            sum += j % 4 + 1;
            edges_[j] = sum;
        }
        set_rdir(0, edges_, 0, 69, 1);
        std::strcpy(accum->average_profile.decoded_data, "036000291452");
        set_this_ANSI(accum.get());
    }

    void TearDown() override
    {
        set_rdir(0, nullptr, 0, 0, 1);
        UpcEanTest::TearDown();
    }

    int32_t edges_[70];
};

TEST_F(UpcEanReportTest, UpcAElementLinesGuardsFirstAndLast) {
    char buffer[600];
    const int n = upc_element_report(buffer, sizeof buffer, 12);
    const std::string expected =
        "LGB: 2 3 4\n0: 1 2 3 4\n3: 1 2 3 4\n6: 1 2 3 4\n0: 1 2 3 4\n0: 1 2 3 4\n0: 1 2 3 4\n"
        "CGB: 1 2 3 4 1\n2: 2 3 4 1\n9: 2 3 4 1\n1: 2 3 4 1\n4: 2 3 4 1\n5: 2 3 4 1\n2: 2 3 4 1\n"
        "RGB: 2 3 4\n";
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(n, int(expected.size()));
    // Digit lines need 50 bytes of room; the guard lines are always written.
    char small[60];
    EXPECT_EQ(upc_element_report(small, sizeof small, 12), 37);
    EXPECT_STREQ(small, "LGB: 2 3 4\nCGB: 1 2 3 4 1\nRGB: 2 3 4\n");
    EXPECT_EQ(upce_element_report(buffer, sizeof buffer, 6), 0);
}

}  // namespace
