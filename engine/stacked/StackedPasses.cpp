#include "engine/stacked/StackedPasses.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "SRP_Files/SRPExp.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/Keypad.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/report/ScanProfileDrawing.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MicroPdfCorrection.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/Pdf417PatternChecks.h"
#include "engine/stacked/Pdf417Symbols.h"
#include "engine/stacked/StackedLayoutFit.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/stacked/SymbolVersions.h"

int linear_start = -1;
int linear_end = -1;
int first = -1;
int last = -1;

void inituPDF()
{
    initSymTbls();
    MultiScanImage *store = the_image;
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        store->left_status[i] = 0;
        store->right_status[i] = 0;
        store->left_mark[i] = -1;
        store->right_mark[i] = -1;
        store->left_row[i] = -1;
        store->right_row[i] = -1;
    }
}

int pdf_height = 0;
int pdf_first_scan = 0;
int pdf_last_scan = 0;
int pdf_left_column = -1;
int pdf_right_column = -1;
int pdf_total_height = 0;
int matrix_rows = 0;
int matrix_cols = 0;
int truncated = 0;

namespace {

// Fraction of the symbol's height and width added around it for the
// camera's inspection zone.
constexpr double kZoneRows = 0.1;
constexpr double kZoneColumns = 0.25;

bool key_stop()
{
    return keypressed() != 0;
}

// The symbol's extent from the start and stop findings, when the row fit
// gave none.
void extent_from_findings(int &firstLine, int &lastLine)
{
    const MultiScanImage *store = the_image;
    if (scan_count <= 0 || store->left_mark[0] > 0) {
        firstLine = 0;
    } else {
        firstLine = scan_count;
        for (int j = truncated ? 1 : 0; j < scan_count; ++j) {
            if ((!truncated && store->right_mark[j] > 0) || store->left_mark[j] > 0) {
                firstLine = j;
                break;
            }
        }
    }
    lastLine = scan_count - 1;
    while (lastLine >= 0 && store->left_mark[lastLine] <= 0 && (truncated || store->right_mark[lastLine] <= 0))
        --lastLine;
}

// The patterns of every stored line; false when the verification was
// cancelled before or as a line started.
bool find_pdf_lines()
{
    if (cancel_requested())
        return false;
    for (int i = 0; i < scan_count; ++i) {
        if (key_stop())
            abort_verification = 1;
        if (search_cancelled())
            return false;
        curscan = i;
        setup_scan_from_stored(i);
        FindPDF(i);
    }
    return true;
}

}  // namespace

void image_pdf_decode()
{
    p_detected = 0;
    InitPDF();
    if (find_pdf_lines()) {
        keep_one_pdf_symbol();
        RunPDF();
        return;
    }
    // A cancelled search detects nothing, so nothing is graded after it;
    // and the decode of an earlier search over the lines, whose grading the
    // lines stored again for this one were to replace, is no decode.
    p_decoded = 0;
}

int image_pdf_ansi(int line)
{
    const MultiScanImage *store = the_image;
    new_ansi_scan();
    // The row is graded with the PDF417 hooks: its quiet zones are those
    // measured next to its patterns.
    current_symbology = SYMBOLOGY_PDF417;
    symbologies[SYMBOLOGY_PDF417].decodability = simple_decodability;
    const int l = store->left_mark[line];
    const int r = store->right_mark[line];
    int rangeStart = -1;
    int rangeEnd = -1;
    if (l > 0) {
        rangeStart = pattern_element(l);
        rangeEnd = rangeStart + 7;
        pdf_ansi(line, rangeStart, load_buf, pattern_kind(l, false), pattern_reversed(l));
    }
    if (r > 0) {
        const int h = pattern_element(r);
        if (rangeStart == -1 || h < rangeStart)
            rangeStart = h;
        if (rangeEnd == -1 || rangeEnd + 7 < h)
            rangeEnd = h + 7;
        pdf_ansi(line, h, load_buf, pattern_kind(r, true), pattern_reversed(r));
    }
    const int decoded = truncated ? (l > 0 ? 1 : 0) : (l > 0 && r > 0 ? 1 : 0);
    if (rangeStart == -1)
        return decoded;
    const int bwg = show_profile_bwg();
    init_analog_parts();
    analog_part1(rangeStart, rangeEnd);
    scan_max_voltage = Rmax_voltage;
    scan_min_voltage = Rmin_voltage;
    // The row's left bound: the first element of a pattern the line
    // crosses right to left, the element before one it crosses forward.
    const int lead = pattern_reversed(r) ? r : (l > 0 && !pattern_reversed(l)) ? l : r > 0 ? r : l;
    qmglobal_left = load_buf + pattern_element(lead) - (pattern_reversed(lead) ? 0 : 1);
    qmglobal_right = load_buf + (rangeEnd + 1 < data_len ? rangeEnd + 1 : data_len - 1);
    bound_len = static_cast<int16_t>(rangeEnd - rangeStart + 1);
    grade_ansi(1);
    set_profile_bwg(bwg);
    overall_2d_scan_grade(decoded);
    return decoded;
}

