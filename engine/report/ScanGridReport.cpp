/*
 * Prints the per-scan grading of a linear symbol in three forms: a grid of nine parameter letters
 * per scan with that scan's worst letter, a table of SC, MOD, DEF and DEC values by scan number,
 * and the full parameter list of one scan. ansi_scan_text_lines builds each parameter line in
 * display_string from the scan's profile. grade_detail_lines and print_scan_params call it
 * repeatedly and copy or print each line before the next call overwrites it. Scans come from
 * linear_scan_profile on qm.current_accum, and the accumulator's sections split the grid into row
 * groups with separators and row labels.
 */
#include "engine/report/ScanGridReport.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Quilmark.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/ScanGrading.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"
#include "engine/device/ScanArea.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MicroPdfLineDecoder.h"

namespace {

// Nine letters per scan, matching types 0 to 8 of ansi_scan_text_lines; letter 6 is the DCD grade.
constexpr int kGridLetters = 9;
constexpr int kDecodeLetter = 6;

// Eight heading lines read as vertical column labels; print_ansi_grid fills the null entry with a
// line that depends on negative_mode.
const char *const kGridHeading[] = {
    "      M                   ", "      i         D         ", "      n   M     e         G", nullptr,
    " C  D e   n M D o D       a", " A  G f S E O E d E Q     d", " N  E l C C D F e C Z     e",
    "==  = = = = = = = = =     =",
};

bool starred(const ANSI_Accum *accum, int letter)
{
    // In negative mode letters 2 and 7 print as '*' and are left out of the worst letter.
    return accum->negative_mode != 0 && (letter == 2 || letter == 7);
}

// Grid letter i of scan s as printed ('*' for a starred one).
char grid_letter(const ANSI_Accum *accum, const ANSI_Profile &p, int i)
{
    if (starred(accum, i))
        return '*';
    // A missing add-on fails the DCD letter, and an empty grade letter also prints as 'F'.
    if (i == kDecodeLetter && linear_addon_missing(&qm, accum->symbology))
        return 'F';
    const char c = p.grade_string[i];
    return c == '\0' ? 'F' : c;
}

}  // namespace

char scan_row_letter(const ANSI_Accum *accum, int s)
{
    const ANSI_Profile *p = linear_scan_profile(accum, s);
    if (p == nullptr)
        return 'F';
    // Worst means highest character code, so A, B and D give 'D'. With every letter starred the
    // result stays 'A', and without a profile it is 'F'.
    char worst = 'A';
    for (int i = 0; i < kGridLetters; ++i) {
        const char c = grid_letter(accum, *p, i);
        if (c != '*' && c > worst)
            worst = c;
    }
    return worst;
}

char *ansi_scan_text_lines(int type, int s)
{
    const ANSI_Accum *a = qm.current_accum;
    const ANSI_Profile *p = linear_scan_profile(a, s);
    // nullptr for a type past 8 or a missing profile, which ends the loop in print_scan_params.
    if (p == nullptr || type < 0 || type >= kGridLetters)
        return nullptr;
    const char pass = linear_pass_letter();
    switch (type) {
    case 0:
        // The edge letter can only be A or F, from edge_grade 4 or anything else.
        print_param(display_string, "EDGE:", 1, p->edge_value, p->edge_grade == 4 ? 'A' : 'F', 'A', -1);
        break;
    case 1: {
        char letter;
        const int value = rl_rd_value(p->rmax_percent, p->rmin_percent, &letter);
        print_param(display_string, "Rl/Rd:", 2, value, letter, 'A', -1);
        put_pair_columns(display_string, p->rmax_percent, p->rmin_percent);
        break;
    }
    case 2:
        print_param(display_string, "SC:", 3, p->sc_percent, param_letter_grade(GRADE_PARAM_SC, p->sc_percent), pass,
                    -1);
        break;
    case 3:
        print_param(display_string, "MinEC:", 4, p->ecmin_percent,
                    param_letter_grade(GRADE_PARAM_ECMIN, p->ecmin_percent), 'A', -1);
        break;
    case 4:
        print_param(display_string, "MOD:", 5, p->mod_value, param_letter_grade(GRADE_PARAM_MOD, p->mod_value), pass,
                    -1);
        break;
    case 5:
        print_param(display_string, "Def:", 6, p->defects_value,
                    param_letter_grade(GRADE_PARAM_DEFECTS, p->defects_value), pass, -1);
        break;
    case 6:
        // DCD carries no value, so -1 is passed.
        print_param(display_string, "DCD:", 7, -1, grade_letter(p->decode_grade), pass, -1);
        break;
    case 7:
        print_param(display_string, "DEC:", 8, p->decodability_percent,
                    param_letter_grade(GRADE_PARAM_DECODABILITY, p->decodability_percent), pass, -1);
        break;
    default:
        print_param(display_string, "   QZ:", 9, p->qz_size, grade_letter(p->qz_grade), 'A', -1);
        put_quiet_zone_columns(display_string, p->qz_size, a->symbology);
        break;
    }
    return display_string;
}

