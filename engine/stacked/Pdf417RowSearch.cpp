#include "engine/stacked/Pdf417Decoder.h"

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/RowTilt.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417PatternChecks.h"
#include "engine/stacked/Pdf417Symbols.h"
#include "engine/stacked/StackedReportServices.h"

namespace {

// Lines a start or a stop pattern is seen on before its side gives the
// tilt. The lines are digitised between the levels of their middle third:
// a symbol of three rows a few degrees off crosses a line over a short
// stretch only, and shows its patterns whole on the few lines whose stretch
// reaches that middle.
constexpr int kMinTiltLines = 4;
// Row indicators carry 30 x (row div 3) + value: a codeword from 900 on
// names a row no symbol has.
constexpr int kIndicatorLimit = 900;
constexpr int kMaxLevel = 8;
constexpr int kMinRows = 3;

}  // namespace

int PDF417Decoder::SingleTDist(uint32_t a, uint32_t b, uint32_t width, uint32_t half)
{
    if (width == 0)
        return 0;
    return static_cast<int>(((a + b) * 17 + half) / width);
}

int PDF417Decoder::IsPDFMark(int i, uint32_t width)
{
    int t[8];
    for (int k = 1; k <= 7; ++k)
        t[k] = SingleTDist(load_buf[i + k - 1], load_buf[i + k], width, width / 2);
    const bool odd = (i & 1) != 0;
    const bool twos = t[2] == 2 && t[3] == 2 && t[4] == 2 && t[5] == 2 && t[6] == 2;
    int kind = 0;
    int matches = 0;
    if (odd && t[1] == 9 && twos) {
        kind = 1;
        ++matches;
    }
    if (odd && t[1] == 8 && t[2] == 2 && t[3] == 4 && t[4] == 4 && t[5] == 2 && t[6] == 2) {
        kind = 2;
        ++matches;
    }
    if (!odd && twos && t[7] == 9) {
        kind = 3;
        ++matches;
    }
    if (!odd && t[2] == 2 && t[3] == 2 && t[4] == 4 && t[5] == 4 && t[6] == 2 && t[7] == 8) {
        kind = 4;
        ++matches;
    }
    return matches == 1 ? kind : 0;
}

void PDF417Decoder::PDFFind(int line)
{
    const int n = data_len;
    if (the_image == nullptr || line < 0 || line >= MAX_STORED_LINES)
        return;
    clear_pdf_patterns(line);
    if (n < 16)
        return;
    the_image->left_mark[line] = -1;
    the_image->right_mark[line] = -1;
    uint32_t width = 0;
    for (int k = 1; k <= 8; ++k)
        width += load_buf[k];
    for (int i = 1; i <= n - 9; ++i) {
        if (i > 1)
            width = width - load_buf[i - 1] + load_buf[i + 7];
        const int kind = IsPDFMark(i, width);
        if (kind == 0)
            continue;
        set_start_indexes(line, i, kind);
        note_pdf_pattern(line, i, kind, CountPattern(line, i, kind));
    }
}

int PDF417Decoder::CountPattern(int line, int i, int kind)
{
    if (kind == 1 || kind == 3)
        ++startCount;
    else
        ++stopCount;
    // The row indicator's eight elements beside the pattern, read right to
    // left for kinds 3 and 4; one reaching outside the line's elements is
    // not read.
    const int indicator = kind == 1 || kind == 4 ? i + 8 : i - 8;
    const int reverse = kind >= 3 ? 1 : 0;
    int row = -1;
    if (indicator >= 0 && indicator + 7 < data_len) {
        const int value = DecodePDFCodeWord(load_buf + indicator, reverse);
        if (value != -1)
            row = ExtractRowIDInfo(line, kind, value);
    }
    const int camera = currentSystemSetup != nullptr ? currentSystemSetup->Camera() : 0;
    if (camera != 0 && compute_process != 0)
        add_edge_point(kind == 1 || kind == 3 ? 0 : 1, kind >= 3 ? 1 : 0, line, run_count[i]);
    return row;
}

