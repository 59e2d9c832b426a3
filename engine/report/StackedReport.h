#pragma once

// The printed reports of PDF417, MicroPDF417 and composite symbols.

#include <cstdint>

struct ANSI_Accum;
struct Quilmark;

// Report of the current accumulator's stacked symbol.
void print_pdf_report(Quilmark *record);
// Report of a composite symbol: linear and two-dimensional components.
void print_composite_report(Quilmark *record);
// Lines of a failed composite: a linear symbol of that symbology that
// announced a component not found with it, or a component alone.
void print_failed_composite(int symbology);
// Legacy display lines of a composite result: type 0 the overall grade (and
// the result lamps), type n >= 1 the n-th 20-character slice of the joined
// primary and component data (at most 200 characters); null past the data.
char *cresults_text_lines(int type);
// Legacy display screen of a composite result; 0.
int cresults(Quilmark *record, int scroll);
// Set while print_pdf_report prints the component of a failed composite.
extern unsigned char printing_composite;

// Overall grade of a composite in tenths: the component's, or the primary's
// symbol grade when that is lower (F for a UPC/EAN without the add-on the
// settings require); within 0 (F) to 40 (A), the range that the letter
// table and the results record's numerical grade text hold. The current
// accumulator is left as found.
uint8_t composite_grade_tenths(Quilmark *record, bool continuous);
// Makes a the engine record's current accumulator, with its traditional
// profile selected.
void make_accumulator_current(Quilmark *record, ANSI_Accum *a);
// A PDF417 or MicroPDF417 decoded, or a composite component or MicroPDF417
// decoded from the row scans.
bool stacked_symbol_decoded();
// The reported stacked symbol is a MicroPDF417: its patterns were seen, or it
// was read from the row scans (which leaves u_detected clear) and its code
// names it.
bool micropdf_found(const Quilmark *record);
// Decoded data of the reported stacked symbol for the text, serial and XML
// reports: pbuf is pointed at it, p_chars set up (-1: none) and the length
// is at least the text's; data is null when nothing was decoded.
struct StackedData {
    const char *data = nullptr;
    int length = 0;
};
StackedData stacked_report_data(Quilmark *record);
// Grade line of a stacked symbol; files the grade texts in the results.
void print_text_pdf_grade(Quilmark *record);
// Error-correction level and budget of the reported stacked symbol: a
// PDF417's seclevel holds its level L (budget 2^(L+1) - 2); the other
// symbols' seclevel holds the budget.
struct StackedBudget {
    int level = 0;
    int budget = 0;
};
StackedBudget stacked_error_budget();
