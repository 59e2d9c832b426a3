/*
 * Tests the XML report entry written when a symbol is not decoded or the verification is aborted.
 * They also test the picture sections and the lighting text. The fixture installs built-in
 * settings and resets the verification globals. It hides the global dvi and sets a 0..1000
 * reflectance scale, and TearDown puts these back. Each test changes settings or globals and then
 * calls entry(), which writes a complete report and returns the part from SymbolData on. Picture
 * tests create files in the temporary folder and check that Image() and ScanReflectanceProfile()
 * return a section or nullptr.
 */
#include "engine/xmlreport/MaxiPostalUndecodedEntries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Reflectance.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/support/AbortedPasses.h"
#include "tests/support/TempDir.h"

using namespace BWXmlReport;

namespace {

class UndecodedSectionsTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from built-in settings with the focus override,
    // lights, DPM flag and user name cleared.
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        // The report reads the settings through currentSystemSetup, so the Set* calls the tests
        // make on op_settings1 reach the generated report.
        currentSystemSetup = &op_settings1;
        abort_verification = 0;
        // Opens a fresh set of passes that passes_ended or AbortedPasses in a test then closes.
        start_verification_passes();
        focusOverrideUsed = 0;
        selectedLights = 0;
        IsoAimdpm = 0;
        userName[0] = '\0';
        // The global dvi is kept here and restored in TearDown; while it is null the report gets
        // no DMX verify info.
        savedDvi = dvi;
        dvi = nullptr;
        // Reflectances in tenths of a percent equal grey levels over 0..1000.
        set_full_range(0, 1000);
        // On the 0..1000 scale, 823 and 95 print as Rl/Rd 82/9, and their difference, 82.3 - 9.5 =
        // 72.8, prints as SC 73%. This is the table in kEntryTail.
        gtmax = 823;
        gtmin = 95;
    }

    void TearDown() override
    {
        // Puts back the 0..4095 range and zeroes gtmax and gtmin, so later tests do not inherit
        // the scale set for this fixture.
        abort_verification = 0;
        dvi = savedDvi;
        set_full_range(0, 4095);
        gtmax = gtmin = 0;
    }

    // The report of one verification with only the undecoded entry after
    // the header, from its SymbolData on.
    std::string entry()
    {
        // The zeroed UserInformation leaves every user field empty in the report header.
        UserInformation info;
        std::memset(&info, 0, sizeof info);
        InitializeXmlReport(info, "", "", "", "", "");
        // decodeMode is 2 only for this one report and is restored right after, so nothing the
        // test does later sees the changed mode.
        const short keptMode = decodeMode;
        decodeMode = 2;
        GenerateXmlReport(&qm);
        decodeMode = keptMode;
        FinalizeXmlReport();
        // The search includes the four-space indent of a SymbolData element. When it is not found,
        // the whole file is returned, so a failing expectation prints everything that was written.
        const std::string file = qmtest::readFile(dir.file("report.xml"));
        const size_t at = file.find("    <SymbolData");
        return at == std::string::npos ? file : file.substr(at);
    }

    // Temporary folder; report.xml is read back from it and the tests write their picture files
    // into it.
    qmtest::TempDir dir;
    PhraseTable phrases;
    // Holds the dvi taken in SetUp until TearDown restores it.
    DmxVerifyInfo *savedDvi = nullptr;
};

// The common end of every undecoded entry: the ISO15415 parameter table with section ID 2, holding
// only SC and the Rl/Rd values set in SetUp.
const char kEntryTail[] =
    "        <ReportSection sectionType=\"Table\" sectionTitle=\"ISO15415 Quality Parameters\" sectionID=\"2\">\n"
    "            <ParameterTable tableType=\"None\">\n"
    "                <ColumnHeaders>\n"
    "                    <ColName>Parameter</ColName>\n"
    "                    <ColName>Value</ColName>\n"
    "                    <ColName>Data</ColName>\n"
    "                </ColumnHeaders>\n"
    "                <Parameter>\n"
    "                    <Name>SC</Name>\n"
    "                    <Value>73%</Value>\n"
    "                    <Data>Rl/Rd (82/9)</Data>\n"
    "                </Parameter>\n"
    "            </ParameterTable>\n"
    "        </ReportSection>\n"
    "    </SymbolData>\n"
    " </VerificationReport>\n";

}  // namespace

