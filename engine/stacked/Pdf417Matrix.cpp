/*
 * Builds a PDF417 symbol's codeword matrix from the stored scan lines and then grades it.
 * PDFDecodeRows walks each stored line from its recorded start or stop pattern through DecodeRow,
 * which reads codewords column by column. PutRowIntoMatrix then places them by row: it either
 * votes for them through PDFVoteCodeWord, weighted by GetCWWeight, or, in grading mode, grades
 * those that match the assembled matrix. AssembleCWStream elects each cell, runs the error
 * correction and fills codewordMatrix. EvaluateGeneralCharacteristics makes a second, grading pass
 * that compares against that matrix, so VerifyPDF calls them in that order. The free functions
 * read the global decoder's results and give zero, -1 or null when there is none.
 */
#include "engine/stacked/Pdf417Decoder.h"

#include <cstdlib>
#include <utility>

#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417PatternChecks.h"
#include "engine/stacked/ReedSolomon929.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"

namespace {

// Element k's closing edge along the line, taken as the running sum in run_count, so edge(i + 7) -
// edge(i - 1) is the width of elements i to i + 7.
int edge(int k)
{
    return static_cast<int>(run_count[k]);
}

}  // namespace

// Adds weight to a cell's vote for value. The first slot that holds value, or is still empty (-1),
// takes the vote; with neither, the last slot is overwritten and its vote is lost. Example: with
// slots {12:3, 40:1, empty}, a vote of 15 for 40 makes 40:16, and a vote for 7 fills the third
// slot.
void PDF417Decoder::PDFVoteCodeWord(int value, int weight, int row, int column)
{
    if (row < 0 || row >= PDF_MAX_ROWS || column < 0 || column >= PDF_MATRIX_COLUMNS)
        return;
    int slot = PDF_CANDIDATES - 1;
    for (int s = 0; s < PDF_CANDIDATES; ++s) {
        if (candidateValue[s][row][column] == value || candidateValue[s][row][column] == -1) {
            slot = s;
            break;
        }
    }
    // A matching value adds to its weight; an empty or evicted slot starts again at this weight.
    if (candidateValue[slot][row][column] == value && candidateWeight[slot][row][column] > 0) {
        candidateWeight[slot][row][column] += weight;
    } else {
        candidateValue[slot][row][column] = value;
        candidateWeight[slot][row][column] = weight;
    }
}

// Weighs a codeword by the neighbours read in its own cluster: both sides give 15, one gives 3,
// neither gives 1. The row's first and last columns count their outer side as agreeing, and unread
// neighbours (-1) never agree.
int PDF417Decoder::GetCWWeight(int column, const int *codewords, const int *clusters, int columns)
{
    (void)codewords;
    const int own = clusters[column];
    const int left = column == 0 ? 1 : (clusters[column - 1] != -1 && clusters[column - 1] == own ? 1 : 0);
    const int right =
        column == columns - 1 ? 1 : (clusters[column + 1] != -1 && clusters[column + 1] == own ? 1 : 0);
    const int agreeing = left + right;
    return agreeing == 2 ? 15 : agreeing == 1 ? 3 : 1;
}

