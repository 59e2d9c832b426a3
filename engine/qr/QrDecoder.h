#pragma once

// The QR Code and Micro QR decoder: with the symbol's geometry known, it fills
// the module-centre table, samples every module, reads and corrects the
// format (and version) information, refuses QR Code Model 1, walks the data
// modules in placement order through the data mask into codewords, and hands
// them to the block correction and the segment decoding.

#include <array>
#include <cstdint>

// The 15-bit format codewords (5 data bits, BCH(15,5)) and the 18-bit version
// codewords of versions 7 to 40 (BCH(18,6)), unmasked.
extern const std::array<int32_t, 32> formatDat;
extern const std::array<int32_t, 34> versionDat;
// One bits of each 5-bit value.
extern const std::array<uint8_t, 32> cnt1;

// 1 when the symbol decoded into qrDec, else 0.
int qrDecode();

// Whether the timing patterns of the QR Code symbol the geometry now
// places read dark and light in turn along most of their modules, as a
// symbol's do and those of three finders of different symbols or of
// look-alikes seldom do. The module centres measured for an earlier
// placement are dropped; the pixels read count against the run's budget.
bool qrTimingAlternates();

// Whether module (row, column) of a QR Code symbol of the version and size
// belongs to a function pattern or the format or version information.
bool qrFunctionModule(int version, int size, int row, int column);

// Whether the data mask of the pattern (QR Code 0-7, Micro QR 0-3) flips
// module (row, column).
bool qrDataMask(bool micro, int pattern, int row, int column);

// The codeword of 4 bits, its most significant, that Micro QR M1, M3-L and
// M3-M symbols end their data with; -1 for the others (eccLevel 0 = L).
int qrHalfCodeword(bool micro, int version, int eccLevel);

// The data modules of a QR Code or Micro QR symbol in placement order, two
// columns at a time from the right, up and down in turn, the bits of each
// codeword most significant first: visit(row, column) for each until it
// returns false.
template <typename Visit>
void qrPlacementWalk(bool micro, int version, int size, Visit visit)
{
    bool upward = true;
    for (int x = size - 1; x > 0; x -= 2) {
        // The vertical timing pattern takes a column of its own.
        if (!micro && x == 6)
            x = 5;
        for (int k = 0; k < size; ++k) {
            const int r = upward ? size - 1 - k : k;
            for (int c = x; c >= x - 1; --c) {
                const bool function = micro ? (r == 0 || c == 0 || (r < 9 && c < 9))
                                            : qrFunctionModule(version, size, r, c);
                if (!function && !visit(r, c))
                    return;
            }
        }
        upward = !upward;
    }
}