// With only the two-dimensional pass asked for and nothing decoded, the entry
// is the undecoded two-dimensional one, with the aperture its last decoder
// read the frame through (12 mil).
TEST_F(UndecodedSectionsTest, UndecodedTwoDimensionalEntry)
{
    // The argument is in tenths of a mil: 120 is reported as aperture 12.
    passes_ended(120);
    // The grades section comes first, then the parameter table. Both the ISO15415 grade and the
    // overall grade are F at 0.0, and the overall one adds Check FAIL.
    EXPECT_EQ(entry(), std::string("    <SymbolData symbolID=\"0\">\n"
                                   "        <SymbologyType>Symbol Not Decoded</SymbologyType>\n"
                                   "        <RawData>\n"
                                   "            <AsciiFrm>\n"
                                   "                AA==\n"
                                   "            </AsciiFrm>\n"
                                   "        </RawData>\n"
                                   "        <ReportSection sectionType=\"GradingInfo\" "
                                   "sectionTitle=\"Verification Grades\" sectionID=\"1\">\n"
                                   "            <GradeInfo isOverall=\"false\">\n"
                                   "                <Standard>ISO15415</Standard>\n"
                                   "                <Grade>F</Grade>\n"
                                   "                <ValueGrade>0.0</ValueGrade>\n"
                                   "                <Aperture>12</Aperture>\n"
                                   "                <Wavelength>W Broadband White LED</Wavelength>\n"
                                   "                <Lighting>45</Lighting>\n"
                                   "                <FormalGrade>0.0/12/W Broadband White LED/45</FormalGrade>\n"
                                   "            </GradeInfo>\n"
                                   "            <GradeInfo isOverall=\"true\">\n"
                                   "                <Standard>Overall Grade</Standard>\n"
                                   "                <Grade>F</Grade>\n"
                                   "                <ValueGrade>0.0</ValueGrade>\n"
                                   "                <Check>FAIL</Check>\n"
                                   "            </GradeInfo>\n"
                                   "        </ReportSection>\n") +
                  kEntryTail);
}

TEST_F(UndecodedSectionsTest, CancelledDpmVerificationWithNotes)
{
    // Each of the focus override and mirror mode adds one Note. With the new grading on,
    // selectedLights 1 gives lighting 30Q, where 0 gives 45Q in SpecularLightingText.
    focusOverrideUsed = 1;
    op_settings1.SetNewGrade(1);
    op_settings1.SetMirrorMode(1);
    op_settings1.SetWavelength(660);
    selectedLights = 1;
    // Cancelled in a decoder that read through 9.6 mil.
    const std::string e = [&] {
        // The passes stay aborted only while this object lives inside the lambda. Its 96 tenths of
        // a mil (9.6 mil) are reported rounded to aperture 10.
        const qmtest::AbortedPasses aborted(96);
        return entry();
    }();
    // Cleared as soon as the report is written, so the flag does not outlive the entry it was set
    // for.
    focusOverrideUsed = 0;
    EXPECT_NE(e.find("<SymbologyType>Verification Aborted</SymbologyType>"), std::string::npos) << e;
    EXPECT_NE(e.find("                <Standard>ISO29158 (AIM-DPM)</Standard>\n"
                     "                <Grade>F</Grade>\n"
                     "                <ValueGrade>0.0</ValueGrade>\n"
                     "                <Aperture>10</Aperture>\n"
                     "                <Wavelength>660</Wavelength>\n"
                     "                <Lighting>30Q</Lighting>\n"
                     "                <FormalGrade>0.0/10/660/30Q</FormalGrade>\n"
                     "                <Notation>\n"
                     "                    <Note>Image evaluated in mirror mode</Note>\n"
                     "                    <Note>Focus check was overridden</Note>\n"
                     "                </Notation>\n"),
              std::string::npos)
        << e;
    // The ISO29158 parameter table uses section ID 22, where the ISO15415 one uses 2.
    EXPECT_NE(e.find("sectionTitle=\"ISO29158 Quality Parameters\" sectionID=\"22\""), std::string::npos) << e;
}