char *grade_detail_lines(int index)
{
    const ANSI_Accum *a = qm.current_accum;
    const int scans = linear_scan_count(a);
    // Index 0 and 1 are the heading and its underline, and index k from 2 shows scan k - 2
    // numbered k - 1.
    if (index < 0 || index > scans + 1)
        return nullptr;
    if (index == 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Scan#   SC   MOD  DEF  DEC");
        return display_string;
    }
    if (index == 1) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "=====  ====  ===  ===  ===");
        return display_string;
    }
    const int s = index - 2;
    // The number takes the first seven columns whatever its width, so that
    // from the 100th scan on the values stay in their columns.
    char number[16];
    std::snprintf(number, sizeof number, "%2d.", index - 1);
    char line[DISPLAY_STRING_SIZE];
    std::snprintf(line, sizeof line, "%-7s--    ---  ---  ---", number);
    auto copy_value = [&](int type, int to) {
        ansi_scan_text_lines(type, s);
        pad_line(display_string, 13);
        // Each parameter line is padded to 13 columns and its value is read from columns 10 to 12.
        std::memcpy(line + to, display_string + 10, 3);
    };
    copy_value(2, 7);
    // Only scans with decode grade 4 get MOD, DEF and DEC values; the others keep their dashes.
    if (linear_scan_profile(a, s)->decode_grade == 4) {
        std::memset(line + 13, ' ', 13);
        copy_value(4, 13);
        copy_value(5, 18);
        copy_value(7, 23);
    }
    std::memcpy(display_string, line, std::strlen(line) + 1);
    return display_string;
}

int stacked_row_scans(const ANSI_Accum *accum)
{
    // The flows grade at most half their line budget per row, so a scan area
    // of more steps than that does not say where the lower row begins.
    if (accum != nullptr && accum->num_sections > 0 && accum->sections[0].first_scan == 0 &&
        accum->sections[0].last_scan > 0)
        return accum->sections[0].last_scan + 1;
    // Without sections, the scan area's step count is used, or 0 when there is none.
    return qm.scan_area != nullptr ? qm.scan_area->num_steps : 0;
}

void print_ansi_grid(ANSI_Accum *accum)
{
    // Nothing is printed without an accumulator, or when u_detected or a Data Matrix decode is
    // present.
    if (accum == nullptr || u_detected != 0 || d_decoded != nullptr)
        return;
    printer_emphasized_type(1);
    print_buffer("Individual Scan Results:");
    printer_emphasized_type(0);
    for (int i = 0; i < 8; ++i) {
        if (kGridHeading[i] != nullptr)
            print_buffer(kGridHeading[i]);
        else
            print_buffer(accum->negative_mode != 0 ? " S  E R * i *   c *       r" : " S  E R   i     c         r");
    }
    printer_3mm();
    const bool stackedRows = stacked != 0 && accum->symbology == SYMBOLOGY_RSS14;
    const bool numberedRows = stacked != 0 && accum->symbology == SYMBOLOGY_RSSE;
    const int perRow = stacked_row_scans(accum);
    const int half = perRow / 2;
    int section = 0;
    int middle = -1;
    for (int s = 0; s < linear_scan_count(accum); ++s) {
        if (accum->num_sections > 0) {
            // A separator starts each next section once the scan passes the current section's last
            // scan.
            if (s == accum->sections[section].last_scan + 1 && section + 1 < accum->num_sections) {
                print_buffer("    +-+-+-+-+-+-+-+-+");
                ++section;
            }
            if (s == accum->sections[section].first_scan)
                middle = (s + accum->sections[section].last_scan) / 2;
        }
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%2d. ", s + 1);
        print_mem(display_string, 0);
        const ANSI_Profile &p = *linear_scan_profile(accum, s);
        char row[64];
        int at = 0;
        for (int i = 0; i < kGridLetters; ++i) {
            row[at++] = grid_letter(accum, p, i);
            row[at++] = ' ';
        }
        row[at] = '\0';
        appendf(row, " -> %c ", scan_row_letter(accum, s));
        // With 10 scans per row, scans 5 and 6 get "TOP" and "ROW" and scans 15 and 16 get "BOT'M"
        // and "ROW", printed as numbers 6, 7, 16 and 17.
        if (stackedRows) {
            if (s == half)
                appendf(row, " TOP");
            if (s == half + 1)
                appendf(row, " ROW");
            if (s == perRow + half)
                appendf(row, " BOT'M");
            if (s == perRow + half + 1)
                appendf(row, " ROW");
        } else if (numberedRows && s == middle) {
            appendf(row, "  ROW %d", section + 1);
        }
        print_buffer(row);
    }
    printer_4mm();
    print_buffer(" ");
}

void print_scan_params(int s)
{
    printer_emphasized_type(1);
    std::snprintf(display_string, DISPLAY_STRING_SIZE, "ANSI/ISO Results of Scan#: %d", s);
    print_buffer(display_string);
    printer_emphasized_type(0);
    print_buffer("");
    for (int type = 0; ansi_scan_text_lines(type, s) != nullptr; ++type) {
        // Each line gets its verdict from put_verdict at column 18 before printing.
        put_verdict(display_string, 18, type);
        // The quiet zone line gets "Min" written over columns 2 to 4.
        if (type == 8)
            std::memcpy(display_string + 2, "Min", 3);
        print_buffer(display_string);
    }
    print_buffer(" ");
}
