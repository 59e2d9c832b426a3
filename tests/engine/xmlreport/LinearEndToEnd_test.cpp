// A rendered Code 39 frame verified through the facade as the application
// does it: the linear sections of "report.xml" and the lines of "print.txt"
// hold the values the engine's accumulator computed, field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/ScanGrading.h"
#include "engine/report/LinearReport.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

using qmtest::between;
using qmtest::section;
using qmtest::texts;

// Appends a percent sign: 70 gives "70%".
std::string percent(int value)
{
    return std::to_string(value) + "%";
}

// Joins two counts with a slash, the form of the reflectance pairs and the decode row: 3 and 4
// give "3/4".
std::string pair(int first, int second)
{
    return std::to_string(first) + "/" + std::to_string(second);
}

// Renders a slightly blurred Code 39 of "CODE39", verifies it through the facade, and checks the
// grading, averages, per-scan and element-width sections against the accumulator left in qm.
TEST(LinearEndToEnd, TheReportsHoldWhatTheEngineComputed)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_CODE39;
        spec.data = "CODE39";
        spec.quietZones = true;
        spec.height = 30;
        qmtest::FrameSpec frameSpec;
        frameSpec.pixelsPerModule = 8.0;
        frameSpec.dark = 40;
        frameSpec.light = 210;
        frameSpec.blurSigma = 0.8;
        const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec);

        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(engine_is_started());
        // Averages, the report grid, traditional parameters and element widths are turned on for
        // the sections read below.
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
            c.SetContextPrintAve(1);
            c.SetContextPrintReportGrid(2);
            c.SetContextPrintTrad(1);
            c.SetContextPrintElements(1);
        }));
        ASSERT_NE(core->Decoded1D(), 0);

        // The accumulator of the run just verified; its average profile holds the overall figures.
        const ANSI_Accum &a = *qm.current_accum;
        const ANSI_Profile &avg = a.average_profile;
        const std::string xml = qmtest::readFile(dir.file("report.xml"));
        const std::string print = qmtest::readFile(dir.file("print.txt"));

        // The overall grade.
        char grade[16];
        // The overall grade in tenths is printed as whole and tenth: 35 gives "3.5".
        std::snprintf(grade, sizeof grade, "%d.%d", avg.scan_grade_tenths / 10, avg.scan_grade_tenths % 10);
        // scan_grade from 0 to 4 indexes "FDCBA", so 3 gives 'B'.
        const std::string letter(1, "FDCBA"[avg.scan_grade]);
        const std::string grading = section(xml, 1);
        EXPECT_EQ(texts(grading, "Grade").at(0), letter);
        EXPECT_EQ(texts(grading, "ValueGrade").at(0), grade);
        EXPECT_NE(print.find("Overall ANSI/ISO Grade: " + letter + "(" + grade + ")\r\n"), std::string::npos) << print;

        // The nine averages, with the grades of the cut-offs.
        const std::string averages = section(xml, 2);
        const std::vector<std::string> values = texts(averages, "Value");
        const std::vector<std::string> grades = texts(averages, "Grade");
        ASSERT_EQ(values.size(), 9u) << averages;
        // Counts decoded scans (decode_grade 4) and keeps their smallest quiet zone; with no
        // decoded scan the minimum stays at 1 << 30.
        int decodedScans = 0;
        int smallestQuietZone = 1 << 30;
        for (int s = 0; s < a.committed_scans; ++s) {
            const ANSI_Profile &p = *a.profiles[s];
            if (p.decode_grade == 4) {
                ++decodedScans;
                smallestQuietZone = std::min(smallestQuietZone, static_cast<int>(p.qz_size));
            }
        }
        EXPECT_EQ(values[1], pair(avg.rmax_percent, avg.rmin_percent));
        // The average contrast is divided by ten before it is printed, while each scan's table
        // below shows sc_percent unchanged.
        EXPECT_EQ(values[2], percent(avg.sc_percent / 10));
        EXPECT_EQ(grades[2], std::string(1, param_letter_grade(GRADE_PARAM_SC, avg.sc_percent / 10)));
        EXPECT_EQ(values[3], percent(avg.ecmin_percent));
        EXPECT_EQ(values[4], percent(avg.mod_value));
        EXPECT_EQ(grades[4], std::string(1, param_letter_grade(GRADE_PARAM_MOD, avg.mod_value)));
        EXPECT_EQ(values[5], percent(avg.defects_value));
        EXPECT_EQ(grades[5], std::string(1, param_letter_grade(GRADE_PARAM_DEFECTS, avg.defects_value)));
        // The decode row is decoded scans over committed scans, so one failing scan of four gives
        // "3/4".
        EXPECT_EQ(values[6], pair(decodedScans, a.committed_scans));
        EXPECT_EQ(values[7], percent(avg.decodability_percent));
        EXPECT_EQ(grades[7], std::string(1, param_letter_grade(GRADE_PARAM_DECODABILITY, avg.decodability_percent)));
        // A quiet zone of 16 or more prints as ">15", escaped in the raw XML compared here; 12
        // prints as "12".
        EXPECT_EQ(values[8], smallestQuietZone >= 16 ? "&gt;15" : std::to_string(smallestQuietZone));
        EXPECT_NE(print.find("3.SC:      " + percent(avg.sc_percent / 10)), std::string::npos) << print;

        // One table per scan, each with that scan's values and letters.
        const std::string scans = section(xml, 5);
        // One table per committed scan, numbered from 1 in order.
        const std::vector<std::string> scanNumbers = between(scans, "scanNum=\"", "\"");
        ASSERT_EQ(static_cast<int>(scanNumbers.size()), a.committed_scans);
        const std::vector<std::string> data = texts(scans, "Data");
        const std::vector<std::string> scanGrades = texts(scans, "Grade");
        // Per scan: overall grade, then 11 rows; rows with data: all but QZ.
        ASSERT_EQ(static_cast<int>(data.size()), 10 * a.committed_scans);
        ASSERT_EQ(static_cast<int>(scanGrades.size()), 12 * a.committed_scans);
        for (int s = 0; s < a.committed_scans; ++s) {
            const ANSI_Profile &p = *a.profiles[s];
            const std::string *d = &data[static_cast<size_t>(10 * s)];
            const std::string *g = &scanGrades[static_cast<size_t>(12 * s)];
            EXPECT_EQ(scanNumbers[static_cast<size_t>(s)], std::to_string(s + 1));
            EXPECT_EQ(d[0], std::to_string(p.edge_value)) << s;
            EXPECT_EQ(d[1], pair(p.rmax_percent, p.rmin_percent)) << s;
            EXPECT_EQ(d[2], std::to_string(p.sc_percent)) << s;
            EXPECT_EQ(d[3], percent(p.ecmin_percent)) << s;
            // MOD, DEF and DEC values are compared only for decoded scans, and index 6, the DECODE
            // row, is never compared.
            if (p.decode_grade == 4) {
                EXPECT_EQ(d[4], std::to_string(p.mod_value)) << s;
                EXPECT_EQ(d[5], std::to_string(p.defects_value)) << s;
                EXPECT_EQ(d[7], std::to_string(p.decodability_percent)) << s;
            }
            // Indexes 8 and 9 are LEFT QZ and RIGHT QZ, one lower than their row numbers because
            // QZ has no Data.
            EXPECT_EQ(d[8], std::to_string(p.qz_left_size)) << s;
            EXPECT_EQ(d[9], std::to_string(p.qz_right_size)) << s;
            // g[0] is the scan's overall grade; the next nine letters follow grade_string in row
            // order from Edge to QZ.
            for (int i = 0; i < 9; ++i)
                EXPECT_EQ(g[1 + i], std::string(1, p.grade_string[i])) << s << " " << i;
        }

        // Element widths: the summary of the first decoded scan's width
        // statistics, and one group per symbol character, nine elements each,
        // starting with a bar.
        const std::string widths = section(xml, 8);
        // The width summary comes from the first scan with non-empty decoded data, which need not
        // be scan 1.
        const ANSI_Profile *first = nullptr;
        for (int s = 0; s < a.committed_scans && first == nullptr; ++s)
            if (a.profiles[s]->decoded_data[0] != '\0')
                first = a.profiles[s];
        ASSERT_NE(first, nullptr);
        const std::vector<std::string> minima = texts(widths, "Min");
        const std::vector<std::string> maxima = texts(widths, "Max");
        // Four Min/Max pairs, bar statistics 0 and 1, then space statistics 0 and 1, with one
        // field of each checked.
        ASSERT_EQ(minima.size(), 4u) << widths;
        EXPECT_EQ(minima[0], std::to_string(first->bar_stats[0].minimum));
        EXPECT_EQ(maxima[1], std::to_string(first->bar_stats[1].maximum));
        EXPECT_EQ(minima[2], std::to_string(first->space_stats[0].minimum));
        EXPECT_EQ(maxima[3], std::to_string(first->space_stats[1].maximum));
        const std::vector<std::string> groups = between(widths, "<Group name=\"", "\">");
        const std::string characters = avg.decoded_data;
        // One Group per character of the average decoded data, in order.
        ASSERT_EQ(groups.size(), characters.size()) << widths;
        const std::vector<std::string> groupBodies = between(widths, "<Group name=", "</Group>");
        for (size_t k = 0; k < groups.size(); ++k) {
            EXPECT_EQ(groups[k], characters.substr(k, 1));
            const std::string &group = groupBodies[k];
            const std::vector<std::string> types = between(group, "<Type name=\"", "\">");
            ASSERT_EQ(types.size(), 9u) << group;
            // Each Code 39 character has nine elements, alternating bar and space and starting
            // with a bar.
            for (size_t e = 0; e < types.size(); ++e)
                EXPECT_EQ(types[e], e % 2 == 0 ? "BAR" : "SPACE") << k << " " << e;
        }
    });
}

}  // namespace
