/*
 * Grades the codewords of a decoded Aztec symbol by modulation or by reflectance margin. Each
 * grader walks the data modules in reading order, folds each run of cwBits module values into one
 * codeword value, and grades the cumulative histogram with AztecHistogramGrade. Compact symbols
 * also grade their 28 mode-message modules as a separate block. The margin graders call
 * mark_listed first, because margin and compact_value read the file-wide listed table that it
 * fills.
 */
#include "engine/aztec/AztecCodewordGrades.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecGrading.h"
#include "engine/aztec/AztecModuleWalks.h"

namespace {

constexpr int kFullRangeMaxSize = 151;
constexpr int kCompactModules = AZTEC_COMPACT_MAX_SIZE * AZTEC_COMPACT_MAX_SIZE;
constexpr int kModeCodewords = 7;
constexpr int kModeCheckCodewords = 5;
// Above every module value: a codeword's value before its first module.
constexpr float kNoModule = 100.0f;

// The modules of the error-module list, by grid address or module number.
uint8_t listed[kFullRangeMaxSize * kFullRangeMaxSize];

// Compact symbols list errors by module number in e.x. Full-range ones list a grid address with
// the centre at (0, 0), stored at (x + h) * size + (y + h): for size 15, h is 7 and (-7, -7) lands
// at 0. Out-of-range entries are skipped, and at most AZTEC_MAX_CODEWORDS entries are read.
void mark_listed(const AZTEC_SYMBOL *s)
{
    std::memset(listed, 0, sizeof listed);
    const int h = s->size / 2;
    for (uint32_t k = 0; k < s->errorLocCount && k < static_cast<uint32_t>(AZTEC_MAX_CODEWORDS); ++k) {
        const MySignedPoint e = s->errorLocs[k];
        if (s->compact) {
            if (e.x >= 0 && e.x < kCompactModules) listed[e.x] = 1;
        } else if (std::abs(e.x) <= h && std::abs(e.y) <= h && s->size <= kFullRangeMaxSize) {
            listed[(e.x + h) * s->size + (e.y + h)] = 1;
        }
    }
}

bool is_listed(const AZTEC_SYMBOL *s, int x, int y)
{
    const int h = s->size / 2;
    return listed[(x + h) * s->size + (y + h)] != 0;
}

uint8_t reading(const AZTEC_SYMBOL *s, MyFloatPoint p)
{
    // Compact symbols, and every symbol without NewGrade, use the aperture reading. Otherwise the
    // single nearest pixel is used, with negative coordinates clamped to 0.
    if (s->compact || currentSystemSetup->NewGrade() == 0) return AztecApertureReading(p);
    const MyFloatPoint q{std::round(p.x), std::round(p.y)};
    return static_cast<uint8_t>(bmp->Getpixel(static_cast<unsigned>(std::max(q.x, 0.0f)),
                                              static_cast<unsigned>(std::max(q.y, 0.0f))));
}

float modulation(const AZTEC_SYMBOL *s, int x, int y)
{
    return AztecModuleModulation(reading(s, AztecGradedCentre(s, x, y)));
}

// A module read on the other side of the threshold it was decoded with has
// no margin.
float margin_of(uint8_t v)
{
    // dvi's threshold picks the side being graded, and the finder threshold is the one the decode
    // used. For example, a value below dvi's threshold but at or above the finder threshold gives
    // 0.
    const unsigned decodedWith = bmp->finderThreshold;
    if (v < dvi->threshold) return v < decodedWith ? dvi->CalcModBlack(v) : 0.0f;
    return v >= decodedWith ? dvi->CalcModWhite(v) : 0.0f;
}

// A listed (wrongly read) module has no margin either.
float margin(const AZTEC_SYMBOL *s, int x, int y)
{
    if (is_listed(s, x, y)) return 0.0f;
    return margin_of(reading(s, AztecGradedCentre(s, x, y)));
}

// Folds module values into codewords of `bits` modules.
struct Codewords {
    float *counts;
    int bits;
    int modules = 0;
    int done = 0;
    float value = kNoModule;
    // A codeword takes its lowest module value. After every bits-th module that value goes into
    // counts and is reset.
    void add(float v)
    {
        value = std::min(value, v);
        if (++modules % bits == 0) {
            UpdateModArray(value, counts);
            value = kNoModule;
            ++done;
        }
    }
};

template <typename Value>
int full_range_grade(AZTEC_SYMBOL *s, Value value)
{
    ClearModArray(s->modArray);
    // With no codeword size nothing is walked and the grade is 0.
    if (s->cwBits == 0) return 0;
    Codewords c{s->modArray, s->cwBits};
    const int total = static_cast<int>(s->aztecCwds);
    AztecWalkDataModules(s->capLayers, AztecWalkYSign(), [&](int x, int y) {
        c.add(value(x, y));
        // The callback reports whether codewords remain, stopping once aztecCwds are complete.
        return c.done < total;
    });
    AccumulateModArray(s->modArray);
    return AztecHistogramGrade(s->modArray, total, s->aztecEccCwds);
}

// The mode message and the data are two Reed-Solomon blocks: each is graded
// against its own check codewords, and the symbol takes the lower.
template <typename Value>
int compact_grade(AZTEC_SYMBOL *s, Value value)
{
    float mode[5];
    ClearModArray(mode);
    Codewords m{mode, 4};
    // The mode message is modules 1 to 28, read as seven 4-bit codewords into their own histogram.
    for (int p = 1; p <= 4 * kModeCodewords; ++p) {
        m.add(value(AztecCompactModeModule(p)));
    }
    AccumulateModArray(mode);
    ClearModArray(s->modArray);
    if (s->cwBits == 0) return 0;
    Codewords c{s->modArray, s->cwBits};
    const int total = static_cast<int>(s->aztecCwds);
    AztecWalkCompactData(s->capLayers, [&](int n, int i) {
        c.add(value(AztecCompactNumber(n, i)));
        return c.done < total;
    });
    AccumulateModArray(s->modArray);
    return AztecHistogramGrade(s->modArray, total, s->aztecEccCwds, mode, kModeCodewords, kModeCheckCodewords);
}

// The modulation, or the margin, of a compact module by its number.
float compact_value(int number, bool withMargin)
{
    const MyFloatPoint p = AztecCompactCentre(number);
    if (withMargin && number >= 0 && number < kCompactModules && listed[number] != 0) return 0.0f;
    const uint8_t v = AztecApertureReading(p);
    return withMargin ? margin_of(v) : AztecModuleModulation(v);
}

int level_grade(const float *counts, int total, int check, int k)
{
    if (check <= 0) return AztecUecLevelGrade(0);
    // e counts the codewords below level k, and each one costs two check codewords. For example,
    // total 20, check 10 and counts[k] 18 give e 2, used 0.4 and U 60.
    const int e = static_cast<int>(static_cast<float>(total) - counts[k]);
    const float used = 2.0f * static_cast<float>(e) / static_cast<float>(check);
    return AztecUecLevelGrade(static_cast<int>(100.0 * static_cast<double>(1.0f - used)));
}

}  // namespace

