// Rendered Data Matrix frames verified through the facade as the application
// does it, under ISO/IEC 15415, the direct-part-mark method, MIL-STD-130 and
// AS9132: "report.xml" and "print.txt" hold the grades and values that the
// engine's results give, field by field, and the results record agrees.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/report/DmxReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace {

using qmtest::section;
using qmtest::texts;

// Selects one of four grading runs; each value turns on at most one of the context flags NewGrade,
// GrMil130m and PrintAiqg, and Iso15415 turns on none of them.
enum class Grading { Iso15415, Dpm, Mil130, As9132 };

// One suite parameter; name becomes the instance's suffix through the name generator at the end of
// the file, so it has to be a valid gtest name.
struct DmxCase {
    const char *name;
    Grading grading;
};

// Formats a grade as the reports print it: the letter, then its letter_to_value number with a
// fixed ".0" in parentheses, so a letter X whose value is 3 gives "X(3.0)".
std::string grade_text(char letter)
{
    char text[16];
    std::snprintf(text, sizeof text, "%c(%d.0)", letter, letter_to_value(letter));
    return text;
}

using DmxEndToEnd = ::testing::TestWithParam<DmxCase>;

// Every expectation is built from the engine's own accessors rather than fixed numbers, so the
// checks hold whatever grades the rendered frame earns.
TEST_P(DmxEndToEnd, TheReportsHoldWhatTheEngineComputed)
{
    const Grading grading = GetParam().grading;
    // The engine can be started only once per process, so all steps run in a child process; an
    // ASSERT inside ends only this lambda.
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_DATAMATRIX;
        spec.data = "QUILMARK 2026";
        spec.option3 = DM_SQUARE;
        spec.quietZones = true;
        qmtest::FrameSpec frameSpec;
        frameSpec.pixelsPerModule = 8.0;
        frameSpec.dark = 30;
        frameSpec.light = 210;
        const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(spec), frameSpec);

        auto core = std::make_unique<QuilmarkCore>();
        core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
        ASSERT_TRUE(engine_is_started());
        // The lambda runs once for each of the two contexts before the frame is verified, so both
        // contexts carry the same grading flags.
        ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [grading](QuilmarkContextSettings &c) {
            c.SetContextDmxEnabled(1);
            // The aperture follows from the measured X dimension.
            c.SetContextImageAperture(2108);
            // Under AS9132 alone its grade leads the entry.
            c.SetContextPrintAve(grading == Grading::As9132 ? 0 : 1);
            // Codeword and ASCII printing stay on for every grading, because the data page checked
            // at the end expects both headings.
            c.SetContextPrintCodewords(1);
            c.SetContextPrintAscii(1);
            // Each grading turns on only its own flag, so the DPM, MIL-STD-130 and AS9132 runs
            // never mix.
            c.SetContextNewGrade(grading == Grading::Dpm ? 1 : 0);
            c.SetContextGrMil130m(grading == Grading::Mil130 ? 1 : 0);
            c.SetContextPrintAiqg(grading == Grading::As9132 ? 1 : 0);
        }));
        ASSERT_NE(core->Decoded2D(), 0);
        // The decoded bytes are taken by dm_len, not up to a terminator, and must equal the
        // encoded text exactly.
        ASSERT_EQ(std::string(reinterpret_cast<const char *>(dm_out()), static_cast<size_t>(dm_len())), spec.data);

        const std::string xml = qmtest::readFile(dir.file("report.xml"));
        const std::string print = qmtest::readFile(dir.file("print.txt"));
        EXPECT_FALSE(qmtest::readFile(dir.file("tsp.dat")).empty());
        // Section 1 is the grading section; the checks below take its Standard, Grade, ValueGrade
        // and Check texts in document order.
        const std::string grades = section(xml, 1);

        // The leading grade, in the entry, the printed report and the record.
        const char iso = dmx_iso_overall_letter();
        // Under ISO 15415 and DPM the first GradeInfo is the ISO grade, and only its Standard text
        // tells the two runs apart.
        if (grading == Grading::Iso15415 || grading == Grading::Dpm) {
            const bool dpm = grading == Grading::Dpm;
            EXPECT_NE(grades.find(dpm ? "<Standard>ISO29158 (AIM-DPM)</Standard>" : "<Standard>ISO15415</Standard>"),
                      std::string::npos)
                << grades;
            EXPECT_EQ(texts(grades, "Grade").at(0), std::string(1, iso));
            EXPECT_EQ(texts(grades, "ValueGrade").at(0), std::to_string(letter_to_value(iso)) + ".0");
            const std::string overall = std::string("Overall ") + (dpm ? "ISO29158" : "ISO15415") + " Grade: " +
                                        grade_text(iso);
            EXPECT_NE(print.find(overall), std::string::npos) << print;
        }
        // The GUI's ISO 15415 text is checked under every grading, including the MIL-STD-130 and
        // AS9132 runs.
        EXPECT_EQ(std::string(guiResults.iso15415Grade), grade_text(iso));
        if (grading == Grading::Mil130) {
            // Each MIL-STD-130 expectation appends this suffix, and the acceptance criteria must
            // be the last Standard in the grading section.
            const std::string suffix = "L";
            const std::vector<std::string> standards = texts(grades, "Standard");
            ASSERT_FALSE(standards.empty()) << grades;
            EXPECT_EQ(standards.back(), "MIL-STD-130" + suffix + " Acceptance Criteria") << grades;
            const std::string verdict = guiResults.mil130QualityGrade;
            // print.txt carries only the verdict's first line; with no line feed, find gives npos
            // and substr keeps the whole text.
            EXPECT_NE(print.find("MIL-STD-130" + suffix + " Acceptance: " + verdict.substr(0, verdict.find('\n'))),
                      std::string::npos)
                << print;
            // The last Check is PASS only when GetSpecforMIL130() returns 1; any other value
            // expects FAIL.
            EXPECT_EQ(texts(grades, "Check").back(), GetSpecforMIL130() == 1 ? "PASS" : "FAIL");
        }
        if (grading == Grading::As9132) {
            // AS9132 is PASS only for an iaqg_overall_letter() of 'A'; the GUI text, the first
            // Grade and the last Check must all carry that same verdict.
            const std::string as = iaqg_overall_letter() == 'A' ? "PASS" : "FAIL";
            EXPECT_EQ(std::string(guiResults.as9132Grade), as);
            const std::vector<std::string> standards = texts(grades, "Standard");
            ASSERT_FALSE(standards.empty()) << grades;
            EXPECT_EQ(standards.at(0), "AS9132") << grades;
            EXPECT_EQ(texts(grades, "Grade").at(0), as);
            EXPECT_EQ(standards.back(), "AS9132 Acceptance Criteria") << grades;
            EXPECT_EQ(texts(grades, "Check").back(), as);
            // The AS9132 line in print.txt is required only when as9132valid is non-zero.
            if (as9132valid != 0) {
                EXPECT_NE(print.find("AS9132 Grade: " + as), std::string::npos) << print;
            }
        }

        // The quality parameters: values and letters of the engine's results.
        const std::string quality = section(xml, grading == Grading::Dpm ? 22 : 2);
        const std::vector<std::string> values = texts(quality, "Value");
        const std::vector<std::string> letters = texts(quality, "Grade");
        ASSERT_GE(values.size(), 4u) << quality;
        // Row 0 holds dmx_uec_value as a percentage, with its letter from dmx_letter_grade under
        // DMX_PARAM_UEC.
        const int unused = dmx_uec_value();
        EXPECT_EQ(values[0], std::to_string(unused) + "%");
        EXPECT_EQ(letters[0], std::string(1, dmx_letter_grade(DMX_PARAM_UEC, unused)));
        EXPECT_EQ(values[1], std::to_string(dmx_sc_value()) + "%");
        EXPECT_EQ(letters[1], std::string(1, dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value())));
        // Rows 2 and 3 take their letters from stored letter values through grade_letter, not from
        // a value graded here.
        EXPECT_EQ(letters[2], std::string(1, grade_letter(dmx_mod_letter_value())));
        EXPECT_EQ(letters[3], std::string(1, grade_letter(dmx_refl_marg_letter_value())));
        // dmx_anu is divided by ten and rounded half up: 124 gives "12%", 125 gives "13%".
        EXPECT_EQ(values[2], std::to_string((dmx_anu() + 5) / 10) + "%");
        EXPECT_EQ(values[3], std::to_string(dmx_gnu()) + "%");
        char sc[16];
        // The GUI's contrast text is the letter, a space and the value in parentheses; letter L at
        // 62 gives "L (62%)".
        std::snprintf(sc, sizeof sc, "%c (%d%%)", dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value()), dmx_sc_value());
        EXPECT_STREQ(guiResults.primary.sc, sc);

        // The general characteristics.
        const std::vector<std::string> general = texts(section(xml, 6), "Data");
        ASSERT_GE(general.size(), 9u);
        char matrix[64];
        // Gives the whole symbol's rows by columns, then the data region's; a 16x16 symbol with a
        // 14x14 region gives " 16x16 (Data: 14x14)".
        std::snprintf(matrix, sizeof matrix, " %dx%d (Data: %dx%d)", dmx_total_symbol_rows(0), dmx_total_symbol_cols(0),
                      dmx_rows(), dmx_cols());
        EXPECT_EQ(general[0], matrix);
        EXPECT_EQ(general[3], " " + std::to_string(dm_len()));
        EXPECT_EQ(general[4], " " + std::to_string(dmx_num_cws()));
        EXPECT_EQ(general[5], " " + std::to_string(dmx_num_data_cws()));
        EXPECT_EQ(general[6], " " + std::to_string(dmx_budget()));
        EXPECT_EQ(general[7], " " + std::to_string(dmx_errorcount));
        // print.txt lines end in carriage return and line feed, so the count must be followed
        // directly by both.
        EXPECT_NE(print.find("Total Codewords: " + std::to_string(dmx_num_cws()) + "\r\n"), std::string::npos) << print;

        // The codewords, as read and corrected.
        const std::vector<std::string> words = texts(section(xml, 13), "Value");
        ASSERT_EQ(static_cast<int>(words.size()), dmx_num_cws());
        for (int i = 0; i < dmx_num_cws(); ++i) {
            char word[8];
            std::snprintf(word, sizeof word, "%02X", dm_cws()[i]);
            EXPECT_EQ(words[static_cast<size_t>(i)], word) << i;
        }

        // The data page holds the ASCII values and the codewords; a page with
        // room for the heading alone takes it and nothing after it.
        const std::string detail = guiResults.dataDetail;
        // rfind from position 0 can match only at the start, so the page must begin with the ASCII
        // heading.
        EXPECT_EQ(detail.rfind("ASCII Values:\r\n", 0), 0u) << detail;
        EXPECT_NE(detail.find("Data Matrix Codewords:\r\n"), std::string::npos) << detail;
        // The filler leaves exactly 16 bytes, the 15 characters of "ASCII Values:\r\n" plus its
        // terminator, so rerunning print_dmx_report after it has room for the heading and nothing
        // more.
        const std::string filler(GUI_DATA_DETAIL_SIZE - 1 - 16, 'x');
        // The terminator is copied too, so the page ends right after the filler.
        std::memcpy(guiResults.dataDetail, filler.c_str(), filler.size() + 1);
        print_dmx_report(&qm);
        const std::string full = guiResults.dataDetail;
        EXPECT_LT(full.size(), static_cast<size_t>(GUI_DATA_DETAIL_SIZE));
        EXPECT_EQ(full.substr(filler.size()), "ASCII Values:\r\n");
    });
}

// One instance per grading, each named from DmxCase::name.
INSTANTIATE_TEST_SUITE_P(Gradings, DmxEndToEnd,
                         ::testing::Values(DmxCase{"Iso15415", Grading::Iso15415}, DmxCase{"Dpm", Grading::Dpm},
                                           DmxCase{"Mil130", Grading::Mil130}, DmxCase{"As9132", Grading::As9132}),
                         [](const ::testing::TestParamInfo<DmxCase> &info) { return std::string(info.param.name); });

}  // namespace