namespace {

// A new profile in the store for the line just graded, with its scan grade
// and its nine parameters as whole grades. Modulation and defects are still
// in sample levels until the averaging: they go in as percent of the scan's
// range.
void record_scan_profile(const ANSI_Profile &p, int symbology)
{
    if (AddNewSRPToCurrVector() == nullptr)
        return;
    const bool continuous = currentSystemSetup->UseContinuousGrading() != 0;
    const auto whole = [continuous](int letter, int cgrade) { return continuous ? (cgrade + 5) / 10 : letter; };
    SetCurrentSRPScanGrade(0, 0, whole(p.scan_grade, p.scan_cgrade));
    const struct {
        int32_t value;
        int grade;
    } params[] = {
        {p.edge_value, whole(p.edge_grade, p.edge_cgrade)},
        {p.rmin_value, whole(p.rmin_grade, p.rmin_cgrade)},
        {p.sc_percent, whole(p.sc_grade, p.sc_cgrade)},
        {p.ecmin_percent, whole(p.ecmin_grade, p.ecmin_cgrade)},
        {p.mod_value, whole(p.mod_grade, p.mod_cgrade)},
        {p.defects_value, whole(p.defects_grade, p.defects_cgrade)},
        {p.sc_raw, whole(p.decode_grade, p.decode_cgrade)},
        {p.decodability_percent, whole(p.decodability_grade, p.decodability_cgrade)},
        {p.qz_size, whole(p.qz_grade, p.qz_cgrade)},
    };
    const int range = scan_max_voltage - scan_min_voltage;
    for (int k = 1; k <= 9; ++k) {
        int value = params[k - 1].value;
        if (k == 5 || k == 6)
            value = range < 1 ? 0 : value * 100 / range;
        SetCurrentSRPScanGrade(k, value, params[k - 1].grade);
    }
    if (symbology == SYMBOLOGY_RSS14 || symbology == SYMBOLOGY_RSSL || symbology == SYMBOLOGY_RSSE)
        SetCurrentSRPScanGrade(9, -1, -1);
}

}  // namespace