int PDF417Decoder::ExtractRowIDInfo(int line, int kind, int value)
{
    const int cluster = value / 929;
    const int codeword = value % 929;
    if (cluster >= 3 || codeword >= kIndicatorLimit)
        return -1;
    const int row = 3 * (codeword / 30) + cluster;
    const int v = codeword % 30;
    if (kind == 1 || kind == 3) {
        if (the_image != nullptr)
            the_image->left_row[line] = row;
        static const int kLeftParam[3] = {ROW_GROUPS, LEVEL_AND_ROWS, DATA_COLUMNS};
        AddVYZ(kLeftParam[cluster], v);
    } else {
        if (the_image != nullptr)
            the_image->right_row[line] = row;
        AddVYZ(cluster, v);
    }
    return row;
}

void PDF417Decoder::AddVYZ(int param, int value)
{
    RowIndicatorVote *slots = rowIndicatorVotes[param];
    for (int k = 0; k < 3; ++k) {
        if (slots[k].value == value) {
            ++slots[k].count;
            return;
        }
    }
    int target;
    if (slots[0].count == 0) {
        target = 0;
    } else if (slots[1].count == 0) {
        target = 1;
    } else {
        const int first = slots[0].count > 32767 ? 32767 : slots[0].count;
        target = 0;
        int smallest = first;
        for (int k = 1; k < 3; ++k) {
            if (slots[k].count <= smallest) {
                smallest = slots[k].count;
                target = k;
            }
        }
    }
    slots[target].value = value;
    slots[target].count = 1;
}

int PDF417Decoder::PDFRowIDCalculation()
{
    int elected[3];
    for (int p = 0; p < 3; ++p) {
        int best = -1;
        for (int k = 0; k < 3; ++k) {
            if (rowIndicatorVotes[p][k].count > 0 &&
                (best == -1 || rowIndicatorVotes[p][k].count > rowIndicatorVotes[p][best].count))
                best = k;
        }
        if (best == -1 || rowIndicatorVotes[p][best].count < PDF_MIN_VOTES)
            return 0;
        elected[p] = rowIndicatorVotes[p][best].value;
    }
    // Misread indicators can elect what no valid symbol has: a level
    // beyond 8, fewer than 3 rows, or more codewords than a symbol holds
    // (or no more than its check codewords).
    const int level = elected[LEVEL_AND_ROWS] / 3;
    const int rows = 3 * elected[ROW_GROUPS] + elected[LEVEL_AND_ROWS] % 3 + 1;
    const int dataColumns = elected[DATA_COLUMNS] + 1;
    const int ecc = 1 << (level + 1);
    if (level > kMaxLevel || rows < kMinRows || rows > PDF_MAX_ROWS || dataColumns > PDF_MATRIX_COLUMNS - 2 ||
        rows * dataColumns > PDF_STREAM_LEN - 1 || rows * dataColumns <= ecc)
        return 0;
    numCols = dataColumns + 2;
    secLevel = level;
    eccCount = ecc;
    numRows = rows;
    for (int s = 0; s < PDF_CANDIDATES; ++s) {
        for (int r = 0; r < PDF_MAX_ROWS; ++r) {
            for (int c = 0; c < PDF_MATRIX_COLUMNS; ++c) {
                candidateValue[s][r][c] = -1;
                candidateWeight[s][r][c] = -1;
            }
        }
    }
    return 1;
}

void FindPDF(int line)
{
    if (pdfDecoder != nullptr)
        pdfDecoder->PDFFind(line);
}

int RunPDF()
{
    p_detected = pdfDecoder != nullptr ? static_cast<char>(pdfDecoder->PDFRowIDCalculation()) : 0;
    return p_detected;
}

int PDFPatternsSeen()
{
    return pdfDecoder != nullptr && (pdfDecoder->startCount >= kMinTiltLines || pdfDecoder->stopCount >= kMinTiltLines)
               ? 1
               : 0;
}
