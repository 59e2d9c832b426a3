/*
 * Keeps the measuring frame that the element reports read, and converts widths to mils. set_rdir
 * stores cumulative edge positions with the frame's first and last index. count_rel and rel then
 * give element widths counted from either end, as rdir chooses. scantime reads the frame when one
 * is set and otherwise the current scan's run counts. count_to_mil chooses camera, motorised-head
 * or laser conversion from the setup; the motorised path uses the factors last given to
 * set_quimaster_mil_factor.
 */
#include "engine/linear/LinearReportServices.h"

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBarLimited.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"

uint8_t rdir;
int rforward;
const int32_t *element_data;
const int32_t *element_left;
const int32_t *element_right;

namespace {

int quimaster_mil_factor;
int quimaster_mil_divider;
// Index range of the measuring frame within element_data.
int frame_first;
int frame_last;

// Laser heads count in mils at a factor of 52 per mil.
constexpr int kLaserMilFactor = 52;

int cumulative(int index)
{
    return element_data[index];
}

}  // namespace

int count_to_mil(int count)
{
    const Settings *s = currentSystemSetup;
    if (s->Camera() != 0)
        return static_cast<int>(double(count) * 0.0625 * GetMilsPerSample() + 0.5);
    if (s->QuiMaster() != 0)
        return lint_div(count * quimaster_mil_divider, quimaster_mil_factor * 10);
    int factor = show_this_scan_dir() != 0 ? int(s->MilFactor()) : int(s->RevMilFactor());
    // With no factor set, the factor is 52, so the result is about count / 100.
    if (factor == 0)
        factor = kLaserMilFactor;
    return lint_div(count * kLaserMilFactor, factor * 100);
}

void set_rdir(int r, const int32_t *edgePositions, int first, int last, int dir)
{
    rdir = static_cast<uint8_t>(r);
    element_data = edgePositions;
    frame_first = first;
    frame_last = last;
    element_left = edgePositions != nullptr ? edgePositions + first : nullptr;
    element_right = edgePositions != nullptr ? edgePositions + last : nullptr;
    rforward = dir;
    set_this_scan_dir(dir);
    // Only the first frame sets bound_len: first 2 and last 12 give 9.
    if (bound_len == 0)
        bound_len = static_cast<int16_t>((last - first) - 1);
}

int show_rdir()
{
    return rdir;
}

int show_rforward()
{
    return rforward;
}

int count_rel(int i)
{
    if (element_data == nullptr)
        return 0;
    // With rdir set, i counts back from frame_last.
    const int index = rdir != 0 ? frame_last - i : frame_first + i;
    if (index < 0)
        return 0;
    // Edge 0 has no earlier edge, so its cumulative position is its width.
    return index == 0 ? cumulative(0) : cumulative(index) - cumulative(index - 1);
}

int rel(int i)
{
    return count_to_mil(count_rel(i));
}

int scantime(int i)
{
    if (element_left != nullptr)
        return element_left[i];
    int index = data_len / 2;
    if (qmglobal_left != nullptr && qmglobal_left >= load_buf && qmglobal_left < load_buf + MAX_ELEMENTS)
        index = i + int(qmglobal_left - load_buf);
    if (index < 0 || index >= MAX_ELEMENTS)
        return 0;
    return int(run_count[index]);
}

int scanned_fwd()
{
    return this_scan_fwd_dir();
}

void set_quimaster_mil_factor(int factor, int divider)
{
    quimaster_mil_factor = factor;
    quimaster_mil_divider = divider;
}

int rss14L_nominal()
{
    return count_to_mil(rss14L_nominal_sum);
}