int image_pdf_verify()
{
    ANSI_Accum *a = this_accum;
    MultiScanImage *store = the_image;
    VerifyPDF();
    matrix_rows = GetPDFRowCount();
    matrix_cols = GetPDFColCount();
    composite_region_start = 0;
    composite_region_end = 0;
    if (a == nullptr || store == nullptr)
        return 0;

    int type = 4;
    if (scan_count <= 0) {
        truncated = 1;
    } else {
        int nL = 0;
        int nR = 0;
        for (int j = 0; j < scan_count; ++j) {
            if (store->left_row[j] >= matrix_rows)
                store->left_row[j] = -1;
            if (store->right_row[j] >= matrix_rows)
                store->right_row[j] = -1;
            nL += store->left_mark[j] > 0 ? 1 : 0;
            nR += store->right_mark[j] > 0 ? 1 : 0;
        }
        type = nL < nR ? 5 : 4;
        truncated = nR <= nL / 8 + 3 ? 1 : 0;
    }
    int firstLine = -1;
    int lastLine = -1;
    int height = 0;
    SymbolVersion *const version = ccaVersion;
    ccaVersion = &updf_versionInfo;
    find_cca_layout(&firstLine, &lastLine, &height, type);
    ccaVersion = version;
    if (firstLine == -1)
        extent_from_findings(firstLine, lastLine);
    const bool camera = currentSystemSetup->Camera() != 0;
    pdf_total_height = lastLine - firstLine > 2
                           ? static_cast<int>(currentSystemSetup->MilFactor() / 520.0 * (lastLine - firstLine - 2))
                           : 0;

    // Evenly spaced lines; a span hardly larger than the lines asked for
    // still steps one line at a time.
    int n = this_area != nullptr ? num_steps() : 1;
    int span = lastLine - firstLine;
    int step = 1;
    int due = firstLine;
    if (span < n) {
        n = span + 1;
    } else {
        span -= 1;
        if (n > span)
            n = span;
        step = n > 0 ? span / (n + 1) : 1;
        if (step < 1)
            step = 1;
        due = firstLine + step + 1;
    }
    a->symbol_top = -1;
    a->symbol_bottom = -1;
    a->symbol_left = -1;
    a->symbol_right = -1;
    st_y = FIRST_SCAN_ROW;
    // The driver may grade the symbol again on lines stored anew, discarding
    // the first grading: the store keeps the profiles of the last one only.
    ClearCurrAreaSRP();
    int leftColumn = -1;
    int rightColumn = -1;
    int graded = 0;
    for (int j = firstLine < 0 ? 0 : firstLine; j <= lastLine && j < scan_count; ++j) {
        if (key_stop())
            break;
        curscan = j;
        if (a->first_line_1 == -1)
            a->first_line_1 = scanStart + j;
        a->last_line_1 = scanStart + j;
        if (a->symbol_top == -1)
            a->symbol_top = j;
        a->symbol_bottom = j;
        if (j != due || graded >= n)
            continue;
        setup_scan_from_stored(j);
        set_this_ANSI(a);
        a->samples_per_pixel = store->line_samples_per_pixel[j];
        init_2dscan_qz();
        image_pdf_ansi(j);
        ANSI_Profile *p = this_profile;
        if (p != nullptr && qmglobal_left != nullptr && qmglobal_right != nullptr) {
            p->stacked_info[0] = static_cast<int32_t>(qmglobal_left - load_buf);
            p->stacked_info[1] = static_cast<int32_t>(qmglobal_right - qmglobal_left + 1);
        }
        if (graded == 0)
            set_current_first();
        if (graded == n - 1)
            set_current_last();
        if (p != nullptr)
            record_scan_profile(*p, a->symbology);
        add_ansi_results();
        if (camera) {
            const int l = pattern_element(store->left_mark[j]);
            const int r = pattern_element(store->right_mark[j]);
            const int lo = l >= 0 && (r < 0 || l < r) ? l : r;
            const int hi = r > lo ? r : l;
            if (lo >= 0) {
                const int lc = element_column(lo, 1);
                const int rc = element_column(hi + 7 < data_len ? hi + 7 : data_len - 1, 1);
                if (leftColumn == -1 || lc < leftColumn)
                    leftColumn = lc;
                if (rc > rightColumn)
                    rightColumn = rc;
            }
        }
        ++graded;
        due = j + step;
    }
    a->symbology = SYMBOLOGY_PDF417;
    pdf_height = height;
    pdf_last_scan = lastLine;
    pdf_first_scan = firstLine;
    pdf_left_column = leftColumn;
    pdf_right_column = rightColumn;
    if (a->symbol_top == -1)
        return 0;
    a->symbol_top += scanStart;
    a->symbol_bottom += scanStart;
    if (!camera || leftColumn == -1)
        return 0;

    return widen_symbol_box(a, leftColumn, rightColumn, kZoneRows) ? 0 : currentSystemSetup->Camera();
}

bool widen_symbol_box(ANSI_Accum *a, int leftColumn, int rightColumn, double rowShare)
{
    const int aperture = static_cast<int>(CalcApertureDiam(static_cast<short>(qm.aperture)));
    bool clamped = false;
    const int d = static_cast<int>((a->symbol_bottom - a->symbol_top) * rowShare);
    a->symbol_top -= d;
    a->symbol_bottom += d;
    if (a->symbol_top < 0) {
        a->symbol_top = aperture;
        clamped = true;
    }
    if (a->symbol_bottom > imageHeight) {
        a->symbol_bottom = imageHeight - aperture;
        clamped = true;
    }
    const int w = static_cast<int>((rightColumn - leftColumn) * kZoneColumns);
    a->symbol_left = leftColumn - w;
    a->symbol_right = rightColumn + w;
    if (a->symbol_left < 0) {
        a->symbol_left = aperture;
        clamped = true;
    }
    if (a->symbol_right > imageWidth) {
        a->symbol_right = imageWidth - aperture;
        clamped = true;
    }
    return clamped;
}

bool GetIsCCC()
{
    return pdfDecoder != nullptr && pdfDecoder->GetIsCCC() != 0;
}

int Get_PDF_Last_Scan()
{
    return pdf_last_scan;
}

int Get_PDF_Height()
{
    return pdf_height;
}

