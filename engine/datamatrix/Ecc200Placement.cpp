/*
 * Builds the ECC 200 placement table arrayVals for the finder's current rows and cols, reads the
 * codewords back from the image through it, and marks the modules of the bits in which two
 * codeword sets differ. ecc200 walks the matrix diagonally, calling utah for each regular codeword
 * and one of the four corner shapes where the walk meets a corner. Both go through module, which
 * wraps coordinates that fall off the top or left edge. FillArray and DrawErrorBitmap only read
 * the table, so ecc200 must run after rows and cols are set and before either of them.
 */
#include "engine/datamatrix/Ecc200Placement.h"

#include <cstring>

#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/ModuleCentres.h"
#include "engine/datamatrix/TdmFinder.h"

// One table for every TdmFinder: each ecc200 call overwrites it, and FillArray and DrawErrorBitmap
// read whatever the last call left there.
int arrayVals[DMX_PLACEMENT_CELLS];

namespace {

// The cell of the fixed corner pattern.
constexpr int kFixedModule = 1;
constexpr int kBitsPerCodeword = 8;

// The modules of bits 1 to 8 of a corner codeword as (row, column); a
// negative coordinate counts back from the matrix's last row or column.
using CornerShape = int[kBitsPerCodeword][2];
constexpr CornerShape kCorner1 = {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
constexpr CornerShape kCorner2 = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}};
constexpr CornerShape kCorner3 = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
constexpr CornerShape kCorner4 = {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}};

// Negative entries are resolved here against rows and cols, so module wraps them again only when
// the matrix is smaller than the offset. Entry k of the shape receives bit k + 1. Example: with 10
// rows, kCorner1's first entry {-1, 0} becomes row 9, column 0.
void place_corner(TdmFinder *f, const CornerShape &shape, int chr) {
    for (int bit = 0; bit < kBitsPerCodeword; ++bit) {
        const int row = shape[bit][0] < 0 ? f->rows + shape[bit][0] : shape[bit][0];
        const int col = shape[bit][1] < 0 ? f->cols + shape[bit][1] : shape[bit][1];
        f->module(row, col, chr, bit + 1);
    }
}

}  // namespace

// Wraps a coordinate that fell off the top or left edge of the mapping matrix to the opposite
// edge, shifting the other coordinate by an amount that depends on the matrix size. Example: with
// 10 rows, row -1 becomes 9 and the column moves by 4 - (14 % 8) = -2.
void TdmFinder::module(int row, int col, int chr, int bit) {
    const int nrow = rows, ncol = cols;
    if (row < 0) {
        row += nrow;
        col += 4 - ((nrow + 4) % 8);
    }
    if (col < 0) {
        col += ncol;
        row += 4 - ((ncol + 4) % 8);
    }
    // Only a matrix too small for the shapes wraps out of it.
    if (row < 0 || row >= nrow || col < 0 || col >= ncol) return;
    // Example: bit 3 of codeword 25 is stored as 253. A later placement in the same cell
    // overwrites the earlier one.
    arrayVals[row * ncol + col] = 10 * chr + bit;
}

// Places the regular eight-module shape whose last, least significant bit lies at (row, col). The
// other seven bits sit above it and to its left, so shapes near the top or left edge wrap through
// module.
void TdmFinder::utah(int row, int col, int chr) {
    module(row - 2, col - 2, chr, 1);
    module(row - 2, col - 1, chr, 2);
    module(row - 1, col - 2, chr, 3);
    module(row - 1, col - 1, chr, 4);
    module(row - 1, col, chr, 5);
    module(row, col - 2, chr, 6);
    module(row, col - 1, chr, 7);
    module(row, col, chr, 8);
}

void TdmFinder::corner1(int chr) { place_corner(this, kCorner1, chr); }

void TdmFinder::corner2(int chr) { place_corner(this, kCorner2, chr); }

void TdmFinder::corner3(int chr) { place_corner(this, kCorner3, chr); }

void TdmFinder::corner4(int chr) { place_corner(this, kCorner4, chr); }