TEST_F(UndecodedSectionsTest, SpecularLightingText)
{
    op_settings1.SetSpecularMode(1);
    // 32 bytes hold the longest expected text: "90 (specular & saturated mode)" is 30 characters
    // plus the terminator.
    char text[32];
    GetXmlLightingText(text, sizeof text);
    EXPECT_STREQ(text, "90 (specular mode)");
    op_settings1.SetUseSaturatedImage(1);
    GetXmlLightingText(text, sizeof text);
    EXPECT_STREQ(text, "90 (specular & saturated mode)");
    // The saturated flag is still set here, yet it no longer shows once specular mode is off; the
    // new grading alone gives 45Q.
    op_settings1.SetSpecularMode(0);
    op_settings1.SetNewGrade(1);
    GetXmlLightingText(text, sizeof text);
    EXPECT_STREQ(text, "45Q");
}

TEST_F(UndecodedSectionsTest, PicturesOnlyFromFilesThatArePresent)
{
    // With no picture files in the folder, both builders return nullptr and the entry has no
    // section 21.
    EXPECT_EQ(Image(), nullptr);
    EXPECT_EQ(ScanReflectanceProfile(), nullptr);
    EXPECT_EQ(entry().find("sectionID=\"21\""), std::string::npos);

    // The file's bytes appear as Base64 text in a section 21. That section sits between the grades
    // section and the parameter table.
    qmtest::writeFile(dir.file("report.jpeg"), "foobar");
    const std::string withPicture = entry();
    EXPECT_NE(withPicture.find("        </ReportSection>\n"
                               "        <ReportSection sectionType=\"Image\" sectionTitle=\"Image\" sectionID=\"21\">\n"
                               "            <BinaryData>\n"
                               "                Zm9vYmFy\n"
                               "            </BinaryData>\n"
                               "        </ReportSection>\n"
                               "        <ReportSection sectionType=\"Table\""),
              std::string::npos)
        << withPicture;
}

// A picture name that is a link out of the working folder, a FIFO or a
// directory is refused with a message and the section is left out: the
// report never carries a file the engine does not own, and never waits.
TEST_F(UndecodedSectionsTest, PicturesAreNeverTakenFromOutsideOrSpecialFiles)
{
    // This folder lies outside the working folder. Its file is read again at the end to show that
    // no refusal touched it.
    qmtest::TempDir outside;
    qmtest::writeFile(outside.file("secret"), "outside secret");
    {
        qmtest::TempDir work;
        const struct {
            const char *what;
            const char *message;
        } cases[] = {{"link", "it is a link that leads out of the working folder"},
                     {"fifo", "it is a FIFO"},
                     {"directory", "it is a directory"}};
        for (const auto &c : cases) {
            // In each round, both picture names get the same kind of special file, so both
            // builders are refused for the same reason.
            for (const char *name : {"report.jpeg", "SRP.PNG"}) {
                const std::string path = work.file(name);
                const std::string what = c.what;
                if (what == "link")
                    ASSERT_EQ(symlink(outside.file("secret").c_str(), path.c_str()), 0);
                else if (what == "fifo")
                    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
                else
                    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
            }
            // Standard error is captured so that the refusal message for each name can be matched.
            testing::internal::CaptureStderr();
            EXPECT_EQ(Image(), nullptr) << c.what;
            EXPECT_EQ(ScanReflectanceProfile(), nullptr) << c.what;
            const std::string err = testing::internal::GetCapturedStderr();
            for (const char *name : {"report.jpeg", "SRP.PNG"}) {
                EXPECT_NE(err.find("\"" + std::string(name) + "\" refused: " + c.message), std::string::npos)
                    << err;
                const std::string path = work.file(name);
                // Each special file is removed so that the next case can create its own at the
                // same path; a directory needs rmdir, the others unlink.
                ASSERT_EQ(std::string(c.what) == "directory" ? rmdir(path.c_str()) : unlink(path.c_str()), 0);
            }
        }
        // A link that stays inside the folder is followed.
        qmtest::writeFile(work.file("shot.jpeg"), "inside");
        // A relative link to a file in the same folder is accepted, so Image() returns a section.
        ASSERT_EQ(symlink("shot.jpeg", work.file("report.jpeg").c_str()), 0);
        // The unique_ptr takes the returned section, so it is freed when the block ends.
        const std::unique_ptr<ElementReportSection> inside(Image());
        EXPECT_NE(inside, nullptr);
    }
    EXPECT_EQ(qmtest::readFile(outside.file("secret")), "outside secret");
}

