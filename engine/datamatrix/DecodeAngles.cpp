/*
 * Each decode's ISO and AIM overall grades go into the current orientation's slot of decodeAngles,
 * and the slot at DECODE_ANGLE_AVERAGE holds the mean of the graded slots. InitDecodeAngles clears
 * the slots and sets scan_angle_number to 0, which SaveDecodedInfo reads as orientation 1. Each
 * save then moves the counter on, wrapping after the configured count. decode_angle_grade and
 * AverageResults read the ISO grade back for the display table.
 */
#include "engine/datamatrix/DecodeAngles.h"

#include <algorithm>
#include <cstdio>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/report/LinearReport.h"
#include "engine/report/ReportText.h"

namespace {

// The orientations asked for by Settings byte 180, at most the table's five.
int angle_count()
{
    // The byte is read unsigned, so it spans 0 to 255 and is never negative.
    const int asked = static_cast<unsigned char>(currentSystemSetup->UseDecodeAngles());
    return std::min(asked, DECODE_ANGLE_COUNT);
}

bool graded(const DecodeAngleGrades &g)
{
    // Only the ISO grade marks a slot as graded; best and aim are not checked.
    return g.iso != DECODE_ANGLE_UNSET;
}

// The means are summed afresh from the orientations, so that an orientation
// graded again replaces its earlier grades in them.
void update_means()
{
    DecodeAngleGrades sum = {0.0f, 0.0f, 0.0f};
    int n = 0;
    for (int k = 0; k < DECODE_ANGLE_COUNT; ++k) {
        const DecodeAngleGrades &g = decodeAngles[k];
        if (!graded(g))
            continue;
        sum.best += g.best;
        sum.iso += g.iso;
        sum.aim += g.aim;
        ++n;
    }
    // With no graded slot the mean is marked not graded instead of dividing by zero. For example,
    // ISO grades 4 and 2 give a mean ISO of 3.
    decodeAngles[DECODE_ANGLE_AVERAGE] =
        n == 0 ? DECODE_ANGLE_NOT_GRADED : DecodeAngleGrades{sum.best / n, sum.iso / n, sum.aim / n};
}

}  // namespace

void SaveDecodedInfo()
{
    const int count = angle_count();
    if (count == 0)
        return;
    // A counter out of range restarts at 1. This covers the 0 left by InitDecodeAngles and a
    // counter above a newly lowered count.
    const int index = scan_angle_number >= 1 && scan_angle_number <= count ? scan_angle_number : 1;
    const auto iso = static_cast<float>(letter_to_value(dmx_iso_overall_letter()));
    const auto aim = static_cast<float>(letter_to_value(dmx_aim_overall_letter()));
    decodeAngles[index - 1] = {std::max(iso, aim), iso, aim};
    update_means();
    // With a count of 3 the slots are filled in the order 1, 2, 3, 1, 2 and so on.
    scan_angle_number = index == count ? 1 : index + 1;
}

void InitDecodeAngles()
{
    for (DecodeAngleGrades &g : decodeAngles)
        g = DECODE_ANGLE_NOT_GRADED;
    scan_angle_number = 0;
}

float decode_angle_grade(int n)
{
    return n >= 0 && n <= DECODE_ANGLE_AVERAGE ? decodeAngles[n].iso : DECODE_ANGLE_UNSET;
}

int decode_angle_degrees(int n)
{
    // Orientation 0 gives 45 degrees, 1 gives 117 and 4 gives 333.
    return 45 + 72 * n;
}

const char *AverageResults(int n)
{
    if (n < 0 || n > DECODE_ANGLE_AVERAGE)
        return nullptr;
    const float g = decode_angle_grade(n);
    if (n < DECODE_ANGLE_AVERAGE)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%d. %6d     %c(%.1f)", n + 1, decode_angle_degrees(n),
                      NumToLetter(g), static_cast<double>(g));
    else if (g == DECODE_ANGLE_UNSET)
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Average Grade:N/A");
    else
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "Average Grade:%c(%.1f)", NumToLetter(g),
                      static_cast<double>(g));
    return display_string;
}
