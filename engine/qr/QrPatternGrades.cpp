/*
 * Grades damage to a QR Code or Micro QR symbol's fixed patterns from the error-module list. Each
 * area is described as inclusive blocks of module coordinates. CountModuleErrors counts the bad
 * modules in a block at a threshold, a Seg*Grading table turns that count into a grade from 0 to
 * 4, and ladder keeps the best grade capped by its threshold. FixedPatternDamageGrade runs the
 * finder, timing and alignment segments for the symbol type, stores each grade in dvi and returns
 * the lowest. The format and version grades average two information copies.
 */
#include "engine/qr/QrPatternGrades.h"

#include <algorithm>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Geometry.h"
#include "engine/linear/RowTilt.h"
#include "engine/qr/QrErrorModules.h"
#include "engine/qr/QrGeometry.h"
#include "engine/qr/QrModuleValues.h"

namespace {

constexpr int kLevels = 5;
constexpr int kMaxAlignmentPatterns = 49;
// The finder selector of Asegment's Micro QR finder.
constexpr int kMicroFinder = 3;

// The grading ladder: at each threshold t the bad modules (graded below t)
// are counted and graded, the grade capped at t; the best of the five.
template <typename Grade>
int ladder(Grade gradeAt)
{
    int best = 0;
    // Example: counts graded 4, 4, 3, 1, 0 at t = 0..4 give capped values 0, 1, 2, 1, 0, so the
    // result is 2. Since t = 0 always contributes 0, the result is between 0 and 4.
    for (int t = 0; t < kLevels; ++t)
        best = std::max(best, std::min(gradeAt(t), t));
    return best;
}

// A block whose lower bound lies above its upper bound stands for no area.
struct Block {
    int rowFrom, rowTo, colFrom, colTo;  // inclusive
};

int count_block(int errors, const QrModule *list, const Block &b, int t)
{
    // Placeholder blocks such as {0, -1, 0, -1} are empty and count nothing.
    if (b.rowFrom > b.rowTo || b.colFrom > b.colTo)
        return 0;
    // CountModuleErrors is given half-open ranges, hence the + 1 on each upper bound.
    return CountModuleErrors(errors, list, b.rowFrom, b.rowTo + 1, b.colFrom, b.colTo + 1, t, false);
}

// Bad modules among the listed ones at threshold t: listed, undefined, or
// graded below t.
int count_modules(int errors, const QrModule *list, const Block *cells, int n, int t)
{
    int bad = 0;
    for (int k = 0; k < n; ++k)
        bad += count_block(errors, list, cells[k], t);
    return bad;
}

// One information copy of n single-module blocks, graded on its own.
int copy_grade(int errors, const QrModule *list, const Block *cells, int n)
{
    return ladder([&](int t) { return SegAGrading(count_modules(errors, list, cells, n, t)); });
}

// Rounded mean of the two copies' grades.
int two_copies(int a, int b) { return int(0.5f + float(a + b) / 2.0f); }

Block cell(int row, int column) { return Block{row, row, column, column}; }

}  // namespace

// Example: 0 bad modules give grade 4, 1 gives 3, 3 gives 1, and 4 or more give 0.
int SegAGrading(int count) { return count <= 0 ? 4 : count == 1 ? 3 : count == 2 ? 2 : count == 3 ? 1 : 0; }

// Example: 3 bad modules out of 40 timing modules is 75 per mil, which is grade 2.
int SegBGrading(int perMil) { return perMil <= 0 ? 4 : perMil <= 70 ? 3 : perMil <= 110 ? 2 : perMil <= 140 ? 1 : 0; }

// Example: 1 damaged pattern out of 6 is 16 percent, grade 2; 2 out of 6 is 33 percent, grade 0.
int SegCGrading(int percent) { return percent <= 0 ? 4 : percent <= 10 ? 3 : percent <= 20 ? 2 : percent <= 30 ? 1 : 0; }

int Asegment(int errors, const QrModule *list, int rowFrom, int rowTo, int colFrom, int colTo, int finder)
{
    const int size = GetQrSize(), q = GetNumOfQzModules();
    // The two strips of quiet zone beyond the finder's separator.
    Block blocks[3] = {{rowFrom, rowTo, colFrom, colTo}, {0, -1, 0, -1}, {0, -1, 0, -1}};
    // Any selector other than 0, 1 or 2 takes the Micro QR strips: two modules of quiet zone at
    // row and column 8.
    switch (finder) {
    case 0:
        // Upper left: columns 8-10 of the quiet zone above, and rows 8-10 of it to the left.
        blocks[1] = Block{-q, -1, 8, 10};
        blocks[2] = Block{8, 10, -q, -1};
        break;
    case 1:
        // Upper right: the strip above columns size - 11 .. size - 9, and the strip to the right
        // of rows 8-10.
        blocks[1] = Block{-q, -1, size - 11, size - 9};
        blocks[2] = Block{8, 10, size, size + q - 1};
        break;
    case 2:
        blocks[1] = Block{size - 11, size - 9, -q, -1};
        blocks[2] = Block{size, size + q - 1, 8, 10};
        break;
    default:
        blocks[1] = Block{-2, -1, 8, 8};
        blocks[2] = Block{8, 8, -2, -1};
        break;
    }
    return ladder([&](int t) { return SegAGrading(count_modules(errors, list, blocks, 3, t)); });
}