TEST_F(UndecodedSectionsTest, PictureTitlesAndAnEmptyProfile)
{
    // An empty SRP.PNG still gives a section, with empty BinaryData. The one-byte report.jpeg
    // gives the "eA==" line.
    qmtest::writeFile(dir.file("SRP.PNG"), "");
    qmtest::writeFile(dir.file("report.jpeg"), "x");
    IsoAimdpm = 1;
    op_settings1.SetNewGrade(1);
    // The root owns the sections added to it and is deleted inside the writer's block. The
    // writer's scope closes before p.xml is read back.
    auto *root = new ElementVerificationReport;
    root->AddChildElement(ScanReflectanceProfile());
    // The image title follows the grading: it is "ISO29158 Image" with the DPM flag and new
    // grading on, and "ISO15415 Image" after the new grading is turned off. Both use section ID
    // 21.
    root->AddChildElement(Image());
    op_settings1.SetNewGrade(0);
    root->AddChildElement(Image());
    IsoAimdpm = 0;
    {
        XmlWriter writer(dir.file("p.xml").c_str());
        root->AddElementToReport(&writer);
        delete root;
    }
    const std::string file = qmtest::readFile(dir.file("p.xml"));
    EXPECT_NE(file.find(" <VerificationReport>\n"
                        "    <ReportSection sectionType=\"Image\" sectionTitle=\"Scan Reflectance Profile\" "
                        "sectionID=\"23\">\n"
                        "        <BinaryData>\n"
                        "        </BinaryData>\n"
                        "    </ReportSection>\n"
                        "    <ReportSection sectionType=\"Image\" sectionTitle=\"ISO29158 Image\" sectionID=\"21\">\n"
                        "        <BinaryData>\n"
                        "            eA==\n"
                        "        </BinaryData>\n"
                        "    </ReportSection>\n"
                        "    <ReportSection sectionType=\"Image\" sectionTitle=\"ISO15415 Image\" sectionID=\"21\">\n"),
              std::string::npos)
        << file;
}

// The dispatch leaves the primary accumulator current and the XML mode off,
// and an HIBC check that was never applied is not active.
TEST_F(UndecodedSectionsTest, DispatchRestoresThePrimaryAccumulator)
{
    auto primary = std::make_unique<ANSI_Accum>();
    auto component = std::make_unique<ANSI_Accum>();
    ANSI_Accum *keptPrimary = qm.primary_accum;
    ANSI_Accum *keptCurrent = qm.current_accum;
    // Making current differ from primary lets the test see that the dispatch sets the current
    // accumulator back to the primary one.
    qm.primary_accum = primary.get();
    qm.current_accum = component.get();
    op_settings1.SetCheckHIBC(1);
    // Every flag is set to 1 so that the expectations below show the dispatch cleared each one.
    HIBC_active = HIBC_passes = GS1_active = GS1_passes = 1;
    const std::string e = entry();
    EXPECT_NE(e.find("<SymbologyType>Symbol Not Decoded</SymbologyType>"), std::string::npos);
    EXPECT_EQ(qm.current_accum, primary.get());
    EXPECT_EQ(xmlReport, 0);
    EXPECT_EQ(HIBC_active, 0);
    EXPECT_EQ(HIBC_passes, 0);
    EXPECT_EQ(GS1_active, 0);
    EXPECT_EQ(GS1_passes, 0);
    // The engine's own accumulators are put back, and this_accum and this_profile are cleared
    // before primary and component are destroyed at the end of the test.
    qm.primary_accum = keptPrimary;
    qm.current_accum = keptCurrent;
    this_accum = nullptr;
    this_profile = nullptr;
}
