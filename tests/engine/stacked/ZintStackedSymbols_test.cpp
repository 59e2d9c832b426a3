// PDF417, MicroPDF417 and composite components drawn by libzint, read from
// its module grid (no camera frame): every row's patterns looked up, the
// codewords corrected and decoded give the data zint was given, also with
// two erased and one wrong codeword where the error correction holds them
// and with as many errors as the check codewords correct;
// beyond its capacity nothing is decoded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/linear/Gs1BitFields.h"
#include "engine/stacked/DecodeTables.h"
#include "engine/stacked/MicroPdfCorrection.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/ReedSolomon929.h"
#include "engine/stacked/SymbolVersions.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/StackedReference.h"

namespace {

// Element widths in the scan's units: any number per module will do.
constexpr uint32_t kUnit = 12;
constexpr char kFnc1 = '\x81';

// One grid row as the scan would see it: widths in units, in scan order.
std::vector<uint32_t> scanOfRow(const qmtest::Piece &piece, int row, bool reversed)
{
    std::vector<uint32_t> w;
    for (int e : qmtest::rowElements(piece, row))
        w.push_back(static_cast<uint32_t>(e) * kUnit);
    if (reversed)
        std::reverse(w.begin(), w.end());
    return w;
}

// The codeword whose first element (in symbol order) is element `at` of the
// row, read from a scan in either direction.
int codewordAt(const std::vector<uint32_t> &scan, int at, bool reversed)
{
    const int start = reversed ? static_cast<int>(scan.size()) - at - 8 : at;
    return PDF417Decoder::DecodePDFCodeWord(&scan[static_cast<size_t>(start)], reversed ? 1 : 0);
}

// The row address pattern whose first element (in symbol order) is element
// `at`: its four first edge-to-similar-edge distances in symbol order.
int rapAt(const std::vector<uint32_t> &scan, int at, bool reversed)
{
    uint32_t e[6];
    for (int i = 0; i < 6; ++i)
        e[i] = reversed ? scan[scan.size() - 1 - static_cast<size_t>(at + i)] : scan[static_cast<size_t>(at + i)];
    uint32_t t[4];
    uint32_t total = 0;
    for (int i = 0; i < 6; ++i)
        total += e[i];
    for (int i = 0; i < 4; ++i)
        t[i] = e[i] + e[i + 1];
    return dcdRap(t, total);
}

// Indexes of erased and of wrong codewords among n codewords.
struct Damage {
    std::vector<int> erased;
    std::vector<int> wrong;
};

Damage twoErasedOneWrong(int n)
{
    return {{0, n - 1}, {n / 2}};
}

// As much damage as k check codewords correct: (k - 2) / 2 errors spread
// over the codewords and, for an odd k, one erasure beside them, so that
// 2 x errors + erasures = k - 2.
Damage atCapacity(int n, int k)
{
    Damage d;
    const int errors = (k - 2) / 2;
    for (int i = 0; i < errors; ++i)
        d.wrong.push_back(static_cast<int>(static_cast<long>(i) * n / errors));
    if ((k - 2) % 2 != 0) {
        int m = n - 1;
        while (std::find(d.wrong.begin(), d.wrong.end(), m) != d.wrong.end())
            --m;
        d.erased.push_back(m);
    }
    return d;
}

// ------------------------------------------------------------------ PDF417

struct Pdf417Case {
    std::string name;
    int columns;
    int level;
    std::string data;
    int inputMode = DATA_MODE;
    int eci = 0;
    bool macro = false;
};

struct Pdf417Read {
    int rows = 0;
    int columns = 0;
    int level = 0;
    std::vector<int32_t> stream;  // data region, row by row
};

// Reads every row: the row indicators give the geometry, the data columns
// the stream; each codeword's cluster must be its row's.
::testing::AssertionResult readPdf417(const qmtest::Piece &piece, bool reversed, Pdf417Read &out)
{
    int param[3] = {-1, -1, -1};
    out = Pdf417Read{};
    for (int r = 0; r < piece.rows; ++r) {
        const std::vector<uint32_t> scan = scanOfRow(piece, r, reversed);
        const int n = static_cast<int>(scan.size());
        if (n < 8 * 3 + 17 || (n - 17) % 8 != 0)
            return ::testing::AssertionFailure() << "row " << r << " has " << n << " elements";
        const int columns = (n - 17) / 8 - 2;
        if (out.columns != 0 && columns != out.columns)
            return ::testing::AssertionFailure() << "row " << r << " has " << columns << " columns";
        out.columns = columns;
        for (int j = 0; j < columns + 2; ++j) {
            const int v = codewordAt(scan, 8 + 8 * j, reversed);
            if (v < 0 || v / 929 != r % 3)
                return ::testing::AssertionFailure() << "row " << r << " column " << j << " reads " << v;
            const int cw = v % 929;
            if (j > 0 && j <= columns) {
                out.stream.push_back(cw);
                continue;
            }
            if (3 * (cw / 30) + r % 3 != r)
                return ::testing::AssertionFailure() << "row indicator of row " << r << " gives another row";
            // Left: cluster 0 carries (rows - 1) / 3, 1 the level, 2 the
            // columns; right: cluster c carries parameter c.
            const int p = j == 0 ? (r % 3 + 1) % 3 : r % 3;
            if (param[p] >= 0 && param[p] != cw % 30)
                return ::testing::AssertionFailure() << "row indicators disagree on parameter " << p;
            param[p] = cw % 30;
        }
    }
    if (param[0] < 0 || param[1] < 0 || param[2] < 0)
        return ::testing::AssertionFailure() << "a row indicator parameter was never read";
    out.rows = 3 * param[1] + param[2] % 3 + 1;
    out.level = param[2] / 3;
    if (out.columns != param[0] + 1)
        return ::testing::AssertionFailure() << "row indicators give " << param[0] + 1 << " columns";
    return ::testing::AssertionSuccess();
}

// Corrects (k check codewords, the erased positions) and decodes; nothing
// when the correction refuses.
std::optional<std::string> decodePdf417(std::vector<int32_t> stream, int k, const std::vector<int> &erasedIndexes)
{
    const int n = static_cast<int>(stream.size());
    std::vector<int32_t> positions;
    for (int m : erasedIndexes)
        positions.push_back(n - m);
    int errata = 0;
    if (!dcdecc(stream.data(), n, k, positions.data(), static_cast<int>(positions.size()), &errata))
        return std::nullopt;
    char out[PDF_DATA_LEN];
    const int length = PerformPDFHighLevelDecode(stream.data(), n, out);
    return std::string(out, static_cast<size_t>(length));
}

class Pdf417Grid : public qmtest::StackedTablesTest, public ::testing::WithParamInterface<Pdf417Case> {};

TEST_P(Pdf417Grid, GivesZintsDataForwardAndReversed)
{
    const Pdf417Case &c = GetParam();
    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_PDF417;
    spec.data = c.data;
    spec.option1 = c.level;
    spec.option2 = c.columns;
    spec.inputMode = c.inputMode;
    spec.eci = c.eci;
    if (c.macro) {
        spec.structappIndex = 2;
        spec.structappCount = 3;
        spec.structappId = "123456";
    }
    const qmtest::Piece piece = qmtest::encodeSymbol(spec).pieces.at(0);

    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "read right to left" : "read left to right");
        Pdf417Read read;
        ASSERT_TRUE(readPdf417(piece, reversed, read));
        EXPECT_EQ(read.rows, piece.rows);
        EXPECT_EQ(read.columns, c.columns);
        EXPECT_EQ(read.level, c.level);
        const int k = 2 << read.level;
        const int n = static_cast<int>(read.stream.size());