void PDF417Decoder::PutRowIntoMatrix(int *codewords, int *clusters, int *positions, bool grading)
{
    const int columns = numCols;
    // Adjacent codewords read in different clusters are both erased, so any cluster change that
    // remains lies across at least one unread column.
    for (int c = 1; c < columns; ++c) {
        if (clusters[c] != -1 && clusters[c - 1] != -1 && clusters[c] != clusters[c - 1]) {
            codewords[c] = -1;
            codewords[c - 1] = -1;
        }
    }
    int offsets[PDF_MATRIX_COLUMNS];
    int ref = -1;
    int off = 0;
    // offsets[c] is column c's row relative to the first codeword read. Each cluster change is one
    // row: +1 when the cluster advances by one modulo 3, otherwise -1. Example: clusters
    // 0,0,-,1,1,-,0 give offsets 0,0,0,1,1,1,0.
    for (int c = 0; c < columns; ++c) {
        if (codewords[c] != -1) {
            const int k = clusters[c];
            if (ref == -1)
                ref = k;
            else if (k != ref) {
                off += (k - ref + 3) % 3 == 1 ? 1 : -1;
                ref = k;
            }
        }
        offsets[c] = off;
    }
    if (ref == -1)
        return;
    // The row an indicator codeword names is 3 x (value div 30) + cluster, as the search reads it.
    // Example: codeword 64 in cluster 1 names row 3 x 2 + 1 = 7.
    const auto rowOf = [&](int c) { return 3 * (codewords[c] / 30) + clusters[c]; };
    const bool left = codewords[0] != -1;
    const bool right = codewords[columns - 1] != -1;
    int base;
    // When both indicators are read they must agree with the rows crossed between them, or the
    // line is dropped. With one indicator, the other columns' rows follow from their offsets; with
    // none, the line cannot be placed.
    if (left && right) {
        if (rowOf(columns - 1) - rowOf(0) != off)
            return;
        base = rowOf(0);
    } else if (left) {
        base = rowOf(0);
    } else if (right) {
        base = rowOf(columns - 1) - offsets[columns - 1];
    } else {
        return;
    }
    for (int c = 0; c < columns; ++c) {
        if (codewords[c] == -1)
            continue;
        const int row = base + offsets[c];
        // Misread indicators can name rows the symbol does not have.
        if (row < 0 || row >= numRows)
            continue;
        // Voting pass: every placed codeword votes, weighted by how its neighbours' clusters
        // agree.
        if (!grading) {
            PDFVoteCodeWord(codewords[c], GetCWWeight(c, codewords, clusters, columns), row, c);
            continue;
        }
        // Grading pass: only codewords equal to the assembled matrix are graded. Each records
        // which data column was graded, how far the line strayed from its first codeword's row,
        // and whether it reached the first or last row.
        const int cell = row * columns + c;
        if (codewordMatrix[cell] == -1 || codewordMatrix[cell] != codewords[c])
            continue;
        GradeCodeword(row, c, positions[c]);
        if (c >= 1 && c <= columns - 2)
            columnGraded[c] = 1;
        if (std::abs(offsets[c]) > maxRowCrossing)
            maxRowCrossing = std::abs(offsets[c]);
        if (row == 0 || row == numRows - 1)
            touchesOuterRow = 1;
    }
}

