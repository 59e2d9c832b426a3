// The PDF417 and MicroPDF417 helpers that the flows keep beside their own,
// on symbols drawn by libzint and decoded in process: the row indicators of
// the assembled matrix, the older pattern and width checks on the stored
// lines, the grading of the codewords against a reference matrix of the
// decoded data, and the row records of a MicroPDF417 line.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanMemory.h"
#include "engine/report/GuiResults.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/Pdf417PatternChecks.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/stacked/SymbolVersions.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/StackedReference.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"

namespace {

constexpr double kPixelsPerModule = 4.0;

// "ABCDEFGHIJKLMNOP" in 3 data columns at error correction level 1: text
// compaction pairs the letters into 8 codewords (A B = 0 x 30 + 1 = 1, C D =
// 63, ... O P = 14 x 30 + 15 = 435); with the length descriptor and 4 check
// codewords that is 13, so 5 rows of 3 hold them, 2 pads 900 among them and
// the descriptor 11.
const std::string kData = "ABCDEFGHIJKLMNOP";
constexpr int kRows = 5;
constexpr int kDataColumns = 3;
constexpr int kLevel = 1;
const std::vector<int> kDataCodewords = {11, 1, 63, 125, 187, 249, 311, 373, 435, 900, 900};

// Row indicators of ISO/IEC 15438: 30 x (row div 3) plus, by the row's
// cluster, (rows - 1) div 3, 3 x level + (rows - 1) mod 3 or columns - 1 on
// the left, and columns - 1, (rows - 1) div 3 or 3 x level + (rows - 1)
// mod 3 on the right. 5 rows, 3 columns, level 1: 1, 4, 2 and 2, 1, 4.
int left_indicator(int row)
{
    const int values[3] = {(kRows - 1) / 3, 3 * kLevel + (kRows - 1) % 3, kDataColumns - 1};
    return 30 * (row / 3) + values[row % 3];
}

int right_indicator(int row)
{
    const int values[3] = {kDataColumns - 1, (kRows - 1) / 3, 3 * kLevel + (kRows - 1) % 3};
    return 30 * (row / 3) + values[row % 3];
}

// A stored line that crosses one row left to right with its start and stop
// patterns and every codeword between them: the start's 8 elements, the
// left indicator's 8, the data codewords' 8 each and the right indicator's
// 8 lie between the start at `start` and the stop.
struct Crossing {
    int line;
    int row;
    int start;
};

std::vector<Crossing> whole_row_crossings()
{
    std::vector<Crossing> lines;
    const MultiScanImage &s = *the_image;
    for (int j = 0; j < scan_count; ++j) {
        if (s.left_status[j] == 1 && s.right_status[j] == 2 && s.left_row[j] == s.right_row[j] &&
            s.left_row[j] >= 0 && s.right_mark[j] == s.left_mark[j] + 8 * (kDataColumns + 3))
            lines.push_back({j, s.left_row[j], s.left_mark[j]});
    }
    return lines;
}

void make_current(int line)
{
    curscan = line;
    setup_scan_from_stored(line);
}

uint32_t width_of(int first, int count)
{
    uint32_t w = 0;
    for (int k = first; k < first + count; ++k)
        w += load_buf[k];
    return w;
}

// The matrix's row indicators, from the standard.
void check_row_indicators()
{
    for (int r = 0; r < kRows; ++r) {
        EXPECT_EQ(GetPDFLeftIndicator(r), left_indicator(r)) << "row " << r;
        EXPECT_EQ(GetPDFRightIndicator(r), right_indicator(r)) << "row " << r;
        EXPECT_EQ(pdfDecoder->GetLeftIndicator(r), left_indicator(r));
        EXPECT_EQ(pdfDecoder->GetRightIndicator(r), right_indicator(r));
    }
    for (int r : {-1, kRows}) {
        EXPECT_EQ(GetPDFLeftIndicator(r), -1) << "row " << r;
        EXPECT_EQ(GetPDFRightIndicator(r), -1) << "row " << r;
    }
}

// The decoder's results, each the same through the record's accessor and
// through the wrapper: 5 rows of 3 data columns hold 15 codewords, 4 of them
// check codewords at level 1; the clean symbol needed no correction and has
// no Macro PDF417 control block.
void check_result_accessors()
{
    const PDF417Decoder &d = *pdfDecoder;
    EXPECT_EQ(d.GetCWCount(), kRows * kDataColumns);
    EXPECT_EQ(GetPDFCodewordCount(), d.GetCWCount());
    EXPECT_EQ(GetPDFDataBuffer(), d.GetDataBuffer());
    EXPECT_EQ(GetPDFDataBufferLength(), d.GetDataBufferLength());
    EXPECT_EQ(d.GetDataBufferLength(), static_cast<int>(kData.size()));
    EXPECT_EQ(GetPDFCWBuffer(), d.GetCWBuffer());
    EXPECT_EQ(d.GetCWBuffer()[kDataColumns + 2 + 1], kDataCodewords[kDataColumns]);
    EXPECT_EQ(d.GetNumRows(), kRows);
    EXPECT_EQ(GetPDFRowCount(), d.GetNumRows());
    EXPECT_EQ(d.GetNumCols(), kDataColumns + 2);
    EXPECT_EQ(GetPDFColCount(), d.GetNumCols());
    EXPECT_EQ(d.GetSecLevel(), kLevel);
    EXPECT_EQ(GetPDFSecLevel(), d.GetSecLevel());
    EXPECT_EQ(d.GetEccCWCount(), 4);
    EXPECT_EQ(GetPDFEccCWCount(), d.GetEccCWCount());
    EXPECT_EQ(d.GetErasureCount(), 0);
    EXPECT_EQ(GetPDFErasureCount(), d.GetErasureCount());
    EXPECT_EQ(GetPDFErasureList(), d.GetErasureList());
    EXPECT_EQ(d.GetErrorCount(), 0);
    EXPECT_EQ(GetPDFErrorCount(), d.GetErrorCount() - d.GetErasureCount());
    EXPECT_EQ(d.GetHasControlBlock(), 0);
    EXPECT_EQ(GetPDFHasControlBlock(), d.GetHasControlBlock());
    EXPECT_EQ(GetPDFSegmentIndex(), d.GetSegmentIndex());
    EXPECT_EQ(GetPDFFileID(), d.GetFileID());
    // A whole symbol with its stop patterns, and no composite's CC-C.
    EXPECT_EQ(d.GetIsTruncated(), 0);
    EXPECT_EQ(GetIsTruncated(), d.GetIsTruncated());
    EXPECT_EQ(d.GetIsCCC(), 0);
    EXPECT_EQ(GetIsCCC(), d.GetIsCCC() != 0);
}

// On a line of each row: the start and stop patterns tested as patterns, a
// codeword as none; the first data codeword's seven edge-to-similar-edge
// values turned into the module counts of zint's grid; the start and the
// left indicator both 17 modules wide, the right indicator 17 against the
// stop's 18.
void check_pattern_checks(const std::vector<Crossing> &lines, const qmtest::Piece &piece)
{
    std::vector<bool> seen(kRows, false);
    for (const Crossing &c : lines) {
        if (seen[c.row])
            continue;
        seen[c.row] = true;
        SCOPED_TRACE(testing::Message() << "line " << c.line << " row " << c.row);
        make_current(c.line);
        const int stop = c.start + 8 * (kDataColumns + 3);
        EXPECT_EQ(is_pdf_mark(c.start, width_of(c.start, 8)), 1);
        EXPECT_EQ(is_pdf_mark(stop, width_of(stop, 8)), 2);
        EXPECT_EQ(is_pdf_mark(c.start + 8, width_of(c.start + 8, 8)), 0);

        const int first = c.start + 16;
        const std::vector<int> modules = qmtest::rowElements(piece, c.row);
        uint32_t t[7];
        for (int k = 0; k < 7; ++k)
            t[k] = load_buf[first + k] + load_buf[first + k + 1];
        ASSERT_EQ(normtseq(t, width_of(first, 8)), 1);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(t[k], static_cast<uint32_t>(modules[16 + k] + modules[17 + k])) << "t" << k + 1;

        EXPECT_EQ(ratio_present(load_buf + c.start, 8, 8, 1, 1), 1);
        EXPECT_EQ(ratio_present(load_buf + c.start, 8, 8, 2, 1), 0);
        EXPECT_EQ(ratio_present(load_buf + stop - 8, 8, 9, 18, 17), 1);
    }
    EXPECT_EQ(seen, std::vector<bool>(kRows, true));

    // The writer of the findings: what the search wrote for the start, then
    // each kind in its fields; kinds without a pattern change nothing.
    MultiScanImage &s = *the_image;
    const int j = lines.front().line;
    const int saved[4] = {s.left_mark[j], s.left_status[j], s.right_mark[j], s.right_status[j]};
    set_start_indexes(j, lines.front().start, 1);
    EXPECT_EQ(s.left_mark[j], saved[0]);
    EXPECT_EQ(s.left_status[j], 1);
    // Each mark read back gives the element and kind written.
    const struct {
        int element;
        int kind;
        int mark;
    } written[] = {{40, 3, 1040}, {41, 4, 1041}, {42, 2, 42}, {43, 1, 43}};
    for (const auto &w : written) {
        SCOPED_TRACE(testing::Message() << "kind " << w.kind);
        set_start_indexes(j, w.element, w.kind);
        const bool stop = w.kind == 2 || w.kind == 4;
        const int mark = stop ? s.right_mark[j] : s.left_mark[j];
        EXPECT_EQ(mark, w.mark);
        EXPECT_EQ(stop ? s.right_status[j] : s.left_status[j], w.kind);
        EXPECT_EQ(pattern_element(mark), w.element);
        EXPECT_EQ(pattern_reversed(mark), w.kind > 2);
        EXPECT_EQ(pattern_kind(mark, stop), w.kind);
    }
    set_start_indexes(j, 40, 3);
    set_start_indexes(j, 7, 0);
    set_start_indexes(j, 7, 5);
    EXPECT_EQ(s.left_mark[j], 1040);
    EXPECT_EQ(s.right_mark[j], 42);
    s.left_mark[j] = saved[0];
    s.left_status[j] = saved[1];
    s.right_mark[j] = saved[2];
    s.right_status[j] = saved[3];
}

// The data codewords read on every whole-row line graded against the
// decoded ones: each cell hit once a line, every read codeword counted and
// matched for the yield, none in a neighbouring row. A clean symbol drawn
// at 4 px a module grades A (ISO/IEC 15416: decodability at least 62 %,
// defects at most 15 %) in every cell. A codeword of another row, or any
// codeword before the symbol decoded, is not graded.
void check_reference_grading(const std::vector<Crossing> &lines)
{
    std::vector<int> reference;
    for (int r = 0; r < kRows; ++r)
        for (int c = 1; c <= kDataColumns; ++c)
            reference.push_back(pdfDecoder->codewordMatrix[r * (kDataColumns + 2) + c]);
    std::vector<int> expected = kDataCodewords;
    for (int check : qmtest::gf929CheckCodewords(kDataCodewords, 4))
        expected.push_back(check);
    ASSERT_EQ(reference, expected);

    doing_matrix_grading = 0;
    setup_reference_matrix(reference.data(), kRows, kDataColumns);
    EXPECT_EQ(doing_matrix_grading, 1);
    EXPECT_EQ(ref_rows, kRows);
    EXPECT_EQ(ref_cols, kDataColumns);
    for (int cell = 0; cell < kRows * kDataColumns; ++cell) {
        EXPECT_EQ(matrix_hits[cell], 0);
        EXPECT_EQ(matrix_defect[cell], 100);
        EXPECT_EQ(matrix_decodability[cell], 0);
    }
    init_grade_codeword();

    std::vector<int> linesOfRow(kRows, 0);
    int read = 0;
    for (const Crossing &l : lines) {
        make_current(l.line);
        ++linesOfRow[l.row];
        for (int c = 0; c < kDataColumns; ++c) {
            const int element = l.start + 16 + 8 * c;
            const int value = PDF417Decoder::DecodePDFCodeWord(load_buf + element, 0);
            ASSERT_EQ(value / 929, l.row % 3) << "line " << l.line << " column " << c;
            vfy_grade_codeword(value, l.row, c, element, 0);
            grade_codeword_yield(value, l.row, c + 1);
            ++read;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        ASSERT_GT(linesOfRow[r], 0) << "row " << r;
        for (int c = 0; c < kDataColumns; ++c) {
            const int cell = r * kDataColumns + c;
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(matrix_hits[cell], linesOfRow[r]);
            EXPECT_EQ(param_letter_grade(GRADE_PARAM_DECODABILITY, matrix_decodability[cell]), 'A')
                << int(matrix_decodability[cell]);
            EXPECT_EQ(param_letter_grade(GRADE_PARAM_DEFECTS, matrix_defect[cell]), 'A') << int(matrix_defect[cell]);
        }
    }
    EXPECT_EQ(validDecCws, read);
    EXPECT_EQ(matchCodewords, read);
    EXPECT_EQ(rowCrossing, 0);

    // A row's first codeword taken for a neighbouring row's: no hit there,
    // one row crossing.
    const Crossing &l = lines.front();
    make_current(l.line);
    const int hits = matrix_hits[l.row * kDataColumns];
    const int element = l.start + 16;
    const int value = PDF417Decoder::DecodePDFCodeWord(load_buf + element, 0);
    const int other = l.row == 0 ? 1 : l.row - 1;
    vfy_grade_codeword(value, other, 0, element, 0);
    EXPECT_EQ(matrix_hits[other * kDataColumns], linesOfRow[other]);
    grade_codeword_yield(value, other, 1);
    EXPECT_EQ(rowCrossing, 1);
    p_decoded = 0;
    vfy_grade_codeword(value, l.row, 0, element, 0);
    EXPECT_EQ(matrix_hits[l.row * kDataColumns], hits);
    p_decoded = 1;
}

// While the symbol counts as detected but not decoded, the indicators read
// on a line are graded into their row: the value each carries (its codeword
// mod 30) and a letter; rows not read stay 'G'. A decoded symbol grades
// none.
void check_indicator_grading(const std::vector<Crossing> &lines)
{
    InitRowIndicatorsGrade();
    const Crossing &l = lines.front();
    make_current(l.line);
    const int left = l.start + 8;
    const int right = l.start + 8 * (kDataColumns + 2);
    const int leftValue = PDF417Decoder::DecodePDFCodeWord(load_buf + left, 0);
    const int rightValue = PDF417Decoder::DecodePDFCodeWord(load_buf + right, 0);
    vfy_grade_row_indicators(leftValue, l.row, left, 0, 1);
    EXPECT_EQ(leftIndicatorGrade[l.row], 'G');

    p_decoded = 0;
    vfy_grade_row_indicators(leftValue, l.row, left, 0, 1);
    vfy_grade_row_indicators(rightValue, l.row, right, 0, 0);
    p_decoded = 1;
    EXPECT_EQ(leftIndicator[l.row], left_indicator(l.row) % 30);
    EXPECT_EQ(rightIndicator[l.row], right_indicator(l.row) % 30);
    for (const signed char grade : {leftIndicatorGrade[l.row], rightIndicatorGrade[l.row]})
        EXPECT_NE(std::string("ABCDF").find(static_cast<char>(grade)), std::string::npos) << int(grade);
    EXPECT_EQ(param_letter_grade(GRADE_PARAM_DECODABILITY, leftIndicatorDecGrade[l.row]), 'A');
    for (int r = 0; r < kRows; ++r) {
        if (r == l.row)
            continue;
        EXPECT_EQ(leftIndicatorGrade[r], 'G') << r;
        EXPECT_EQ(rightIndicatorGrade[r], 'G') << r;
    }
}

TEST(Pdf417KeptHelpers, OnADecodedPdf417)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        const qmtest::SymbolSpec spec = qmtest::pdf417Spec(kData, kLevel, kDataColumns);
        const qmtest::Frame frame = qmtest::goldenFrame(spec, kPixelsPerModule);
        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
            c.SetContextPdfEnter(1);
            c.SetContextImageAperture(2108);
        }));
        ASSERT_EQ(p_decoded, 1);
        ASSERT_EQ(std::string(reinterpret_cast<const char *>(GetPDFDataBuffer()), GetPDFDataBufferLength()), kData);
        ASSERT_EQ(GetPDFRowCount(), kRows);
        ASSERT_EQ(GetPDFColCount(), kDataColumns + 2);

        // The engine image as the frame gave it, column x of row y.
        bmp->SetActiveImage(0);
        for (const auto &p : {std::pair<int, int>{frame.width / 2, frame.height / 2}, {500, 470}, {470, 500}})
            EXPECT_EQ(GetPixelValue(p.first, p.second), frame.at(p.first, p.second)) << p.first << ", " << p.second;
        EXPECT_EQ(GetPixelValue(frame.width, 0), 0u);

        const std::vector<Crossing> lines = whole_row_crossings();
        ASSERT_FALSE(lines.empty());
        check_row_indicators();
        check_result_accessors();
        check_pattern_checks(lines, qmtest::encodeSymbol(spec).pieces[0]);
        check_reference_grading(lines);
        check_indicator_grading(lines);
    });
}

