/*
 * Checks each fixed pattern of a decoded symbol module by module against the colour it must have,
 * and appends every wrong module to the caller's list. A module's colour comes from its blurred
 * value against the bitmap's threshold, read through the globals bmp, dvi and qrDec. Each function
 * takes the current count and returns the new one, so the calls chain: finders, timing tracks,
 * then alignment patterns. Once the list is full, later modules are dropped, so patterns checked
 * earlier take its places first.
 */
#include "engine/qr/QrErrorModules.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "engine/qr/QrGeometry.h"
#include "engine/qr/QrModuleValues.h"

namespace {

constexpr int kMaxAlignmentCoordinates = 7;

// Appends (row, column) to the list when it has room; the new count.
int append(int count, QrModule *list, int row, int column)
{
    // A negative count or a full list is returned unchanged, so nothing is written past
    // QR_ERROR_MODULES.
    if (count < 0 || count >= QR_ERROR_MODULES)
        return count;
    list[count].row = static_cast<int16_t>(row);
    list[count].column = static_cast<int16_t>(column);
    return count + 1;
}

bool wrong_colour(int row, int column, bool expectLight)
{
    // Below the threshold reads dark; with light_module_flag set, a dark reading counts as light,
    // so one test serves both polarities.
    const bool dark = qr_blurred_value(row, column) < bmp->GetThresh();
    const bool light = dvi->light_module_flag != 0 ? dark : !dark;
    return light != expectLight;
}

// One finder with its separator, module (r, c) of the upper-left finder
// placed at (r0 + dr * r, c0 + dc * c).
int finder(int count, QrModule *list, int r0, int dr, int c0, int dc)
{
    struct Run {
        int rowFrom, rowTo, colFrom, colTo;
        bool light;
    };
    // Each module of the 7 by 7 finder lies in exactly one run, and the separator covers row 7 and
    // column 7. With dr or dc at -1, the same runs mirror the finder into the other corners.
    static const Run runs[] = {
        {0, 0, 0, 5, false}, {0, 5, 6, 6, false}, {6, 6, 1, 6, false}, {1, 6, 0, 0, false},  // outer ring
        {1, 1, 1, 4, true},  {1, 4, 5, 5, true},  {5, 5, 2, 5, true},  {2, 5, 1, 1, true},   // inner ring
        {2, 4, 2, 4, false},                                                                 // centre
        {7, 7, 0, 6, true},  {0, 7, 7, 7, true},                                             // separator
    };
    for (const Run &run : runs)
        for (int r = run.rowFrom; r <= run.rowTo; ++r)
            for (int c = run.colFrom; c <= run.colTo; ++c) {
                const int row = r0 + dr * r, column = c0 + dc * c;
                if (wrong_colour(row, column, run.light))
                    count = append(count, list, row, column);
            }
    return count;
}

// A timing track from module 8 to last along a row (or a column), dark at
// module 8 and alternating.
int track(int count, QrModule *list, int fixed, int last, bool alongRow)
{
    for (int k = 8; k <= last; ++k) {
        const int row = alongRow ? fixed : k, column = alongRow ? k : fixed;
        // Even offsets from module 8 are dark: for a 21-module symbol the track runs from 8 to 12,
        // dark at 8, 10 and 12.
        if (wrong_colour(row, column, (k - 8) % 2 != 0))
            count = append(count, list, row, column);
    }
    return count;
}

}  // namespace

int SearchBlock(int count, QrModule *list, int rowFrom, int rowTo, int colFrom, int colTo, bool expectLight)
{
    for (int r = rowFrom; r <= rowTo; ++r)
        for (int c = colFrom; c <= colTo; ++c)
            if (wrong_colour(r, c, expectLight))
                count = append(count, list, r, c);
    return count;
}

int FindBadModulesFinderPattern(int count, QrModule *list)
{
    const int size = GetQrSize();
    count = finder(count, list, 0, 1, 0, 1);
    if (qrDec.isMicro != 0) {
        // Micro QR has a single finder; the rows and columns -2 and -1, before the grid's first,
        // must be light.
        count = SearchBlock(count, list, -2, -1, -2, 8, true);
        return SearchBlock(count, list, -2, 8, -2, -1, true);
    }
    count = finder(count, list, 0, 1, size - 1, -1);
    count = finder(count, list, size - 1, -1, 0, 1);
    // The single module at row size - 8, column 8 must be dark.
    return SearchBlock(count, list, size - 8, size - 8, 8, 8, false);
}

int FindBadModulesCT(int count, QrModule *list)
{
    const int size = GetQrSize();
    const bool micro = qrDec.isMicro != 0;
    // Micro QR tracks run along row and column 0 up to the last module. The others run along row
    // and column 6 and stop at size - 9, before the far finders' separators.
    const int fixed = micro ? 0 : 6, last = micro ? size - 1 : size - 9;
    count = track(count, list, fixed, last, false);
    return track(count, list, fixed, last, true);
}

int qr_alignment_centres(int version, int *rows, int *columns)
{
    if (version < 2 || version > 40)
        return 0;
    const uint8_t *table = algnPats[version - 1];
    // At most seven coordinates are read, so rows and columns need room for 49 entries.
    const int n = table[0] < kMaxAlignmentCoordinates ? table[0] : kMaxAlignmentCoordinates;
    int found = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The three corners hold finders, so n coordinates give n * n - 3 centres, 1 for n =
            // 2.
            const bool corner = (i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0);
            if (corner)
                continue;
            rows[found] = table[1 + i];
            columns[found] = table[1 + j];
            ++found;
        }
    return found;
}

int FindBadModulesAlPatterns(int count, QrModule *list, int version)
{
    int rows[kMaxAlignmentCoordinates * kMaxAlignmentCoordinates], columns[kMaxAlignmentCoordinates * kMaxAlignmentCoordinates];
    const int n = qr_alignment_centres(version, rows, columns);
    for (int k = 0; k < n; ++k) {
        const int r = rows[k], c = columns[k];
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc) {
                // ring is the square of the larger offset: (2, 1) gives 4, which must be dark.
                const int ring = dr * dr > dc * dc ? dr * dr : dc * dc;
                // Dark at distance 2 and at the centre, light at distance 1.
                if (wrong_colour(r + dr, c + dc, ring == 1))
                    count = append(count, list, r + dr, c + dc);
            }
    }
    return count;
}