// Reads up to numCols codewords starting at element first and moving step (+1 or -1) elements at a
// time. width, the width of the neighbouring pattern, is the first codeword-width estimate. Column
// 0 is the codeword next to the pattern.
void PDF417Decoder::DecodeRow(int first, uint32_t width, int step, int orientation, bool grading)
{
    int codewords[PDF_MATRIX_COLUMNS];
    int clusters[PDF_MATRIX_COLUMNS];
    int positions[PDF_MATRIX_COLUMNS];
    for (int c = 0; c < PDF_MATRIX_COLUMNS; ++c) {
        codewords[c] = -1;
        clusters[c] = -1;
        positions[c] = 0;
    }
    const int n = data_len;
    int i = first;
    if (i < 0 || i > n - 9 || n < 9)
        return;
    // The edge where the next codeword begins in reading order: its left
    // edge read forward, its right edge read backward.
    const auto lead = [&](int k) { return step > 0 ? edge(k - 1) : edge(k + 7); };
    // x is where the next codeword is expected to begin along the line.
    int x = lead(i);
    int w = static_cast<int>(width);
    for (int c = 0; c < numCols; ++c) {
        const int v = DecodePDFCodeWord(load_buf + i, orientation != 1 ? 1 : 0);
        // An unreadable codeword leaves its column at -1, and x moves on by the last width. i
        // moves in pairs of elements, so bars stay bars, to the element whose leading edge lies
        // nearest x. The read ends once x nears either end of the line.
        if (v == -1) {
            x += step * w;
            if (x < edge(2) || x > edge(n - 3))
                break;
            while (i + 2 * step >= 0 && i + 2 * step <= n - 9 &&
                   std::abs(lead(i + 2 * step) - x) < std::abs(lead(i) - x))
                i += 2 * step;
            continue;
        }
        // A decoded value packs cluster x 929 + codeword, and this codeword's own width becomes
        // the estimate for the next one.
        positions[c] = i;
        clusters[c] = v / 929;
        codewords[c] = v % 929;
        w = edge(i + 7) - edge(i - 1);
        x = lead(i) + step * w;
        i += 8 * step;
        // A codeword reaching past the line's elements is not read.
        if (i < 0 || i > n - 9)
            break;
    }
    // Reading from a stop gives the columns right to left, so they are reversed; a read that ended
    // early leaves the leftmost columns at -1.
    if (orientation != step) {
        for (int a = 0, b = numCols - 1; a < b; ++a, --b) {
            std::swap(codewords[a], codewords[b]);
            std::swap(clusters[a], clusters[b]);
            std::swap(positions[a], positions[b]);
        }
    }
    PutRowIntoMatrix(codewords, clusters, positions, grading);
}

// Decodes every stored line from each side's recorded pattern. With grading, it also decides for
// each line whether its graded codewords, row crossing and the line itself count in the totals.
void PDF417Decoder::PDFDecodeRows(bool grading)
{
    MultiScanImage *store = the_image;
    if (store == nullptr)
        return;
    for (int j = 0; j < scan_count && j < MAX_STORED_LINES; ++j) {
        curscan = j;
        setup_scan_from_stored(j);
        touchesOuterRow = 0;
        for (int c = 0; c < PDF_MATRIX_COLUMNS; ++c)
            columnGraded[c] = 0;
        maxRowCrossing = 0;
        bool decodedSide = false;
        // A status is the pattern kind that set_start_indexes recorded (0 for none), and a mark is
        // the element index, with 1000 added when read right to left.
        const int sides[2][2] = {{store->left_status[j], store->left_mark[j]},
                                 {store->right_status[j], store->right_mark[j]}};
        for (const auto &side : sides) {
            const int kind = side[0];
            if (kind == 0 || side[1] == -1)
                continue;
            const int q = pattern_element(side[1]);
            // The pattern's first element needs an element before it to give its opening edge.
            if (q < 1 || q + 7 >= data_len)
                continue;
            // The pattern spans 17 modules, as a codeword does, so its width seeds the codeword
            // estimate.
            const uint32_t w = run_count[q + 7] - run_count[q - 1];
            // A forward start reads the codewords after it; a reversed start reads backward and
            // reversed. A forward stop reads backward; a reversed stop reads forward but reversed.
            switch (kind) {
            case 1: DecodeRow(q + 8, w, 1, 1, grading); break;
            case 3: DecodeRow(q - 8, w, -1, -1, grading); break;
            case 2: DecodeRow(q - 8, w, -1, 1, grading); break;
            case 4: DecodeRow(q + 8, w, 1, -1, grading); break;
            default: continue;
            }
            decodedSide = true;
        }
        if (!grading)
            continue;
        int graded = 0;
        for (int c = 1; c <= numCols - 2; ++c)
            graded += columnGraded[c];
        const int l = store->left_row[j];
        const int r = store->right_row[j];
        // An unread row (-1) counts as inner. A decoded line with inner indicators counts only if
        // its grades stayed off the outer rows and it read an indicator; any other line counts
        // when both of its sides had a pattern.
        const bool inner = l != 0 && l != numRows - 1 && r != 0 && r != numRows - 1;
        bool counts;
        if (decodedSide && inner)
            counts = touchesOuterRow == 0 && (l != -1 || r != -1);
        else
            counts = store->left_status[j] != 0 && store->right_status[j] != 0;
        if (counts) {
            ++qualScans;
            rowCrossing += maxRowCrossing;
            validDecCws += graded;
        }
    }
}