int Bsegment(int errors, const QrModule *list, int rowFrom, int rowTo, int colFrom, int colTo)
{
    const int modules = qr_timing_modules();
    // With no timing modules the grade is 0, which also avoids a division by zero.
    if (modules <= 0)
        return 0;
    return ladder([&](int t) {
        const int bad = CountModuleErrors(errors, list, rowFrom, rowTo + 1, colFrom, colTo + 1, t, true);
        // Integer division truncates the per-mil rate.
        return SegBGrading(bad * 1000 / modules);
    });
}

int Csegment(int errors, const QrModule *list, int version, float)
{
    int rows[kMaxAlignmentPatterns], columns[kMaxAlignmentPatterns];
    const int n = qr_alignment_centres(version, rows, columns);
    // A version without alignment patterns has no C-segment grade.
    if (n == 0)
        return QR_GRADE_NOT_APPLICABLE;
    return ladder([&](int t) {
        // Each pattern is the 5 x 5 block around its centre. It counts as damaged when any module
        // in that block is bad at t.
        int damaged = 0;
        for (int k = 0; k < n; ++k)
            if (count_block(errors, list, Block{rows[k] - 2, rows[k] + 2, columns[k] - 2, columns[k] + 2}, t) > 0)
                ++damaged;
        // The percentage truncates: 1 out of 6 gives 16.
        return SegCGrading(damaged * 100 / n);
    });
}

int FixedPatternDamageGrade(int errors, const QrModule *list, int version, float aperture)
{
    const int size = GetQrSize(), q = GetNumOfQzModules();
    if (qrDec.isMicro != 0) {
        // Micro QR has one finder, graded with a quiet-zone margin starting at -2. Its timing
        // tracks run along row 0 and column 0 to the symbol's edge.
        dvi->qrUpperLeftFinderGrade = static_cast<uint8_t>(Asegment(errors, list, -2, 7, -2, 7, kMicroFinder));
        dvi->qrHorzTimingGrade = static_cast<uint8_t>(Bsegment(errors, list, 0, 0, 8, size - 1));
        dvi->qrVertTimingGrade = static_cast<uint8_t>(Bsegment(errors, list, 8, size - 1, 0, 0));
        // Grades that Micro QR does not have are stored as QR_GRADE_NOT_APPLICABLE.
        dvi->qrUpperRightFinderGrade = dvi->qrLowerLeftFinderGrade = QR_GRADE_NOT_APPLICABLE;
        dvi->qrAlignmentGrade = QR_GRADE_NOT_APPLICABLE;
        return std::min({dvi->qrUpperLeftFinderGrade, dvi->qrHorzTimingGrade, dvi->qrVertTimingGrade});
    }
    // Each finder block reaches into the quiet zone on its outer sides: rows and columns -q .. 7,
    // or size - 8 .. size + q - 1.
    dvi->qrUpperLeftFinderGrade = static_cast<uint8_t>(Asegment(errors, list, -q, 7, -q, 7, 0));
    dvi->qrUpperRightFinderGrade = static_cast<uint8_t>(Asegment(errors, list, -q, 7, size - 8, size + q - 1, 1));
    dvi->qrLowerLeftFinderGrade = static_cast<uint8_t>(Asegment(errors, list, size - 8, size + q - 1, -q, 7, 2));
    // The timing track lies on row 6 between the separators, at columns 8 .. size - 9; the
    // vertical track is its transpose.
    dvi->qrHorzTimingGrade = static_cast<uint8_t>(Bsegment(errors, list, 6, 6, 8, size - 9));
    dvi->qrVertTimingGrade = static_cast<uint8_t>(Bsegment(errors, list, 8, size - 9, 6, 6));
    dvi->qrAlignmentGrade = static_cast<uint8_t>(Csegment(errors, list, version, aperture));
    int g = std::min({dvi->qrUpperLeftFinderGrade, dvi->qrUpperRightFinderGrade, dvi->qrLowerLeftFinderGrade,
                      dvi->qrHorzTimingGrade, dvi->qrVertTimingGrade});
    // A not-applicable alignment grade is left out of the minimum.
    if (dvi->qrAlignmentGrade != QR_GRADE_NOT_APPLICABLE)
        g = std::min(g, int(dvi->qrAlignmentGrade));
    return g;
}

int FormatInfoGrade(int errors, const QrModule *list, float)
{
    const int size = GetQrSize();
    Block first[16], second[16];
    int n = 0;
    if (qrDec.isMicro != 0) {
        for (int k = 1; k <= 8; ++k) {
            // Micro QR has a single format copy along row 8 and column 8 from index 1 to 8, graded
            // on its own.
            first[n++] = cell(k, 8);
            first[n++] = cell(8, k);
        }
        return copy_grade(errors, list, first, n);
    }
    // Index 6 is skipped because it lies on the timing tracks.
    for (const int k : {0, 1, 2, 3, 4, 5, 7, 8}) {
        first[n++] = cell(k, 8);
        first[n++] = cell(8, k);
    }
    int m = 0;
    // The second copy is the last eight modules of row 8 and of column 8.
    for (int k = size - 8; k <= size - 1; ++k) {
        second[m++] = cell(k, 8);
        second[m++] = cell(8, k);
    }
    // The two copies' grades are averaged with halves rounding up, so grades 3 and 2 give 3.
    return two_copies(copy_grade(errors, list, first, n), copy_grade(errors, list, second, m));
}

int VersionInfoGrade(int errors, const QrModule *list, float)
{
    const int size = GetQrSize();
    // Each version block is 6 x 3 modules beside a corner finder. It is graded as one copy: the
    // count of its bad modules, through SegAGrading.
    const Block first{0, 5, size - 11, size - 9}, second{size - 11, size - 9, 0, 5};
    return two_copies(copy_grade(errors, list, &first, 1), copy_grade(errors, list, &second, 1));
}