        EXPECT_EQ(decodePdf417(read.stream, k, {}), std::optional<std::string>(c.data));
        EXPECT_EQ(pdfDecoder->hasControlBlock, c.macro ? 1 : 0);
        if (c.macro) {
            EXPECT_STREQ(pdfDecoder->segmentIndexText, "00001");
            EXPECT_STREQ(pdfDecoder->fileIdText, "123456");
        }

        for (const Damage &d : {twoErasedOneWrong(n), atCapacity(n, k)}) {
            std::vector<int32_t> damaged = read.stream;
            for (int m : d.erased)
                damaged[static_cast<size_t>(m)] = -1;
            for (int m : d.wrong)
                damaged[static_cast<size_t>(m)] = (damaged[static_cast<size_t>(m)] + 1 + m % 900) % 929;
            const int load = 2 * static_cast<int>(d.wrong.size()) + static_cast<int>(d.erased.size());
            SCOPED_TRACE(std::to_string(d.wrong.size()) + " wrong, " + std::to_string(d.erased.size()) + " erased");
            if (load <= k - 2)
                EXPECT_EQ(decodePdf417(damaged, k, d.erased), std::optional<std::string>(c.data));
            else
                EXPECT_EQ(decodePdf417(damaged, k, d.erased), std::nullopt);
        }