// Votes all lines, elects each cell, corrects the data columns and fills codewordMatrix; returns
// dcdecc's result.
int PDF417Decoder::AssembleCWStream()
{
    PDFDecodeRows(false);
    for (int r = 0; r < numRows; ++r) {
        for (int c = 0; c < numCols; ++c) {
            int winner = -1;
            int best = 0;
            // The highest weight wins, and the earlier slot wins a tie. Slots fill in order, so
            // the first empty one ends the list, and a cell with no votes stays -1.
            for (int s = 0; s < PDF_CANDIDATES && candidateValue[s][r][c] != -1; ++s) {
                if (candidateWeight[s][r][c] > best) {
                    best = candidateWeight[s][r][c];
                    winner = candidateValue[s][r][c];
                }
            }
            votedMatrix[r][c] = winner;
        }
    }
    cwCount = 0;
    erasureCount = 0;
    correctionCount = 0;
    const int dataColumns = numCols - 2;
    const int length = numRows * dataColumns;
    for (int r = 0; r < numRows; ++r) {
        for (int c = 1; c <= dataColumns; ++c) {
            const int v = votedMatrix[r][c];
            rawStream[cwCount] = v;
            // Erasures are numbered from the stream's end. Example: with 3 rows of 2 data columns
            // (length 6), a missing codeword at index 4 is entered as 2.
            if (v == -1)
                erasureList[erasureCount++] = length - cwCount;
            ++cwCount;
        }
    }
    // The stream as read stays in rawStream so that cwStream can be compared with it after
    // correction.
    for (int k = 0; k < cwCount; ++k)
        cwStream[k] = rawStream[k];
    int errata = 0;
    const int result = dcdecc(cwStream, cwCount, eccCount, erasureList, erasureCount, &errata);
    // When correction fails, the erasures alone count as corrections.
    correctionCount = result ? errata : erasureCount;
    int k = 0;
    for (int r = 0; r < numRows; ++r) {
        // Indicator columns take the vote as it is; only data columns pass through correction.
        codewordMatrix[r * numCols] = votedMatrix[r][0];
        codewordMatrix[r * numCols + numCols - 1] = votedMatrix[r][numCols - 1];
        for (int c = 1; c <= dataColumns; ++c)
            codewordMatrix[r * numCols + c] = cwStream[k++];
    }
    // Codewords that differ after correction are listed after the erasures, in the same numbering,
    // while erasureCount still counts only the erasures.
    int listed = erasureCount;
    for (int m = 0; m < cwCount && listed < PDF_ERASURE_LIST_LEN; ++m)
        if (cwStream[m] != rawStream[m])
            erasureList[listed++] = length - m;
    isCCC = 0;
    streamLength = length;
    return result;
}

// Runs the grading pass. Few stops beside the starts mark the symbol truncated: with 40 starts the
// limit is 40/8 + 3 = 8. Per-cell grades are cleared up to the grade matrix's size, with defect
// starting at 100.
void PDF417Decoder::EvaluateGeneralCharacteristics()
{
    isTruncated = stopCount <= (startCount >> 3) + 3 ? 1 : 0;
    ref_cols = numCols - 2;
    ref_rows = numRows;
    qualScans = 0;
    validDecCws = 0;
    rowCrossing = 0;
    total_ecc = eccCount;
    for (int cell = 0; cell < numRows * numCols && cell < GRADE_MATRIX_CELLS; ++cell) {
        matrix_hits[cell] = 0;
        matrix_contrast[cell] = 0;
        matrix_modulation[cell] = 0;
        matrix_defect[cell] = 100;
        matrix_decodability[cell] = 0;
    }
    // A codeword's width is no start or stop pattern's: the traditional
    // width statistics stay with the patterns.
    doing_matrix_grading = 1;
    PDFDecodeRows(true);
    doing_matrix_grading = 0;
}

