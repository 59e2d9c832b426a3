/*
 * Grades each codeword of a PDF417-family symbol into a matrix with one cell per reference
 * codeword. init_reference_matrix or setup_reference_matrix must come first; it loads the expected
 * codewords and resets the cells. The per-line calls then measure decodability, contrast, defects
 * and modulation and keep each cell's best value across lines. In parallel, the yield counters
 * tally decoded, matching and row-crossing codewords. final_matrix_grades then turns the cells
 * into letters with a modified unused-error-correction rule and computes the yield grade. The text
 * functions format those results into the shared display_string.
 */
#include "engine/stacked/CodewordGrading.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedLayoutFit.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/stacked/StackedScanGrading.h"
#include "engine/stacked/SymbolVersions.h"

// This counts the lines that graded each cell. A zero marks a cell as ungraded, which the grading
// and text functions treat as F or print as "*".
int matrix_hits[GRADE_MATRIX_CELLS];
signed char matrix_decodability[GRADE_MATRIX_CELLS];
signed char matrix_defect[GRADE_MATRIX_CELLS];
signed char matrix_contrast[GRADE_MATRIX_CELLS];
signed char matrix_modulation[GRADE_MATRIX_CELLS];
// These counts are indexed by grade number, 0 for F up to 4 for A, and are filled by modified_uec.
int decodability_grade_counts[6];
int modulation_grade_counts[6];
int defect_grade_counts[6];
int contrast_grade_counts[6];
char matrix_decodability_grade = 'F';
char matrix_modulation_grade = 'F';
char matrix_defect_grade = 'F';
char matrix_contrast_grade = 'F';
char codewordYieldGrade = 'F';
int codewordYieldPercent = 0;
// ref_rows and ref_cols give the reference matrix's size in data codewords. The cell of row r,
// column c is r * ref_cols + c.
int ref_rows = 0;
int ref_cols = 0;
// qualScans counts row scans that qualified for yield. validDecCws counts the valid codewords read
// in them. rowCrossing counts codewords that matched a neighbouring row. Together they form
// CodewordYieldGrade's ratio.
int qualScans = 0;
int validDecCws = 0;
int rowCrossing = 0;
int matchCodewords = 0;
int reference_matrix[GRADE_MATRIX_CELLS];
int rowDetection[GRADE_MATRIX_ROWS];
signed char leftIndicator[GRADE_MATRIX_ROWS];
signed char rightIndicator[GRADE_MATRIX_ROWS];
// A row holds 'G' until vfy_grade_row_indicators first grades it; after that it holds a letter.
signed char leftIndicatorGrade[GRADE_MATRIX_ROWS];
signed char rightIndicatorGrade[GRADE_MATRIX_ROWS];
signed char leftIndicatorDecGrade[GRADE_MATRIX_ROWS];
signed char leftIndicatorDefGrade[GRADE_MATRIX_ROWS];
signed char leftIndicatorModGrade[GRADE_MATRIX_ROWS];
signed char leftIndicatorScGrade[GRADE_MATRIX_ROWS];
signed char rightIndicatorDecGrade[GRADE_MATRIX_ROWS];
signed char rightIndicatorDefGrade[GRADE_MATRIX_ROWS];
signed char rightIndicatorModGrade[GRADE_MATRIX_ROWS];
signed char rightIndicatorScGrade[GRADE_MATRIX_ROWS];
int matrix_text_param = GRADE_PARAM_DECODABILITY;
// These are the UEC cut-offs for A, B, C and D, as percentages of total_ecc.
signed char uec_cuttoffs[5] = {62, 50, 37, 25, 0};

