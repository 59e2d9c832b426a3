/*
 * Converts element widths into modules of a 17-module pattern and records found patterns in the
 * stored lines' left and right marks and statuses. A mark holds the element index, plus 1000 for a
 * pattern read right to left, and a mark of 0 or below means none. pattern_element,
 * pattern_reversed and pattern_kind undo the encoding that set_start_indexes applies.
 */
#include "engine/stacked/Pdf417PatternChecks.h"

#include <climits>

#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417Decoder.h"

namespace {

constexpr int kCodewordValues = 7;
// Added to a stored mark's element index when the line crosses the pattern
// right to left.
constexpr int kReversedMark = 1000;

long long run_width(const uint32_t *widths, int count)
{
    long long sum = 0;
    for (int k = 0; k < count; ++k)
        sum += widths[k];
    return sum;
}

}  // namespace

int one_t(uint32_t pair, uint32_t total)
{
    // Rounds pair x 17 / total. Example: pair 20 of total 170 gives (340 + 85) / 170 = 2; a total
    // of 0 gives 0.
    return PDF417Decoder::SingleTDist(pair, 0, total, total / 2);
}

int is_pdf_mark(int index, uint32_t total)
{
    return PDF417Decoder::IsPDFMark(index, total);
}

void set_start_indexes(int line, int index, int kind)
{
    MultiScanImage *store = the_image;
    // Lines outside the store, or no store at all, change nothing.
    if (store == nullptr || line < 0 || line >= MAX_STORED_LINES)
        return;
    switch (kind) {
    case 1:
        store->left_mark[line] = index;
        store->left_status[line] = 1;
        break;
    case 2:
        store->right_mark[line] = index;
        store->right_status[line] = 2;
        break;
    case 3:
        store->left_mark[line] = index + kReversedMark;
        store->left_status[line] = 3;
        break;
    case 4:
        store->right_mark[line] = index + kReversedMark;
        store->right_status[line] = 4;
        break;
    default:
        break;
    }
}

int pattern_element(int mark)
{
    // Marks of 0 or below read as no pattern.
    return mark > 0 ? (pattern_reversed(mark) ? mark - kReversedMark : mark) : -1;
}

bool pattern_reversed(int mark)
{
    return mark >= kReversedMark;
}

int pattern_kind(int mark, bool stop)
{
    // Starts give 1 or 3 and stops give 2 or 4, the higher value for reversed marks.
    return (stop ? 2 : 1) + (pattern_reversed(mark) ? 2 : 0);
}

int normtseq(uint32_t t[7], uint32_t total)
{
    int wide = 1;
    // Every value is converted in place, even after an earlier one has failed the test.
    for (int k = 0; k < kCodewordValues; ++k) {
        t[k] = static_cast<uint32_t>(one_t(t[k], total));
        if (t[k] <= 1)
            wide = 0;
    }
    return wide;
}

int ratio_present(const uint32_t *widths, int firstCount, int secondCount, int a, int b)
{
    if (widths == nullptr || firstCount < 1 || secondCount < 1)
        return 0;
    // The sums and products are formed in long long, and a negative factor gives a negative
    // product that is rejected below.
    const long long first = a * run_width(widths, firstCount);
    const long long second = b * run_width(widths + firstCount, secondCount);
    // Products beyond an int are of no scan.
    if (first < 0 || second < 0 || first > INT_MAX || second > INT_MAX)
        return 0;
    return u2d_pitch(static_cast<int>(first), static_cast<int>(second));
}