namespace {

// The report's error list of the decoded PDF417: the erasures, then the
// codewords the correction changed that were not erased, each as its data
// codeword index minus one, the form the codeword dumps look positions up
// in. The decoder numbers positions from the stream's end and lists every
// changed codeword after the erasures, erased ones again.
int *pdf417_report_error_list()
{
    static int list[PDF_ERASURE_LIST_LEN];
    if (pdfDecoder == nullptr)
        return nullptr;
    const PDF417Decoder &d = *pdfDecoder;
    const int length = d.numRows * (d.numCols - 2);
    const int erasures = d.erasureCount < PDF_ERASURE_LIST_LEN ? d.erasureCount : PDF_ERASURE_LIST_LEN;
    int end = d.erasureCount + d.correctionCount;
    if (end > PDF_ERASURE_LIST_LEN)
        end = PDF_ERASURE_LIST_LEN;
    const int errors = d.correctionCount - d.erasureCount;
    int n = 0;
    for (int i = 0; i < erasures; ++i)
        list[n++] = length - d.erasureList[i] - 1;
    for (int i = erasures; i < end && n < erasures + errors; ++i) {
        bool erased = false;
        for (int j = 0; j < erasures && !erased; ++j)
            erased = d.erasureList[j] == d.erasureList[i];
        if (!erased)
            list[n++] = length - d.erasureList[i] - 1;
    }
    return list;
}

// A CC-C component's bytes are the composite's compressed bit field, which
// the accumulator keeps decoded as it keeps a CC-A's or CC-B's; its leading
// codewords go into the component's codeword list, where the component tests
// look for the 920 after the length descriptor. False when the field does
// not decode: the bytes that carry it are no data of the composite.
bool decode_ccc_field(char *text)
{
    if (!dcdCCBytes(GetPDFDataBuffer(), GetPDFDataBufferLength(), text))
        return false;
    std::fill(cwbuff, cwbuff + SYM_LEN, 0);
    const int kept = std::min(static_cast<int>(pdfDecoder->streamLength), SYM_LEN);
    std::copy(pdfDecoder->cwStream, pdfDecoder->cwStream + kept, cwbuff);
    return true;
}

}  // namespace

void copy_pdf417_results()
{
    ANSI_Accum *a = this_accum;
    numrows = GetPDFRowCount();
    numcols = GetPDFColCount() - 2;
    num_codewords = GetPDFCodewordCount();
    seclevel = GetPDFSecLevel();
    total_ecc = GetPDFEccCWCount();
    num_errors = GetPDFErrorCount();
    num_erasures = GetPDFErasureCount();
    codewords = pdfDecoder != nullptr ? pdfDecoder->codewordMatrix : nullptr;
    errindexes = pdf417_report_error_list();
    macroPDFControlBlock = GetPDFHasControlBlock();
    segmentIndex = GetPDFSegmentIndex();
    fileID = GetPDFFileID();
    char field[ANSI_DATA_LEN] = {};
    if (p_decoded && GetIsCCC() && !decode_ccc_field(field))
        p_decoded = 0;
    if (p_decoded) {
        const bool ccc = GetIsCCC();
        const void *data = ccc ? static_cast<const void *>(field) : GetPDFDataBuffer();
        const int length = ccc ? static_cast<int>(strnlen(field, sizeof field - 1)) : GetPDFDataBufferLength();
        p_chars = length;
        if (a != nullptr) {
            const int kept = length < ANSI_DATA_LEN - 1 ? length : ANSI_DATA_LEN - 1;
            std::memcpy(a->average_profile.decoded_data, data, static_cast<size_t>(kept));
            a->average_profile.decoded_data[kept] = '\0';
            a->average_profile.char_count = length;
        }
        final_matrix_grades();
        const int e = total_ecc;
        if (e > 0) {
            const int spare = e - num_erasures - 2 * num_errors;
            uec_percent = (e / 2 + (spare > 0 ? spare : 0) * 100) / e;
        } else {
            uec_percent = seclevel < 1 ? 100 : 0;
        }
    } else {
        static const char kUndecoded[] = "PDF not Completely Decoded";
        p_chars = static_cast<int>(sizeof kUndecoded - 1);
        if (a != nullptr) {
            std::snprintf(a->average_profile.decoded_data, sizeof a->average_profile.decoded_data, "%s", kUndecoded);
            a->average_profile.char_count = p_chars;
        }
        uec_percent = 0;
    }
}

void InitVerifyCws(int *codewords, int rows, int columns)
{
    doVerifyCws = 1;
    doCwYield = 1;
    init_reference_matrix(codewords, rows, columns);
    init_grade_codeword();
    InitRowIndicatorsGrade();
}

