/*
 * Estimates the stored lines that span the first and last rows of the symbol ccaVersion describes.
 * Each line gives a row, either from a row address pattern (types 1 to 3) or from stored row
 * numbers (types 4 and 5). A least-squares fit of row against line is made, refitted without
 * outliers, and inverted into line bounds and lines per row, which also tighten ccaVersion's
 * maxFirstLine and minLastLine.
 */
#include "engine/stacked/StackedLayoutFit.h"

#include <cstdint>

#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/StackedPasses.h"

SymbolVersion updf_versionInfo{};

namespace {

// Lines whose row lies this far from the first fit are left out of the
// second.
constexpr int kFitTolerance = 2;

// The row a line gives for the fit's source, -1 when none.
int line_row(int line, int type)
{
    const MultiScanImage *store = the_image;
    switch (type) {
    case 4: return store->left_row[line];
    case 5: return store->right_row[line];
    default: break;
    }
    if (store->left_status[line] != 1)
        return -1;
    const int columns = ccaVersion->columns;
    int rap;
    int column;
    if (type == 1) {
        rap = store->right_mark[line];
        column = columns >= 3 ? 2 : 1;
    } else if (type == 2) {
        rap = store->left_mark[line];
        column = 0;
    } else {
        rap = store->centre_mark[line];
        column = 1;
    }
    // Only RAP values 1 .. 52 map to rows; anything else gives -1.
    return rap >= 1 && rap <= 52 ? GetRowFromRap(rap, column) : -1;
}

}  // namespace

int GetRowFromRap(int rap, int column)
{
    const SymbolVersion *v = ccaVersion != nullptr ? ccaVersion : &updf_versionInfo;
    // Adding 104 keeps the dividend positive. For example, rap 5, column 0, startRap 3 gives 106 %
    // 52, which is row 2.
    return ((rap - column * v->rapOffset - v->startRap + 104) % 52 + 52) % 52;
}

void find_cca_layout(int *first, int *last, int *height, int type)
{
    if (scan_count <= 0 || the_image == nullptr || ccaVersion == nullptr)
        return;
    if (type == 4 || type == 5)
        ccaVersion->rows = matrix_rows;
    const int lines = scan_count < MAX_STORED_LINES ? scan_count : MAX_STORED_LINES;
    LinReg fit1;
    linreg_clear(&fit1);
    for (int line = 0; line < lines; ++line) {
        const int row = line_row(line, type);
        if (row >= 0)
            linreg_addpoint(&fit1, line, row);
    }
    // At least three rows are needed for a fit.
    if (fit1.count < 3)
        return;
    linreg_compute(&fit1);
    LinReg fit2;
    linreg_clear(&fit2);
    for (int line = 0; line < lines; ++line) {
        const int row = line_row(line, type);
        if (row < 0)
            continue;
        const int predicted = static_cast<int>(fit1.intercept + fit1.slope * line + 0.5);
        // The refit keeps only rows within two of the first fit's rounded prediction.
        if (row >= predicted - kFitTolerance && row <= predicted + kFitTolerance)
            linreg_addpoint(&fit2, line, row);
    }
    if (fit2.count < 3)
        return;
    linreg_compute(&fit2);
    double a = fit2.intercept;
    double b = fit2.slope;
    // A flat refit falls back on the first fit.
    if (b == 0.0) {
        a = fit1.intercept;
        b = fit1.slope;
    }
    // The fit row = a + b line is inverted at rows -0.5 and rows - 0.5. With a = -10, b = 0.25 and
    // 10 rows this gives first 38, last 78 and height 4.
    if (b != 0.0) {
        *first = static_cast<int>((-a - 0.5) / b);
        *last = static_cast<int>((ccaVersion->rows - a - 0.5) / b);
        *height = static_cast<int>(1.0 / b + 0.5);
    }
    // A negative slope means the rows run downward, so the bounds are swapped.
    if (*height < 0) {
        const int t = *first;
        *first = *last;
        *last = t;
    }
    if (static_cast<uint32_t>(*first) > static_cast<uint32_t>(ccaVersion->maxFirstLine))
        ccaVersion->maxFirstLine = *first;
    if (static_cast<uint32_t>(*last) < static_cast<uint32_t>(ccaVersion->minLastLine))
        ccaVersion->minLastLine = *last;
    // The bounds are clamped to the stored lines.
    if (*first < 0)
        *first = 0;
    if (*last > scan_count - 1)
        *last = scan_count - 1;
}
