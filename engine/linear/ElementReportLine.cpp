/*
 * Builds one line of the element-width report in display_string by appending formatted pieces,
 * beside helpers that convert widths for the report and pass bar deviations on.
 */
#include "engine/linear/ElementReportLine.h"

#include <cstdarg>
#include <cstdio>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/report/ElementWidthReport.h"
#include "engine/report/ReportText.h"

namespace {

// Blanks and characters walked back over to find the blank before a value.
constexpr int kMarkReach = 8;

}  // namespace

ElementReportLine::ElementReportLine() : out_(display_string), room_(sizeof display_string)
{
    display_string[0] = '\0';
}

void ElementReportLine::put(const char *format, ...)
{
    // After a failed or cut write, room_ is 0 and later pieces are dropped; the cut piece's
    // truncated text stays.
    if (room_ == 0)
        return;
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(out_, room_, format, args);
    va_end(args);
    if (written < 0 || static_cast<unsigned long>(written) >= room_) {
        room_ = 0;
        return;
    }
    out_ += written;
    room_ -= static_cast<unsigned long>(written);
}

void ElementReportLine::tenths(int value, bool blankFirst)
{
    const int magnitude = value < 0 ? -value : value;
    char whole[16];
    // The sign goes into the whole part, so -5 prints as -0.5 and -37 as -3.7.
    std::snprintf(whole, sizeof whole, "%s%d", value < 0 ? "-" : "", magnitude / 10);
    put(blankFirst ? " %3s.%d" : "%3s.%d ", whole, magnitude % 10);
}

void ElementReportLine::mark(char c)
{
    precede(display_string, c, kMarkReach);
}

char *ElementReportLine::text() const
{
    return display_string;
}

int report_width(uint32_t width)
{
    const int mils = count_to_mil(int(width));
    // Metric scales by 254/10 with truncation: 13 gives 330.
    return currentSystemSetup->MetricSystem() != 0 ? mils * 254 / 10 : mils;
}

void note_report_deviation(int deviation)
{
    if (doTradParams == 1)
        add_bar_deviation(deviation);
}