// A 4-column MicroPDF417 row read by the line decoder: its record holds a
// centre RAP, the left RAP's number moved on by the version's RAP offset
// (the numbers cycle through 1 .. 52); a centre that was never seen, skipped
// or has no place in the layout is no valid centre. set_rowInfoPtr points
// the row at the line's first record.
TEST(Pdf417KeptHelpers, RowRecordsOfADecodedMicroPdf417)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        const qmtest::Frame frame = qmtest::goldenFrame(qmtest::microPdf417Spec(letters, 4), kPixelsPerModule);
        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &s) {
            s.SetContextUpdfEnter(1);
            s.SetContextImageAperture(2108);
        }));
        ASSERT_EQ(cca_updf_decoded, 1);
        ASSERT_NE(qm.primary_accum, nullptr);
        ASSERT_STREQ(qm.primary_accum->average_profile.decoded_data, letters.c_str());
        ASSERT_NE(ccaVersion, nullptr);
        ASSERT_EQ(ccaVersion->columns, 4);

        char text[64];
        RowRecord row{};
        bool found = false;
        for (int j = 0; j < scan_count && !found; ++j) {
            make_current(j);
            dcdU2D(run_count, data_len, text);
            if (rowInfo != nullptr && CheckValidLeftRAP(*rowInfo) == 1 && CheckValidRightRAP(*rowInfo) == 1) {
                row = *rowInfo;
                found = true;
            }
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(CheckValidCenterRAP(row), 1);
        EXPECT_EQ(CheckValidCws(row), 1);
        EXPECT_EQ(row.centreRap, wrap_rap(row.leftRap + ccaVersion->rapOffset));
        for (const int centre : {-1, -2, -3}) {
            RowRecord r = row;
            r.centreRap = centre;
            EXPECT_EQ(CheckValidCenterRAP(r), 0) << centre;
        }

        rowInfo = nullptr;
        EXPECT_EQ(set_rowInfoPtr(7), 7);
        EXPECT_EQ(rowInfo, &rowData[0]);
    });
}

}  // namespace
