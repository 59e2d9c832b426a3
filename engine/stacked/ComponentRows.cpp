/*
 * Describes MicroPDF417 and composite-component rows as a fixed table of pattern sequences, and
 * derives geometry by walking the entry that row_layout picks: a pattern's module offset, the
 * elements between two patterns, and a row's width. record_value and record_element map a pattern
 * to its RowRecord field. cluster_fits tests a codeword's cluster against a RAP number over the
 * version table.
 */
#include "engine/stacked/ComponentRows.h"

#include "engine/stacked/MicroPdfLineDecoder.h"

namespace {

constexpr double kCodewordModules = 17.0;
constexpr int kCodewordElements = 8;
constexpr double kStopModules = 1.0;

using P = RowPattern;
// One entry per data-column count and CC-A flag; one column exists only without the flag, and the
// three-column CC-A row alone has no left RAP.
const RowLayout kRows[] = {
    {1, false, 3, {P::LeftRap, P::Slot1, P::RightRap}},
    {2, false, 4, {P::LeftRap, P::Slot1, P::Slot4, P::RightRap}},
    {2, true, 4, {P::LeftRap, P::Slot1, P::Slot4, P::RightRap}},
    {3, false, 6, {P::LeftRap, P::Slot1, P::CentreRap, P::Slot3, P::Slot4, P::RightRap}},
    {3, true, 5, {P::Slot2, P::CentreRap, P::Slot3, P::Slot4, P::RightRap}},
    {4, false, 7, {P::LeftRap, P::Slot1, P::Slot2, P::CentreRap, P::Slot3, P::Slot4, P::RightRap}},
    {4, true, 7, {P::LeftRap, P::Slot1, P::Slot2, P::CentreRap, P::Slot3, P::Slot4, P::RightRap}},
};

double pattern_modules(RowPattern p)
{
    return is_rap(p) ? RAP_MODULES : kCodewordModules;
}

int pattern_elements(RowPattern p)
{
    return is_rap(p) ? RAP_ELEMENTS : kCodewordElements;
}

}  // namespace

const RowLayout &row_layout(int columns, bool ccA)
{
    for (const RowLayout &row : kRows) {
        // The flag counts only above one column, so a one-column CC-A request finds the plain
        // entry; an unmatched count falls back to four columns with CC-A.
        if (row.columns == columns && row.ccA == (ccA && columns > 1))
            return row;
    }
    return kRows[sizeof kRows / sizeof kRows[0] - 1];
}

bool is_rap(RowPattern p)
{
    return p == P::LeftRap || p == P::CentreRap || p == P::RightRap;
}

// Sums the patterns before p: in a plain three-column row, Slot3 starts at 10 + 17 + 10 = 37.
double pattern_module(const RowLayout &row, RowPattern p)
{
    double at = 0.0;
    for (int i = 0; i < row.count; ++i) {
        if (row.pattern[i] == p)
            return at;
        at += pattern_modules(row.pattern[i]);
    }
    return -1.0;
}

int elements_between(const RowLayout &row, RowPattern a, RowPattern b)
{
    int elements = 0;
    bool counting = false;
    // Counts from a inclusive to b exclusive: 0 when b comes first or a is absent, to the row's
    // end without b. Plain three columns, LeftRap to Slot3: 6 + 8 + 6 = 20.
    for (int i = 0; i < row.count && row.pattern[i] != b; ++i) {
        counting = counting || row.pattern[i] == a;
        elements += counting ? pattern_elements(row.pattern[i]) : 0;
    }
    return elements;
}

double row_modules(const RowLayout &row)
{
    double modules = kStopModules;
    for (int i = 0; i < row.count; ++i)
        modules += pattern_modules(row.pattern[i]);
    return modules;
}

int32_t record_value(const RowRecord &r, RowPattern p)
{
    switch (p) {
    case P::LeftRap: return r.leftRap;
    case P::Slot1: return r.slot1;
    case P::Slot2: return r.slot2;
    case P::CentreRap: return r.centreRap;
    case P::Slot3: return r.slot3;
    case P::Slot4: return r.slot4;
    default: return r.rightRap;
    }
}

int32_t record_element(const RowRecord &r, RowPattern p)
{
    switch (p) {
    case P::LeftRap: return r.leftRapElement;
    case P::Slot1: return r.slot1Element;
    case P::Slot2: return r.slot2Element;
    case P::CentreRap: return r.centreRapElement;
    case P::Slot3: return r.slot3Element;
    case P::Slot4: return r.slot4Element;
    default: return r.rightRapElement;
    }
}

bool cluster_fits(const RowLayout &row, RowPattern rap, int32_t number, int cluster)
{
    // RAP offsets from the left RAP: 0 for it, 1 for a centre RAP or a right RAP of up to two
    // columns, 2 otherwise. One matching version suffices.
    const int offsets = rap == P::LeftRap ? 0 : rap == P::CentreRap || row.columns <= 2 ? 1 : 2;
    for (int v = 0; v < SYMBOL_VERSIONS; ++v) {
        const SymbolVersion &version = symDefTable[v];
        if (version.columns != row.columns || (version.rapOffset == CCA_RAP_OFFSET) != row.ccA)
            continue;
        if ((wrap_rap(number - offsets * version.rapOffset) - 1) % 3 == cluster)
            return true;
    }
    return false;
}