// The stages run in the order they need: grading compares its reads with the matrix that
// AssembleCWStream leaves.
void VerifyPDF()
{
    if (pdfDecoder == nullptr) {
        p_decoded = 0;
        return;
    }
    p_decoded = static_cast<char>(pdfDecoder->AssembleCWStream());
    pdfDecoder->PDFHighLevelDecode();
    pdfDecoder->EvaluateGeneralCharacteristics();
}

int GetPDFCodewordCount() { return pdfDecoder != nullptr ? pdfDecoder->GetCWCount() : 0; }
int GetIsTruncated() { return pdfDecoder != nullptr ? pdfDecoder->GetIsTruncated() : 0; }
const unsigned char *GetPDFDataBuffer() { return pdfDecoder != nullptr ? pdfDecoder->GetDataBuffer() : nullptr; }
int GetPDFDataBufferLength() { return pdfDecoder != nullptr ? pdfDecoder->GetDataBufferLength() : 0; }
const int32_t *GetPDFCWBuffer() { return pdfDecoder != nullptr ? pdfDecoder->GetCWBuffer() : nullptr; }
int GetPDFRowCount() { return pdfDecoder != nullptr ? pdfDecoder->GetNumRows() : 0; }
int GetPDFColCount() { return pdfDecoder != nullptr ? pdfDecoder->GetNumCols() : 0; }
int GetPDFSecLevel() { return pdfDecoder != nullptr ? pdfDecoder->GetSecLevel() : 0; }
int GetPDFEccCWCount() { return pdfDecoder != nullptr ? pdfDecoder->GetEccCWCount() : 0; }
int GetPDFErasureCount() { return pdfDecoder != nullptr ? pdfDecoder->GetErasureCount() : 0; }
const int32_t *GetPDFErasureList() { return pdfDecoder != nullptr ? pdfDecoder->GetErasureList() : nullptr; }
int GetPDFErrorCount()
{
    // Subtracts the erasures from the decoder's error count.
    return pdfDecoder != nullptr ? pdfDecoder->GetErrorCount() - pdfDecoder->GetErasureCount() : 0;
}
int GetPDFHasControlBlock() { return pdfDecoder != nullptr ? pdfDecoder->GetHasControlBlock() : 0; }
const char *GetPDFSegmentIndex() { return pdfDecoder != nullptr ? pdfDecoder->GetSegmentIndex() : nullptr; }
const char *GetPDFFileID() { return pdfDecoder != nullptr ? pdfDecoder->GetFileID() : nullptr; }

namespace {

// The codeword in column `column` of row `row` of the assembled matrix, -1
// outside it.
int matrix_codeword(const PDF417Decoder &d, int row, int column)
{
    // Checking the cell against the array's own size means any index outside it reads -1.
    constexpr int kCells = static_cast<int>(sizeof d.codewordMatrix / sizeof d.codewordMatrix[0]);
    const int cell = row * d.numCols + column;
    return row >= 0 && row < d.numRows && cell >= 0 && cell < kCells ? d.codewordMatrix[cell] : -1;
}

}  // namespace

int PDF417Decoder::GetLeftIndicator(int row) const
{
    return matrix_codeword(*this, row, 0);
}

int PDF417Decoder::GetRightIndicator(int row) const
{
    return matrix_codeword(*this, row, numCols - 1);
}

int GetPDFLeftIndicator(int row) { return pdfDecoder != nullptr ? pdfDecoder->GetLeftIndicator(row) : -1; }
int GetPDFRightIndicator(int row) { return pdfDecoder != nullptr ? pdfDecoder->GetRightIndicator(row) : -1; }