        // One erasure short of the check codewords is beyond the capacity.
        std::vector<int> many;
        std::vector<int32_t> beyond = read.stream;
        for (int m = 0; m < k - 1; ++m) {
            many.push_back(m);
            beyond[static_cast<size_t>(m)] = -1;
        }
        EXPECT_EQ(decodePdf417(beyond, k, many), std::nullopt);
    }
}

const std::string kText =
    "Verifier 417: Quick brown FOX; jumps over 13 lazy dogs!? <a@b.c> [x]{y}|~\\ \"q\" 'r' #$%&*+-./:=^_`\t\r\n";
const std::string kDigits = "12345678901234567890123456789012345678901234567890123";
const std::string kHighBytes = "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\xfa\xfb\xfc\xfd\xfe\xff";
const std::string kBinary = std::string("\x00\x01\x02\x03\xfe\xff", 6) + "SOME TEXT 1234567890123456 \x7f\x80" + "end";

void PrintTo(const Pdf417Case &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<Pdf417Case> pdf417Cases()
{
    std::vector<Pdf417Case> cases;
    const char *kinds[4] = {"Text", "Numeric", "Bytes", "Binary"};
    const std::string *data[4] = {&kText, &kDigits, &kHighBytes, &kBinary};
    for (int columns = 1; columns <= 30; ++columns) {
        int level = columns % 9;
        if (columns <= 2)
            level = std::min(level, 3);
        const int kind = columns % 4;
        cases.push_back({std::string(kinds[kind]) + "Columns" + std::to_string(columns) + "Level" +
                             std::to_string(level),
                         columns, level, *data[kind]});
    }
    cases.push_back({"MacroPdf417", 5, 2, kText, DATA_MODE, 0, true});
    cases.push_back({"Eci26Utf8", 6, 3, "Gr\xc3\xbc\xc3\x9f" "e, \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 \xe2\x82\xac" "100",
                     UNICODE_MODE, 26});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ZintStacked, Pdf417Grid, ::testing::ValuesIn(pdf417Cases()),
                         [](const ::testing::TestParamInfo<Pdf417Case> &info) { return info.param.name; });

// ---------------------------------------------- MicroPDF417 and composites

// The parts of a row in symbol order: L, C, R row address patterns, c a
// codeword, b the closing bar; chosen by the row's element count.
const char *rowLayout(size_t elements)
{
    switch (elements) {
    case 21: return "LcRb";
    case 29: return "LccRb";
    case 43: return "LcCccRb";
    case 51: return "LccCccRb";
    case 37: return "cCccRb";  // CC-A of 3 columns: no left pattern
    default: return nullptr;
    }
}

struct MicroRow {
    int left = -1;
    int centre = -1;
    int right = -1;
    std::vector<int> values;  // codeword values, cluster x 929 + codeword
};

bool readMicroRow(const qmtest::Piece &piece, int row, bool reversed, MicroRow &out)
{
    const std::vector<uint32_t> scan = scanOfRow(piece, row, reversed);
    const char *layout = rowLayout(scan.size());
    if (layout == nullptr)
        return false;
    out = MicroRow{};
    int at = 0;
    for (const char *p = layout; *p != '\0'; ++p) {
        if (*p == 'c') {
            const int v = codewordAt(scan, at, reversed);
            if (v < 0)
                return false;
            out.values.push_back(v);
            at += 8;
        } else if (*p == 'b') {
            at += 1;
        } else {
            const int rap = rapAt(scan, at, reversed);
            if (rap < 0 || (*p == 'C') != (rap > 52))
                return false;
            (*p == 'L' ? out.left : *p == 'C' ? out.centre : out.right) = rap > 52 ? rap - 52 : rap;
            at += 6;
        }
    }
    return true;
}

int wrap52(int rap)
{
    return (rap - 1) % 52 + 1;
}

// The version whose row address patterns the rows show, or -1.
int versionOf(const std::vector<MicroRow> &rows, bool ccaThreeColumns)
{
    const int R = static_cast<int>(rows.size());
    const int K = static_cast<int>(rows.at(0).values.size());
    int found = -1;
    for (int i = 0; i < SYMBOL_VERSIONS; ++i) {
        const SymbolVersion &v = symDefTable[i];
        if (v.rows != R || v.columns != K || (ccaThreeColumns && v.rapOffset != CCA_RAP_OFFSET))
            continue;
        const int rightOffset = K >= 3 ? 2 * v.rapOffset : v.rapOffset;
        bool match = true;
        for (int r = 0; r < R && match; ++r) {
            const MicroRow &row = rows[static_cast<size_t>(r)];
            match = row.left == (ccaThreeColumns ? -1 : wrap52(v.startRap + r)) &&
                    row.centre == (K >= 3 ? wrap52(v.startRap + v.rapOffset + r) : -1) &&
                    row.right == wrap52(v.startRap + rightOffset + r);
        }
        if (match) {
            if (found >= 0)
                return -1;
            found = i;
        }
    }
    return found;
}

struct MicroCase {
    std::string name;
    int symbology;
    std::string data;
    std::string primary;
    int option1 = -1;  // composite: 1 CC-A, 2 CC-B
    int option2 = 0;   // MicroPDF417: columns
    std::string expected;
    int version = -1;        // the version zint must have chosen, -1 any
    int firstCodeword = -1;  // the first codeword, -1 any
};

class MicroGrid : public qmtest::StackedTablesTest, public ::testing::WithParamInterface<MicroCase> {
protected:
    void SetUp() override
    {
        qmtest::StackedTablesTest::SetUp();
        initSymTbls();
        ccaVersion = nullptr;
    }
    void TearDown() override
    {
        initSymTbls();
        qmtest::StackedTablesTest::TearDown();
    }

    // Votes the rows by row address pattern and column, as the line decoder
    // does; the vote row is the left pattern's number less one.
    static void vote(const std::vector<MicroRow> &rows, const SymbolVersion &v)
    {
        initVoteData();
        const int firstColumn = v.columns <= 2 ? 0 : VOTE_COLUMNS - v.columns;
        for (size_t r = 0; r < rows.size(); ++r) {
            const int rapRow = v.startRap - 1 + static_cast<int>(r);
            for (int j = 0; j < v.columns; ++j) {
                const int value = rows[r].values[static_cast<size_t>(j)];
                EXPECT_EQ(value / 929, rapRow % 3) << "cluster of row " << r;
                dataVote[firstColumn + j][rapRow] = 1;
                dataVal[firstColumn + j][rapRow] = value % 929;
            }
        }
    }
    static void emptyCell(const SymbolVersion &v, int index)
    {
        const int firstColumn = v.columns <= 2 ? 0 : VOTE_COLUMNS - v.columns;
        dataVote[firstColumn + index % v.columns][v.startRap - 1 + index / v.columns] = 0;
    }
    static void spoilCell(const SymbolVersion &v, int index)
    {
        const int firstColumn = v.columns <= 2 ? 0 : VOTE_COLUMNS - v.columns;
        int32_t &cell = dataVal[firstColumn + index % v.columns][v.startRap - 1 + index / v.columns];
        cell = (cell + 1) % 929;
    }
    static std::optional<std::string> correct()
    {
        char text[3000] = {};
        int erasures = 0;
        int errata = 0;
        if (!DoECC(text, &erasures, &errata))
            return std::nullopt;
        return std::string(text, u_chars);
    }
};

qmtest::Piece encodeMicro(const MicroCase &c)
{
    qmtest::SymbolSpec spec;
    spec.symbology = c.symbology;
    spec.data = c.data;
    spec.primary = c.primary;
    spec.option1 = c.option1;
    spec.option2 = c.option2;
    if (!c.primary.empty())
        spec.inputMode = GS1_MODE;
    return qmtest::encodeSymbol(spec).pieces.at(0);
}

TEST_P(MicroGrid, GivesZintsDataForwardAndReversed)
{
    const MicroCase &c = GetParam();
    const qmtest::Piece piece = encodeMicro(c);
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "read right to left" : "read left to right");
        // The component's rows lead the grid; the separator and the linear
        // component below read as no row.
        std::vector<MicroRow> rows;
        MicroRow row;
        while (static_cast<int>(rows.size()) < piece.rows && readMicroRow(piece, static_cast<int>(rows.size()), reversed, row))
            rows.push_back(row);
        ASSERT_FALSE(rows.empty());
        const bool ccaThreeColumns = rows[0].left < 0;
        const int version = versionOf(rows, ccaThreeColumns);
        ASSERT_GE(version, 0) << rows.size() << " rows of " << rows[0].values.size() << " columns";
        if (c.version >= 0) {
            EXPECT_EQ(version, c.version);
        }
        EXPECT_EQ(symDefTable[version].rapOffset == CCA_RAP_OFFSET, c.option1 == 1);
        const SymbolVersion &v = symDefTable[version];
        phase1Ndx = version;

        vote(rows, v);
        EXPECT_EQ(correct(), std::optional<std::string>(c.expected));
        if (c.firstCodeword >= 0) {
            EXPECT_EQ(sym[0], c.firstCodeword);
        }
        EXPECT_EQ(ccaVersion, &symDefTable[version]);
        EXPECT_EQ(updf_format, v.rapOffset == CCA_RAP_OFFSET ? 0 : 1);

        const int n = v.rows * v.columns;
        for (const Damage &d : {twoErasedOneWrong(n), atCapacity(n, v.ecc)}) {
            vote(rows, v);
            for (int m : d.erased)
                emptyCell(v, m);
            for (int m : d.wrong)
                spoilCell(v, m);
            const int load = 2 * static_cast<int>(d.wrong.size()) + static_cast<int>(d.erased.size());
            SCOPED_TRACE(std::to_string(d.wrong.size()) + " wrong, " + std::to_string(d.erased.size()) + " erased");
            if (load <= v.ecc - 2)
                EXPECT_EQ(correct(), std::optional<std::string>(c.expected));
            else
                EXPECT_EQ(correct(), std::nullopt);
        }

        // One erasure short of E - 1 and one error: 2 + E - 3 > E - 2.
        vote(rows, v);
        for (int m = 0; m < v.ecc - 3; ++m)
            emptyCell(v, m);
        spoilCell(v, n - 1);
        EXPECT_EQ(correct(), std::nullopt);
    }
}