namespace {

const signed char kRegularCuttoffs[4] = {62, 50, 37, 25};
// Data cells printed on one line of a wide matrix.
constexpr int kCellsPerLine = 9;

const char *report_phrase(int index, const char *fallback)
{
    return inputReportStrings != nullptr && inputReportStrings[index] != nullptr ? inputReportStrings[index]
                                                                                 : fallback;
}

// Under continuous grading the stored value is scaled by 10 before conversion; otherwise the
// letter comes straight from the parameter's table. Either way the result is 0 for F up to 4 for
// A.
int cell_number(signed char value, int param)
{
    const char letter = currentSystemSetup->UseContinuousGrading() != 0
                            ? cgrade_to_letter(value_to_cgrade(param, value * 10))
                            : param_letter_grade(param, value);
    return letter_grade_to_number(letter);
}

int graded_number(const signed char *cells, int cell, int param)
{
    return matrix_hits[cell] != 0 ? cell_number(cells[cell], param) : 0;
}

int max_int(int a, int b)
{
    return a > b ? a : b;
}

int min_int(int a, int b)
{
    return a < b ? a : b;
}

signed char percent_byte(int v)
{
    // The value is clamped to 0..127 so it fits a signed char cell.
    return static_cast<signed char>(v > 127 ? 127 : v < 0 ? 0 : v);
}

// Used for the parameters where higher is better; keep_lower covers defects, where lower is
// better.
void keep_higher(signed char &cell, int v)
{
    if (v > cell)
        cell = percent_byte(v);
}

void keep_lower(signed char &cell, int v)
{
    if (v < cell)
        cell = percent_byte(v);
}

// Contrast, defects and modulation of the codeword whose first element is
// `element`; contrast and defects only against calibrated levels that span
// a range.
struct CodewordMeasures {
    bool calibrated;
    int contrast;
    int defect;
    int modulation;
};

// The reflectance extremes for the modulation come from the codeword's own
// elements, or with overLine from the line's data extent.
CodewordMeasures measure_codeword(int element, bool overLine)
{
    // The extremes must be set before the calibration and the fresh scan, because analog_part2
    // then measures the codeword's eight elements against them.
    init_analog_parts();
    if (overLine)
        adjust_rmaxrmin();
    else
        analog_part1(element, element + 8);
    set_ansi_calibration(currentSystemSetup->V0(), currentSystemSetup->V1());
    new_ansi_scan();
    analog_part2(element, element + 8);

    CodewordMeasures m{};
    const int range = full_white - full_black;
    m.calibrated = range > 0;
    if (m.calibrated) {
        // The contrast is a rounded percentage of the calibrated range: extremes 180 and 40 over a
        // range of 200 give (14000 + 100) / 200 = 70.
        m.contrast = ((scan_max_voltage - scan_min_voltage) * 100 + range / 2) / range;
        m.defect = (scan_max_defect * 100 + range / 2) / range;
    }
    const int spread = Rmax_voltage - Rmin_voltage;
    // Modulation is the minimum edge contrast as a rounded percentage of the reflectance spread:
    // an edge of 60 over a spread of 120 gives (60 + 6000) / 120 = 50.
    const int numerator = spread / 2 + scan_min_edge_contrast * 100;
    m.modulation = spread != 0 ? numerator / spread : numerator;
    return m;
}

// The codeword just measured by its decodability (sim_char_decodability),
// its first element at `element`, graded into the cell: each cell keeps the
// best of its lines.
void grade_cell(int cell, int element)
{
    // The hit count rises even when no value improves, so that the cell counts as graded.
    ++matrix_hits[cell];
    keep_higher(matrix_decodability[cell], sim_char_decodability);
    const CodewordMeasures m = measure_codeword(element, false);
    if (m.calibrated) {
        keep_higher(matrix_contrast[cell], m.contrast);
        keep_lower(matrix_defect[cell], m.defect);
    }
    keep_higher(matrix_modulation[cell], m.modulation);
}

// Eight elements from `element` lie on the current line.
bool codeword_on_line(int element)
{
    // Element 0 is never a codeword start, and all eight elements must fit both the element buffer
    // and the line's data.
    return element >= 1 && element + 8 < MAX_ELEMENTS && element + 8 <= data_len;
}

// Data column c (from 0) of a row lies in the reference matrix.
bool in_reference(int row, int c)
{
    // The bound on GRADE_MATRIX_CELLS keeps a large reference size from indexing past the arrays.
    return row >= 0 && row < ref_rows && c >= 0 && c < ref_cols && row * ref_cols + c < GRADE_MATRIX_CELLS;
}

// The reference codeword there, -1 outside the matrix.
int reference_at(int row, int c)
{
    return in_reference(row, c) ? reference_matrix[row * ref_cols + c] : -1;
}

// The codewords of a row record by data column, with their element indexes:
// one column slot 1; two slots 1 and 4; three slots 2, 3, 4; four 1 .. 4.
struct RowSlots {
    int32_t value[4];
    int32_t element[4];
};

RowSlots row_slots(const RowRecord &r, int columns)
{
    const int32_t values[4] = {r.slot1, r.slot2, r.slot3, r.slot4};
    const int32_t elements[4] = {r.slot1Element, r.slot2Element, r.slot3Element, r.slot4Element};
    // A row's column c maps to kSlots[columns - 1][c]. For two columns, that gives slot1 and
    // slot4. Callers keep columns in 1..4 because the table has only four rows.
    static const int kSlots[4][4] = {{0, -1, -1, -1}, {0, 3, -1, -1}, {1, 2, 3, -1}, {0, 1, 2, 3}};
    RowSlots s{{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    for (int c = 0; c < columns && c < 4; ++c) {
        const int slot = kSlots[columns - 1][c];
        s.value[c] = values[slot];
        s.element[c] = elements[slot];
    }
    return s;
}

}  // namespace

int letter_grade_to_number(char letter)
{
    // 'A' through 'D' map to 4 through 1 ('E' minus the letter), and 'F' maps to 0. 'E' - n turns
    // a number back into a letter.
    return letter == 'F' ? 0 : 69 - letter;
}

void init_grade_codeword()
{
    for (int i = 0; i < MAX_STORED_LINES; ++i) {
        data_start_pdf[i] = -1;
        data_end[i] = -1;
    }
}

void InitRowIndicatorsGrade()
{
    // 'G' marks each row as not yet graded by vfy_grade_row_indicators.
    std::memset(leftIndicatorGrade, 'G', sizeof leftIndicatorGrade);
    std::memset(rightIndicatorGrade, 'G', sizeof rightIndicatorGrade);
    for (signed char *a : {leftIndicator, rightIndicator, leftIndicatorDecGrade, leftIndicatorDefGrade,
                           leftIndicatorModGrade, leftIndicatorScGrade, rightIndicatorDecGrade, rightIndicatorDefGrade,
                           rightIndicatorModGrade, rightIndicatorScGrade})
        std::memset(a, 0, GRADE_MATRIX_ROWS);
}

void PDF417Decoder::GradeCodeword(int row, int column, int element)
{
    const int cell = row * numCols + column;
    // An out-of-matrix cell, or a codeword too near either end of the element buffer, is skipped
    // without being graded.
    if (cell < 0 || cell >= GRADE_MATRIX_CELLS || element < 1 || element + 8 >= MAX_ELEMENTS)
        return;
    // An even starting element is passed as reversed.
    pdf_mark_decodability(0, element, load_buf, 0, (element & 1) == 0);
    grade_cell(cell, element);
}

void init_reference_matrix(const int *codewords, int rows, int columns)
{
    ref_rows = rows;
    ref_cols = columns;
    matchCodewords = 0;
    validDecCws = 0;
    qualScans = 0;
    rowCrossing = 0;
    for (int r = 0; r < rows && r < GRADE_MATRIX_ROWS; ++r)
        rowDetection[r] = 0;
    for (int *counts : {decodability_grade_counts, modulation_grade_counts, defect_grade_counts, contrast_grade_counts})
        std::memset(counts, 0, 6 * sizeof *counts);
    for (int cell = 0; cell < rows * columns && cell < GRADE_MATRIX_CELLS; ++cell) {
        // With no codewords, every reference is -1, which no value % 929 can equal, so nothing is
        // graded.
        reference_matrix[cell] = codewords != nullptr ? codewords[cell] : -1;
        // A cell no line graded is never taken for one that was.
        matrix_hits[cell] = 0;
        matrix_contrast[cell] = 0;
        matrix_modulation[cell] = 0;
        matrix_decodability[cell] = 0;
        // Defects start at the worst value, 100, because keep_lower only ever lowers them; the
        // other parameters start at 0 and are only raised.
        matrix_defect[cell] = 100;
    }
}

void gradeParamsCws(const RowRecord &record, int row, int columns, int rows)
{
    // Rows outside the symbol, column counts the slot table cannot map, and rows that would
    // overrun the cell arrays are all ignored.
    if (row < 0 || row >= rows || columns < 1 || columns > 4 || (row + 1) * columns > GRADE_MATRIX_CELLS)
        return;
    const RowSlots slots = row_slots(record, columns);
    for (int c = 0; c < columns; ++c) {
        const int32_t value = slots.value[c];
        const int cell = row * columns + c;
        // Only the value modulo 929 is compared with the reference, and only a matching codeword
        // is graded.
        if (!valid_field(value) || value % 929 != reference_matrix[cell])
            continue;
        // One is added to the slot's element index so it names the codeword's first element.
        const int element = slots.element[c] + 1;
        if (element < 1 || element + 8 >= MAX_ELEMENTS || element + 8 > data_len)
            continue;
        pdf_mark_decodability(0, element, load_buf, 0, 0);
        const uint16_t decodability = sim_char_decodability;
        grade_cell(cell, element);
        // The reflectance pass starts a fresh scan measure: the codeword's
        // decodability is the line's afterwards.
        sim_scan_decodability = decodability;
    }
}

void SetUpCwYieldParams(const RowRecord &record, int row, int columns)
{
    if (columns < 1 || columns > 4)
        return;
    const RowSlots slots = row_slots(record, columns);
    for (int c = 0; c < columns; ++c)
        grade_codeword_yield(slots.value[c], row, c + 1);
}

void verify_row_codewords(const RowRecord &record)
{
    if (doVerifyCws == 0 || ccaVersion == nullptr)
        return;
    const SymbolVersion &v = *ccaVersion;
    // The RAP numbers name the row whichever way up the symbol lies; a
    // 3-column CC-A has no left RAP column.
    const bool leftColumn = !(v.rapOffset == CCA_RAP_OFFSET && v.columns == 3);
    const bool hasLeft = leftColumn && valid_field(record.leftRap);
    const bool hasRight = valid_field(record.rightRap);
    int row;
    if (hasLeft)
        row = GetRowFromRap(record.leftRap, 0);
    else if (hasRight)
        row = GetRowFromRap(record.rightRap, v.columns >= 3 ? 2 : 1);
    else
        return;
    // A misread RAP names a row outside the symbol: it grades and counts
    // nothing.
    if (row < 0 || row >= v.rows || row >= ref_rows)
        return;
    gradeParamsCws(record, row, v.columns, v.rows);
    if (doCwYield == 0)
        return;
    const RowSlots slots = row_slots(record, v.columns);
    bool anyCodeword = false;
    for (int c = 0; c < v.columns; ++c)
        anyCodeword = anyCodeword || valid_field(slots.value[c]);
    // A scan counts toward yield in two cases: an inner row with at least one codeword, or any
    // row, first or last included, whose RAPs were both read.
    const bool inner = row != 0 && row != v.rows - 1;
    if ((inner && anyCodeword) || (hasLeft && hasRight)) {
        ++rowDetection[row];
        ++qualScans;
        SetUpCwYieldParams(record, row, v.columns);
    }
}

void set_special_uec_cuttoffs()
{
    // A nonzero special cut-off replaces all four grade cut-offs with one value. modified_uec
    // restores the regular ones when it finishes.
    const int special = currentSystemSetup->SpecialUecCuttoff();
    if (special == 0)
        return;
    for (int k = 0; k < 4; ++k)
        uec_cuttoffs[k] = static_cast<signed char>(special);
}

void set_regular_uec_cuttoffs()
{
    for (int k = 0; k < 4; ++k)
        uec_cuttoffs[k] = kRegularCuttoffs[k];
}

// spare is the error correction left over. With total_ecc 10, a spare of 5 gives 500, which misses
// 620 but reaches 500, so the grade is 3 (B). A negative spare grades F.
int uec_grade(int spare)
{
    if (spare < 0)
        return 0;
    for (int level = 0; level < 4; ++level)
        if (100 * spare >= total_ecc * uec_cuttoffs[level])
            return 4 - level;
    return 0;
}

char modified_uec(const signed char *cells, int param, int *counts)
{
    set_special_uec_cuttoffs();
    for (int k = 0; k < 6; ++k)
        counts[k] = 0;
    if (p_detected) {
        // When the symbol was detected, each row of cells also holds its two row indicators, in
        // the first and last columns. A data cell's grade is capped by the best indicator grade of
        // its own row and the rows next to it.
        const int columns = ref_cols + 2;
        int indicator[GRADE_MATRIX_ROWS];
        for (int r = 0; r < ref_rows && r < GRADE_MATRIX_ROWS; ++r)
            indicator[r] = max_int(graded_number(cells, r * columns, param),
                                   graded_number(cells, r * columns + columns - 1, param));
        for (int r = 0; r < ref_rows && r < GRADE_MATRIX_ROWS; ++r) {
            int cap = indicator[r];
            if (r > 0)
                cap = max_int(cap, indicator[r - 1]);
            if (r + 1 < ref_rows)
                cap = max_int(cap, indicator[r + 1]);
            for (int c = 1; c <= ref_cols; ++c)
                ++counts[min_int(graded_number(cells, r * columns + c, param), cap)];
        }
    } else {
        // Otherwise the cells run without indicator columns, and an ungraded cell counts as F.
        for (int cell = 0; cell < ref_rows * ref_cols && cell < GRADE_MATRIX_CELLS; ++cell)
            ++counts[letter_grade_to_number(matrix_hits[cell] != 0 ? param_letter_grade(param, cells[cell]) : 'F')];
    }
    const int n = ref_rows * ref_cols;
    int sum = 0;
    int grade = 0;
    // At each level, sum is the number of cells graded at that level or better, and the rest count
    // as erasures. Example: n 20, total_ecc 10, counts A 15, B 3, F 2. At level 4, the spare is 5,
    // giving 3; at level 3, the spare is 8, giving 4 capped to 3. The best is 3, so the grade is
    // 'B'.
    for (int level = 4; level >= 0; --level) {
        sum += counts[level];
        const int g = min_int(uec_grade(sum + total_ecc - n), level);
        grade = max_int(grade, g);
    }
    set_regular_uec_cuttoffs();
    return grade == 0 ? 'F' : static_cast<char>('E' - grade);
}

char CodewordYieldGrade()
{
    // Codewords that matched a neighbouring row are taken out of the expected count. Example: 4
    // columns, 10 qualifying scans and 2 crossings give 38, and 30 valid codewords give 78.9%,
    // which grades A and reports 78.
    const long long denominator = static_cast<long long>(ref_cols) * qualScans - rowCrossing;
    if (denominator <= 0) {
        // Without a usable denominator, any valid codeword grades A at 100% and none grades F.
        codewordYieldPercent = validDecCws > 0 ? 100 : 0;
        return validDecCws > 0 ? 'A' : 'F';
    }
    const float y = static_cast<float>(validDecCws) / static_cast<float>(denominator) * 100.0f;
    if (y > 100.0f) {
        codewordYieldPercent = 100;
        return 'A';
    }
    codewordYieldPercent = static_cast<int>(y);
    if (y >= 71.0f)
        return 'A';
    if (y >= 64.0f)
        return 'B';
    if (y >= 57.0f)
        return 'C';
    if (y >= 50.0f)
        return 'D';
    return 'F';
}

void final_matrix_grades()
{
    matrix_decodability_grade = modified_uec(matrix_decodability, GRADE_PARAM_DECODABILITY, decodability_grade_counts);
    matrix_modulation_grade = modified_uec(matrix_modulation, GRADE_PARAM_MOD, modulation_grade_counts);
    matrix_defect_grade = modified_uec(matrix_defect, GRADE_PARAM_DEFECTS, defect_grade_counts);
    matrix_contrast_grade = modified_uec(matrix_contrast, GRADE_PARAM_SC, contrast_grade_counts);
    codewordYieldGrade = CodewordYieldGrade();
    // Clearing doCwYield stops verify_row_codewords from counting yield any further.
    doCwYield = 0;
    doing_matrix_grading = 0;
}

char overallCodewordGrade()
{
    // The overall grade is the worst of the four matrix grades and the yield grade.
    int worst = 4;
    for (char letter : {matrix_decodability_grade, matrix_modulation_grade, matrix_defect_grade,
                        matrix_contrast_grade, codewordYieldGrade})
        worst = min_int(worst, letter_grade_to_number(letter));
    return worst == 0 ? 'F' : static_cast<char>('E' - worst);
}

char pdf_rap_letter()
{
    const ANSI_Accum *a = this_accum;
    if (a == nullptr)
        return 'F';
    if (currentSystemSetup->UseContinuousGrading() != 0)
        return cgrade_to_letter(a->average_profile.scan_cgrade);
    const int index = a->average_profile.scan_grade;
    // The scan grade numbers 0 to 6 index the letters F, D, C, B, A, X and '-'. Any value outside
    // that range gives F.
    return index >= 0 && index <= 6 ? "FDCBAX-"[index] : 'F';
}

char pdf_overall_letter()
{
    const char uec = pdf_uec_letter();
    const char rap = pdf_rap_letter();
    // On a tie the RAP letter is returned. Either way, the lower of the two grades wins.
    return letter_grade_to_number(uec) < letter_grade_to_number(rap) ? uec : rap;
}

char *matrix_overall_text(int type)
{
    static const struct {
        int phrase;
        const char *text;
    } kLines[] = {{132, "Data Codewords Quality Grades"}, {125, "Codeword Decodability Grade"},
                  {127, "Codeword Modulation Grade"},     {126, "Codeword Defect Grade"},
                  {124, "Codeword Contrast Grade"},       {133, "Data Codewords Yield Grade"},
                  {128, "Codeword Yield Grade"}};
    const char letters[] = {0, matrix_decodability_grade, matrix_modulation_grade, matrix_defect_grade,
                            matrix_contrast_grade};
    // Types 0 and 5 are headings without a grade. Types 1 to 4 add the matching matrix letter, and
    // type 6 adds the yield letter and percentage. The text is written into the shared
    // display_string, which the next call overwrites.
    if (type < 0 || type > 6)
        return nullptr;
    const char *text = report_phrase(kLines[type].phrase, kLines[type].text);
    if (type == 0 || type == 5)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", text);
    else if (type == 6)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s = %c (%d%%)", text, codewordYieldGrade,
                      codewordYieldPercent);
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s = %c", text, letters[type]);
    return display_string;
}

void set_matrix_grade_text(int param)
{
    matrix_text_param = param;
}

char *matrix_grade_text_lines(int line, int withIndicators, char *leftText, char *rightText)
{
    const signed char *cells;
    int phrase;
    const char *heading;
    switch (matrix_text_param) {
    case GRADE_PARAM_SC: cells = matrix_contrast; phrase = 129; heading = "Contrast of Codewords"; break;
    case GRADE_PARAM_MOD: cells = matrix_modulation; phrase = 185; heading = "Modulation of Codewords"; break;
    case GRADE_PARAM_DEFECTS: cells = matrix_defect; phrase = 145; heading = "Defect within Codewords"; break;
    default: cells = matrix_decodability; phrase = 143; heading = "Decodability of Codewords"; break;
    }
    if (line == 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s", report_phrase(phrase, heading));
        return display_string;
    }
    const int width = ref_cols + (p_detected ? 2 : 0);
    const bool whole = ref_cols < 10 || xmlReport != 0;
    const int count = whole ? 1 : (width + kCellsPerLine - 1) / kCellsPerLine;
    const int row = (line - 1) / count;
    // Past the last row, a null return tells the caller the lines are done.
    if (row >= ref_rows || width <= 0)
        return nullptr;
    const int from = whole ? 0 : ((line - 1) % count) * kCellsPerLine;
    const int to = whole ? width : min_int(width, from + kCellsPerLine);
    display_string[0] = '\0';
    size_t used = 0;
    for (int c = from; c < to; ++c) {
        const int cell = row * width + c;
        if (cell >= GRADE_MATRIX_CELLS)
            break;
        const int n = matrix_hits[cell] != 0
                          ? std::snprintf(display_string + used, DISPLAY_STRING_SIZE - used, "%4d", cells[cell])
                          : std::snprintf(display_string + used, DISPLAY_STRING_SIZE - used, "   *");
        if (n > 0)
            used += static_cast<size_t>(n);
    }
    if (p_decoded && withIndicators && row < GRADE_MATRIX_ROWS) {
        const signed char *left;
        const signed char *right;
        switch (matrix_text_param) {
        case GRADE_PARAM_SC: left = leftIndicatorScGrade; right = rightIndicatorScGrade; break;
        case GRADE_PARAM_MOD: left = leftIndicatorModGrade; right = rightIndicatorModGrade; break;
        case GRADE_PARAM_DEFECTS: left = leftIndicatorDefGrade; right = rightIndicatorDefGrade; break;
        default: left = leftIndicatorDecGrade; right = rightIndicatorDecGrade; break;
        }
        // A row whose indicators were never graded prints the parameter's worst value: 100 for
        // defects, 0 otherwise.
        const int ungraded = matrix_text_param == GRADE_PARAM_DEFECTS ? 100 : 0;
        if (leftText != nullptr)
            std::sprintf(leftText, "%d", leftIndicatorGrade[row] == 'G' ? ungraded : left[row]);
        if (rightText != nullptr && !truncated)
            std::sprintf(rightText, "%d", rightIndicatorGrade[row] == 'G' ? ungraded : right[row]);
    }
    return display_string;
}

void pdf_activate()
{
    sim_main = simple_main;
    sim_char = nullptr;
    sim_start = nullptr;
    sim_stop = nullptr;
    sim_post_margins = nullptr;
    sim_check = nullptr;
    sim_init_scan = nullptr;
    // The margin multiplier is set to 6, and the start and stop must be saved.
    sim_marg_mult = 6;
    sim_must_save_start = 1;
    sim_must_save_stop = 1;
}

int show_pdf_bwg(int)
{
    return pdf_bwg;
}

int pdf_qz_size(int)
{
    return qz2d_size();
}

int pdf_qz(int)
{
    // The grader keeps grades as numbers: F 0, A 4.
    return pdf_qz_size(0) < 2 ? 0 : 4;
}

int pdf_install()
{
    pdf_activate();
    return install_symbology(SYMBOLOGY_PDF417, simple_main, simple_decodability, simple_decodability_char,
                             show_pdf_bwg, pdf_qz, pdf_qz_size, nullptr, 0, 0, 0, 0, nullptr, nullptr);
}

void setup_reference_matrix(const int *values, int rows, int columns)
{
    init_reference_matrix(values, rows, columns);
    // This is the same reset as init_reference_matrix, with matrix grading also flagged as in
    // progress.
    doing_matrix_grading = 1;
}

void vfy_grade_codeword(int value, int row, int column, int element, int reversed)
{
    // Only a decoded symbol's codeword that matches its reference cell and lies wholly on the line
    // is graded. Here the reflectance extremes come from the whole line, and contrast is not
    // updated.
    if (!p_decoded || value < 0 || value % 929 != reference_at(row, column) || !codeword_on_line(element))
        return;
    const int cell = row * ref_cols + column;
    ++matrix_hits[cell];
    pdf_mark_decodability(0, element, load_buf, 1, reversed);
    keep_higher(matrix_decodability[cell], sim_char_decodability);
    const CodewordMeasures m = measure_codeword(element, true);
    if (m.calibrated)
        keep_lower(matrix_defect[cell], m.defect);
    keep_higher(matrix_modulation[cell], m.modulation);
}

void vfy_grade_row_indicators(int value, int row, int element, int reversed, int left)
{
    // Row indicators are graded only for a symbol that was detected but not decoded.
    if (!p_detected || p_decoded || value < 0 || row < 0 || row >= GRADE_MATRIX_ROWS || !codeword_on_line(element))
        return;
    pdf_mark_decodability(0, element, load_buf, 1, reversed);
    const int decodability = sim_char_decodability;
    const CodewordMeasures m = measure_codeword(element, true);

    signed char *grade = left ? leftIndicatorGrade : rightIndicatorGrade;
    signed char &dec = (left ? leftIndicatorDecGrade : rightIndicatorDecGrade)[row];
    signed char &def = (left ? leftIndicatorDefGrade : rightIndicatorDefGrade)[row];
    signed char &mod = (left ? leftIndicatorModGrade : rightIndicatorModGrade)[row];
    (left ? leftIndicator : rightIndicator)[row] = static_cast<signed char>(value % 929 % 30);

    char letter = param_letter_grade(GRADE_PARAM_DECODABILITY, decodability);
    const char modLetter = param_letter_grade(GRADE_PARAM_MOD, m.modulation);
    if (letter_grade_to_number(modLetter) < letter_grade_to_number(letter))
        letter = modLetter;
    if (m.calibrated) {
        const char defLetter = param_letter_grade(GRADE_PARAM_DEFECTS, m.defect);
        if (letter_grade_to_number(defLetter) < letter_grade_to_number(letter))
            letter = defLetter;
    }
    // A row not graded before holds no values to better: its first grading
    // stands as measured.
    if (grade[row] == 'G') {
        grade[row] = letter;
        dec = percent_byte(decodability);
        mod = percent_byte(m.modulation);
        def = percent_byte(m.calibrated ? m.defect : 100);
        return;
    }
    // After the first grading, the row's letter keeps the lowest letter any line gave, while its
    // values keep the best measured.
    if (letter_grade_to_number(letter) < letter_grade_to_number(static_cast<char>(grade[row])))
        grade[row] = letter;
    keep_higher(dec, decodability);
    keep_higher(mod, m.modulation);
    if (m.calibrated)
        keep_lower(def, m.defect);
}

void grade_codeword_yield(int value, int row, int column)
{
    // column counts from 1, while the reference matrix counts from 0.
    const int c = column - 1;
    if (!valid_field(value) || !in_reference(row, c))
        return;
    const int codeword = value % 929;
    ++validDecCws;
    if (codeword == reference_at(row, c)) {
        ++matchCodewords;
        return;
    }
    // A codeword equal to the reference above or below in the same column counts as a row
    // crossing. If it equals both, it counts twice.
    if (codeword == reference_at(row - 1, c))
        ++rowCrossing;
    if (codeword == reference_at(row + 1, c))
        ++rowCrossing;
}
