// What the stacked graders leave behind of their scans: the PDF417 grader's
// profiles in the profile store, one per graded line with its scan grade and
// parameter grades, and the scan lines and profiles drawn on the display
// plane when ShowScans is 2.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "SRP_Files/SRPMgr.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "tests/engine/report/GoldenFiles.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/engine/xmlreport/EngineOnce.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/StackedSpecs.h"

namespace {

int whole_grade(int letter, int cgrade, bool continuous)
{
    return continuous ? (cgrade + 5) / 10 : letter;
}

// Each graded line of the PDF417 symbol adds a profile: slot 0 holds the
// line's scan grade, slots 3 and 8 its symbol contrast and decodability,
// each slot its own index as parameter type and the letter of its grade;
// with continuous grading the grades are the continuous ones rounded.
TEST(ScanProfileRecording, Pdf417LinesGradedAreStoredWithTheirGrades)
{
    for (const bool continuous : {false, true}) {
        SCOPED_TRACE(continuous ? "continuous" : "letter");
        qmtest::inOwnProcess([continuous] {
            qmtest::TempDir dir;
            qmtest::installShippedTables(dir);
            const qmtest::Frame frame = qmtest::goldenFrame(qmtest::pdf417Spec("ABCD", 1, 3), 4.0);

            auto core = std::make_unique<QuilmarkCore>();
            core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
            core->settingsHolder->systemSettings->SetSystemUseContinuousGrading(continuous ? 1 : 0);
            ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [](QuilmarkContextSettings &c) {
                c.SetContextPdfEnter(1);
                c.SetContextImageAperture(2108);
            }));
            ASSERT_EQ(currentSystemSetup->UseContinuousGrading(), continuous ? 1 : 0);
            ASSERT_EQ(p_decoded, 1);
            const ANSI_Accum *a = qm.current_accum;
            ASSERT_NE(a, nullptr);
            ASSERT_EQ(srpAreaVector.size(), 1u);
            const std::vector<ScanRP *> &stored = srpAreaVector[0]->profiles;
            // The symbol spans far more lines than the scans asked for.
            ASSERT_EQ(static_cast<int>(stored.size()), num_steps());
            ASSERT_EQ(a->committed_scans, num_steps());
            for (size_t k = 0; k < stored.size(); ++k) {
                SCOPED_TRACE(k);
                const ANSI_Profile &p = *a->profiles[k];
                const GradeParameter *g = stored[k]->properties.scanGrades;
                EXPECT_EQ(g[0].value, 0);
                EXPECT_EQ(g[0].gradeNumber, whole_grade(p.scan_grade, p.scan_cgrade, continuous));
                EXPECT_EQ(g[3].value, p.sc_percent);
                EXPECT_EQ(g[3].gradeNumber, whole_grade(p.sc_grade, p.sc_cgrade, continuous));
                EXPECT_EQ(g[8].value, p.decodability_percent);
                EXPECT_EQ(g[8].gradeNumber, whole_grade(p.decodability_grade, p.decodability_cgrade, continuous));
                for (int slot = 0; slot < SRP_SCAN_GRADES; ++slot) {
                    EXPECT_EQ(g[slot].type, slot);
                    EXPECT_GE(g[slot].gradeNumber, 0);
                    EXPECT_EQ(g[slot].letter, "FDCBA"[g[slot].gradeNumber]);
                }
                // Modulation and defects in percent of the scan's range.
                EXPECT_GE(g[5].value, 0);
                EXPECT_LE(g[5].value, 100);
                EXPECT_GE(g[6].value, 0);
                EXPECT_LE(g[6].value, 100);
            }
        });
    }
}

struct DrawnCase {
    const char *name;
    qmtest::SymbolSpec spec;
    void (*enable)(QuilmarkContextSettings &);
    int code;      // the symbology graded
    int firstRow;  // display row of its scan lines
};

// A symbol graded with ShowScans 2 leaves its last graded line as 12 equal
// display rows, a bar dark and its quiet zone light: a GS1 DataBar from row
// 30, a MicroPDF417 (a composite component's flow) 35 rows below, the same
// on a second verification. The DataBar's profile marks its worst
// edge-contrast element on row 180 + 24 in colour 9, a value no grey of the
// display plane takes. With ShowScans 0 none of it is drawn.
TEST(ScanProfileRecording, ScansDrawnWithShowScansTwo)
{
    const DrawnCase cases[] = {
        {"DataBar", qmtest::SymbolSpec{}, [](QuilmarkContextSettings &c) { c.SetContextRssEnabled(2); }, 12, 30},
        {"MicroPDF417", qmtest::microPdf417Spec("ABC123", 2),
         [](QuilmarkContextSettings &c) { c.SetContextUpdfEnter(1); }, 16, 65},
    };
    for (const DrawnCase &c : cases) {
        for (const int show : {0, 2}) {
            SCOPED_TRACE(std::string(c.name) + " ShowScans " + std::to_string(show));
            qmtest::inOwnProcess([&c, show] {
                qmtest::TempDir dir;
                qmtest::installShippedTables(dir);
                qmtest::SymbolSpec spec = c.spec;
                if (c.code == 12) {
                    spec.symbology = BARCODE_DBAR_OMN;
                    spec.data = "0950110153000";
                }
                const qmtest::Frame frame = qmtest::goldenFrame(spec, 4.0);

                auto core = std::make_unique<QuilmarkCore>();
                core->InitQuilmark(static_cast<unsigned>(frame.height), static_cast<unsigned>(frame.width));
                for (int round = 0; round < 2; ++round) {
                    SCOPED_TRACE(round);
                    for (int r = 0; r < frame.height; ++r)
                        std::memset(display_image[r], 100, static_cast<size_t>(frame.width));
                    ASSERT_TRUE(qmtest::verify_through_facade(*core, frame, [&c, show](QuilmarkContextSettings &s) {
                        c.enable(s);
                        s.SetContextImageAperture(2108);
                        s.SetContextShowScans(static_cast<int8_t>(show));
                    }));
                    ASSERT_NE(qm.current_accum, nullptr);
                    ASSERT_EQ(qm.current_accum->symbology, c.code);
                    int marked = 0;
                    int dark = 0;
                    int light = 0;
                    bool rowsAlike = true;
                    for (int col = 0; col < 1024; ++col) {
                        marked += display_image[204][col] == 9 ? 1 : 0;
                        const unsigned char drawn = display_image[c.firstRow][col];
                        dark += drawn < 64 ? 1 : 0;
                        light += drawn > 192 ? 1 : 0;
                        for (int r = c.firstRow + 1; r < c.firstRow + 12; ++r)
                            rowsAlike = rowsAlike && display_image[r][col] == drawn;
                    }
                    EXPECT_EQ(marked > 0, show == 2 && c.code == 12);
                    EXPECT_EQ(dark > 0 && light > 0 && rowsAlike, show == 2);
                }
            });
        }
    }
}

}  // namespace