// MicroPDF417 data of a kind, long enough for zint to choose the version.
std::string microData(int kind, int length)
{
    std::string s;
    for (int i = 0; i < length; ++i) {
        if (kind == 0)
            s.push_back(static_cast<char>('A' + i % 26));
        else if (kind == 1)
            s.push_back(static_cast<char>('0' + (i * 7) % 10));
        else
            s.push_back(static_cast<char>(0x80 + (i * 13) % 0x80));
    }
    return s;
}

// Rows at the top of the grid laid out as MicroPDF417 or component rows.
int componentRows(const qmtest::Piece &piece)
{
    int rows = 0;
    while (rows < piece.rows && rowLayout(qmtest::rowElements(piece, rows).size()) != nullptr)
        ++rows;
    return rows;
}

void PrintTo(const MicroCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<MicroCase> microCases()
{
    std::vector<MicroCase> cases;
    const char *kinds[3] = {"Text", "Numeric", "Bytes"};
    for (int version = FIRST_MICRO_PDF_VERSION; version < SYMBOL_VERSIONS; ++version) {
        const SymbolVersion &v = symDefTable[version];
        const int kind = version % 3;
        // The shortest data for which zint chooses this version.
        for (int length = 1; length < 400; ++length) {
            MicroCase c{"", BARCODE_MICROPDF417, microData(kind, length), "", -1, v.columns, microData(kind, length),
                        version};
            try {
                const qmtest::Piece piece = encodeMicro(c);
                if (piece.rows != v.rows)
                    continue;
            } catch (const std::exception &) {
                continue;
            }
            c.name = std::string("MicroPdf417Version") + std::to_string(version) + kinds[kind];
            cases.push_back(c);
            break;
        }
    }
    const std::string ean13 = "331234567890";
    const std::string ean8 = "1234567";
    const std::string gs1128 = "[01]03312345678903";
    struct Composite {
        const char *name;
        int symbology;
        std::string primary;
        int mode;
        std::string data;
        std::string expected;
        int firstCodeword = -1;
    };
    const Composite composites[] = {
        {"Ean13CcaShort", BARCODE_EANX_CC, ean13, 1, "[21]A1", "21A1"},
        {"Ean13CcaLotAndSerial", BARCODE_EANX_CC, ean13, 1, "[10]ABC123[21]XYZ", std::string("10ABC123") + kFnc1 + "21XYZ"},
        {"Ean13CcaDateAndLot", BARCODE_EANX_CC, ean13, 1, "[17]251231[10]LOT5", "1725123110LOT5"},
        {"Ean13CcaLong", BARCODE_EANX_CC, ean13, 1, "[10]ABCDEFGHIJ[21]0123456789",
         std::string("10ABCDEFGHIJ") + kFnc1 + "210123456789"},
        // AI 90 in alphabetic mode followed by AI 8004 opens the bit field
        // with 1111111100: its first base-928 digit is 920, which is data.
        {"Ean13CcaAi90First920", BARCODE_EANX_CC, ean13, 1, "[90]24BXYZ[8004]0123456789012",
         std::string("9024BXYZ") + kFnc1 + "80040123456789012", 920},
        {"Ean8CcaShort", BARCODE_EANX_CC, ean8, 1, "[21]A1", "21A1"},
        {"Ean8CcaMedium", BARCODE_EANX_CC, ean8, 1, "[21]ABCDEFGHIJ12345", "21ABCDEFGHIJ12345"},
        {"Ean8CcaLong", BARCODE_EANX_CC, ean8, 1, "[21]ABCDEFGHIJKLMNOPQRST", "21ABCDEFGHIJKLMNOPQRST"},
        {"Gs1128CcaShort", BARCODE_GS1_128_CC, gs1128, 1, "[21]A1", "21A1"},
        {"Gs1128CcaLong", BARCODE_GS1_128_CC, gs1128, 1, "[10]ABCDEFGHIJKLMNOPQRST", "10ABCDEFGHIJKLMNOPQRST"},
        {"Ean13CcbShort", BARCODE_EANX_CC, ean13, 2, "[21]A1", "21A1"},
        {"Ean13CcbLotAndSerial", BARCODE_EANX_CC, ean13, 2, "[10]ABC123[21]XYZ", std::string("10ABC123") + kFnc1 + "21XYZ"},
        {"Ean13CcbLong", BARCODE_EANX_CC, ean13, 2, "[21]ABCDEFGHIJKLMNOPQR[10]abcdefghijklmnopqrst[240]0123456789abcdefghij",
         std::string("21ABCDEFGHIJKLMNOPQR") + kFnc1 + "10abcdefghijklmnopqrst" + kFnc1 + "2400123456789abcdefghij"},
        {"Ean8CcbMedium", BARCODE_EANX_CC, ean8, 2, "[21]ABCDEFGHIJ12345", "21ABCDEFGHIJ12345"},
        {"Gs1128CcbShort", BARCODE_GS1_128_CC, gs1128, 2, "[21]A1", "21A1"},
        {"Gs1128CcbLong", BARCODE_GS1_128_CC, gs1128, 2, "[10]ABCDEFGHIJKLMNOPQRST[21]0123456789012345678",
         std::string("10ABCDEFGHIJKLMNOPQRST") + kFnc1 + "210123456789012345678"},
    };
    for (const Composite &k : composites)
        cases.push_back({k.name, k.symbology, k.data, k.primary, k.mode, 0, k.expected, -1, k.firstCodeword});

    // Every CC-A version: UPC-E carries the 2-column ones, EAN-8 the
    // 3-column and EAN-13 the 4-column ones; the shortest serial number
    // (then lot) for which zint chooses the version.
    for (int version = 0; version < FIRST_MICRO_PDF_VERSION; ++version) {
        const SymbolVersion &v = symDefTable[version];
        const int symbology = v.columns == 2 ? BARCODE_UPCE_CC : BARCODE_EANX_CC;
        const std::string primary = v.columns == 2 ? "0123456" : v.columns == 3 ? ean8 : ean13;
        for (int length = 1; length <= 40; ++length) {
            std::string data = "[21]";
            std::string expected = "21";
            for (int i = 0; i < length; ++i) {
                if (i == 20) {
                    data += "[10]";
                    expected += std::string(1, kFnc1) + "10";
                }
                const char ch = i % 2 == 0 ? static_cast<char>('A' + i % 26) : static_cast<char>('0' + i % 10);
                data.push_back(ch);
                expected.push_back(ch);
            }
            MicroCase c{"CcaVersion" + std::to_string(version), symbology, data, primary, 1, 0, expected, version};
            try {
                const int rows = componentRows(encodeMicro(c));
                if (rows != v.rows)
                    continue;
            } catch (const std::exception &) {
                break;
            }
            cases.push_back(c);
            break;
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(ZintStacked, MicroGrid, ::testing::ValuesIn(microCases()),
                         [](const ::testing::TestParamInfo<MicroCase> &info) { return info.param.name; });

}  // namespace