void TdmFinder::ecc200() {
    // The table is cleared first, so an unusable size leaves it all zero and FillArray then finds
    // nothing.
    std::memset(arrayVals, 0, sizeof arrayVals);
    const int nrow = rows, ncol = cols;
    if (nrow <= 0 || ncol <= 0 || nrow * ncol > DMX_PLACEMENT_CELLS) return;
    const auto empty = [&](int r, int c) { return arrayVals[r * ncol + c] == 0; };

    // The walk starts at row 4, column 0 and numbers codewords from 1 in the order they are
    // placed.
    int chr = 1, row = 4, col = 0;
    do {
        // The four corner cases are tested before each upward sweep. Only the walk's position and
        // the column count modulo 4 or 8 choose between them, and chr advances only for a shape
        // that is actually placed.
        if (row == nrow && col == 0) corner1(chr++);
        if (row == nrow - 2 && col == 0 && ncol % 4 != 0) corner2(chr++);
        if (row == nrow - 2 && col == 0 && ncol % 8 == 4) corner3(chr++);
        if (row == nrow + 4 && col == 2 && ncol % 8 == 0) corner4(chr++);
        // Up and to the right.
        do {
            // A cell that already holds a bit of a corner shape or of an earlier codeword is
            // skipped, as is a position below the matrix.
            if (row < nrow && col >= 0 && empty(row, col)) utah(row, col, chr++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < ncol);
        // From the end of the upward sweep, one row down and three columns right is where the
        // downward sweep starts.
        row += 1;
        col += 3;
        // Down and to the left.
        do {
            if (row >= 0 && col < ncol && empty(row, col)) utah(row, col, chr++);
            row += 2;
            col -= 2;
        } while (row < nrow && col >= 0);
        // Three rows down and one column right starts the next upward sweep. The walk ends once
        // both row and column have passed the matrix.
        row += 3;
        col += 1;
    } while (row < nrow || col < ncol);

    // If the lower-right cell is still empty after the walk, the fixed pattern goes on it and on
    // the cell one row up and one column left, (nrow - 2, ncol - 2).
    if (arrayVals[nrow * ncol - 1] == 0) arrayVals[nrow * ncol - 1] = arrayVals[nrow * ncol - ncol - 2] = kFixedModule;
}

// Rebuilds the codewords from the image: the module bit of each placed cell is ORed into its
// codeword, bit 1 at 0x80 and bit 8 at 0x01.
void TdmFinder::FillArray() {
    std::memset(finarray, 0, sizeof finarray);
    if (rows <= 0 || cols <= 0 || rows * cols > DMX_PLACEMENT_CELLS) return;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int v = arrayVals[r * cols + c];
            if (v <= kFixedModule) continue;
            // Example: 253 gives k = 24 (the 25th codeword) and b = 3, so the module's bit is
            // shifted left by 5.
            const int k = v / 10 - 1;
            const int b = v % 10;
            // A codeword beyond finarray's capacity ends the fill; the codewords filled up to that
            // point stay.
            if (k >= DMX_MAX_CODEWORDS) return;
            if (b < 1 || b > kBitsPerCodeword) continue;
            finarray[k] |= static_cast<unsigned char>(GetColorofModule(r + 1, c + 1) << (kBitsPerCodeword - b));
        }
}

// Samples the position that GetModuleCenter_DataOnly gives for that row and column and turns it
// into a bit with ModuleBitAt.
int TdmFinder::GetColorofModule(int row, int col) { return ModuleBitAt(GetModuleCenter_DataOnly(row, col)); }

// For each of the count codeword pairs, every bit in which a[j] and b[j] differ is traced back to
// its module through arrayVals. That module's row and column are written to out and crossed out
// with XoutBit2, and the number written is returned. out needs room for up to 8 x count entries.
int TdmFinder::DrawErrorBitmap(unsigned char *a, unsigned char *b, int *index, int count, MySignedPoint *out) {
    const int cells = rows * cols;
    if (cols <= 0 || cells <= 0 || cells > DMX_PLACEMENT_CELLS) return 0;
    int found = 0;
    for (int j = 0; j < count; ++j) {
        const int differing = a[j] ^ b[j];
        for (int k = 0; k < kBitsPerCodeword; ++k) {
            if ((differing & (1 << k)) == 0) continue;
            // Here bit k counts from the least significant end, while placement bits count from
            // the most significant, so k = 0 is placement bit 8. Example: index[j] = 4 and k = 2
            // look for 56.
            const int wanted = 10 * (index[j] + 1) + kBitsPerCodeword - k;
            // Only the first cell with that value is taken. A bit with no such cell is passed over
            // and not counted.
            for (int l = 0; l < cells; ++l) {
                if (arrayVals[l] != wanted) continue;
                out[found].x = static_cast<int16_t>(l / cols);
                out[found].y = static_cast<int16_t>(l % cols);
                ++found;
                XoutBit2(l / cols, l % cols, 1);
                break;
            }
        }
    }
    return found;
}