int AztecUecLevelGrade(int U)
{
    // U 40 gives 0 under NewGrade but 2 otherwise; U 50 gives 3 either way.
    if (currentSystemSetup->NewGrade() != 0) return U > 61 ? 4 : U > 24 ? 3 : 0;
    return U > 61 ? 4 : U > 49 ? 3 : U > 36 ? 2 : U > 24 ? 1 : 0;
}

int AztecHistogramGrade(const float *counts, int total, int check, const float *other, int otherTotal,
                        int otherCheck)
{
    int grade = 0;
    // Each level k can give at most k. For example, level grades 4, 4, 3, 1 give max(1, 2, 3, 1) =
    // 3.
    for (int k = 1; k <= 4; ++k) {
        int g = std::min(k, level_grade(counts, total, check, k));
        if (other != nullptr) g = std::min(g, level_grade(other, otherTotal, otherCheck, k));
        grade = std::max(grade, g);
    }
    return grade;
}

void AztecModulation(AZTEC_SYMBOL *s)
{
    dvi->modGrade = full_range_grade(s, [s](int x, int y) { return modulation(s, x, y); });
}

void AztecReflMargin(AZTEC_SYMBOL *s)
{
    mark_listed(s);
    dvi->rmGrade = full_range_grade(s, [s](int x, int y) { return margin(s, x, y); });
}

void MicroAztecModulation(AZTEC_SYMBOL *s)
{
    dvi->modGrade = compact_grade(s, [](int number) { return compact_value(number, false); });
}

void MicroAztecReflMargin(AZTEC_SYMBOL *s)
{
    mark_listed(s);
    dvi->rmGrade = compact_grade(s, [](int number) { return compact_value(number, true); });
}
