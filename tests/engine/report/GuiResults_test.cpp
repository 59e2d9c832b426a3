/*
 * Checks how the on-screen results are cleared for a new code, copied to and back from a lighting
 * slot, and appended to a bounded page. Also checks the accessors that report the last
 * measurement, the calibration summary and a pixel. The tests work on shared globals such as
 * guiResults, op_settings1, bmp and the calibration levels. Those that change calibration or setup
 * values save them first and restore them at the end.
 */
#include "engine/report/GuiResults.h"
#include "engine/report/OutputSink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/RemoteInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraCalibration.h"
#include "engine/linear/Reflectance.h"

namespace {

// Gives every text a distinct non-empty value and each count and flag a non-zero one, so a test
// can tell which fields a call cleared, copied or left.
void fill(GuiResults &r)
{
    r.dataLength = 7;
    r.ecc200 = 1;
    r.hasSecondary = 1;
    std::strcpy(r.spot, "S1");
    std::strcpy(r.as9132Grade, "PASS");
    std::strcpy(r.overallGrade, "B(3.0)");
    std::strcpy(r.iso15415Grade, "B");
    std::strcpy(r.iso16022Grade, "A");
    std::strcpy(r.mil130QualityGrade, "C");
    std::strcpy(r.mil130FormatGrade, "N/A");
    std::strcpy(r.overallData, "decoded");
    std::strcpy(r.overallSymbology, "Data Matrix");
    std::strcpy(r.overallNumericalGrade, "3.0");
    std::strcpy(r.dataDetail, "detail\r\n");
    std::strcpy(r.advDetails, "advanced\r\n");
    std::strcpy(r.genCharacteristic, "general\r\n");
    std::strcpy(r.printQualityParam, "quality\r\n");
    for (GuiComponentResult *c : {&r.primary, &r.secondary}) {
        c->dataLen = 4;
        std::strcpy(c->rm, "rm");
        std::strcpy(c->sc, "sc");
        std::strcpy(c->mod, "mod");
        std::strcpy(c->dec, "dec");
        std::strcpy(c->def, "def");
        std::strcpy(c->uec, "uec");
        std::strcpy(c->anu, "anu");
        std::strcpy(c->gnu, "gnu");
        std::strcpy(c->fpd, "fpd");
        std::strcpy(c->data, "data");
        std::strcpy(c->grade, "A");
        std::strcpy(c->symbology, "QR");
    }
}

}  // namespace

TEST(GuiResultsTest, ResetClearsTheTextsButNotTheData)
{
    fill(guiResults);
    whichTabData = 3;
    noNewLine = 1;
    ResetForNewCode();
    EXPECT_EQ(whichTabData, 0);
    EXPECT_EQ(noNewLine, 0);
    EXPECT_EQ(guiResults.dataLength, 0);
    EXPECT_EQ(guiResults.hasSecondary, 0);
    for (const char *text : {guiResults.spot, guiResults.overallGrade, guiResults.as9132Grade,
                             guiResults.iso15415Grade, guiResults.iso16022Grade, guiResults.mil130FormatGrade,
                             guiResults.mil130QualityGrade, guiResults.dataDetail, guiResults.advDetails,
                             guiResults.genCharacteristic, guiResults.printQualityParam})
        EXPECT_STREQ(text, "");
    for (const GuiComponentResult *c : {&guiResults.primary, &guiResults.secondary}) {
        EXPECT_EQ(c->dataLen, 0);
        for (const char *text : {c->data, c->grade, c->symbology, c->sc, c->mod, c->dec, c->def, c->uec})
            EXPECT_STREQ(text, "");
        EXPECT_STREQ(c->rm, "rm");
        EXPECT_STREQ(c->anu, "anu");
        EXPECT_STREQ(c->gnu, "gnu");
        EXPECT_STREQ(c->fpd, "fpd");
    }
    // ResetForNewCode also leaves the ecc200 flag and the decoded data, symbology and numerical
    // grade as they were.
    EXPECT_EQ(guiResults.ecc200, 1);
    EXPECT_STREQ(guiResults.overallData, "decoded");
    EXPECT_STREQ(guiResults.overallSymbology, "Data Matrix");
    EXPECT_STREQ(guiResults.overallNumericalGrade, "3.0");
}

TEST(GuiResultsTest, CopyToALightingSlotAndBack)
{
    fill(guiResults);
    CopyResults(&guiResults, &lightResults[16]);
    // Zeroing the screen results first means any field the slot does not restore stays empty.
    // overallData is written after the zeroing, so it shows whether the copy overwrites it.
    std::memset(&guiResults, 0, sizeof guiResults);
    std::strcpy(guiResults.overallData, "newer");
    CopyResults(&lightResults[16], &guiResults);
    EXPECT_STREQ(guiResults.overallGrade, "B(3.0)");
    EXPECT_STREQ(guiResults.dataDetail, "detail\r\n");
    EXPECT_STREQ(guiResults.advDetails, "advanced\r\n");
    EXPECT_STREQ(guiResults.primary.data, "data");
    EXPECT_STREQ(guiResults.secondary.symbology, "QR");
    EXPECT_EQ(guiResults.hasSecondary, 1);
    // Not copied: the decoded data, its length and the fixed component texts.
    EXPECT_STREQ(guiResults.overallData, "newer");
    EXPECT_EQ(guiResults.dataLength, 0);
    EXPECT_EQ(guiResults.ecc200, 0);
    EXPECT_STREQ(guiResults.overallSymbology, "");
    EXPECT_STREQ(guiResults.primary.rm, "");
    EXPECT_EQ(guiResults.primary.dataLen, 0);
}

TEST(GuiResultsTest, PageAppendIsBounded)
{
    char page[8] = "";
    EXPECT_EQ(AppendToPage(page, sizeof page, "abc"), 1);
    // abc, then defgh, then the terminator would need 9 bytes in a page of 8, so the call returns
    // 0 and leaves the page unchanged; defg needs exactly 8 and fits.
    EXPECT_EQ(AppendToPage(page, sizeof page, "defgh"), 0);
    EXPECT_STREQ(page, "abc");
    EXPECT_EQ(AppendToPage(page, sizeof page, "defg"), 1);
    EXPECT_STREQ(page, "abcdefg");
}

// Levels 10 (black) and 210 (white): grey 117 is (107 x 1000 + 100) / 200 =
// 535 tenths, 53 % in whole percent (truncated); grey 20 is 50 tenths, 5 %.
TEST(ResultsAccessors, LastMeasurementAsGreyAndReflectance)
{
    const int savedBlack = full_black;
    const int savedWhite = full_white;
    int32_t saved[3];
    std::memcpy(saved, CalMaxMin, sizeof saved);
    full_black = 10;
    full_white = 210;
    // CalMaxMin holds the last maximum at index 0 and the minimum at index 1 as grey levels.
    // GetRmax255 and GetRmin255 return these unchanged, while GetRMax and GetRMin convert them
    // against full_black and full_white.
    CalMaxMin[0] = 117;
    CalMaxMin[1] = 20;
    EXPECT_EQ(GetRmax255(), 117);
    EXPECT_EQ(GetRmin255(), 20);
    EXPECT_EQ(GetRMax(), 53);
    EXPECT_EQ(GetRMin(), 5);
    full_black = savedBlack;
    full_white = savedWhite;
    std::memcpy(CalMaxMin, saved, sizeof saved);
}

// The summary by camera kind; a kind without a letter leaves the last one.
// The brightness setting holds -16 as the calibrations store it.
TEST(ResultsAccessors, CalibrationSummaryByCameraKind)
{
    const Settings savedSetup = op_settings1;
    Settings *const savedCurrent = currentSystemSetup;
    const unsigned char savedKind = isDPMCamera;
    const uint32_t savedMax = lum_factors.maxLevel;
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    op_settings1.SetV0(-12);
    op_settings1.SetV1(231);
    op_settings1.SetPotSettings0(256);
    // The cast stores -16 in the unsigned setting, and the summary prints it back as -16.
    op_settings1.SetPotSettings1(static_cast<uint32_t>(-16));
    op_settings1.SetPotSettings3(203);
    op_settings1.SetMilFactor(670);
    lum_factors.maxLevel = 198;
    const struct {
        unsigned char kind;
        const char *text;
    } cases[] = {
        {0, "C 48 -12 231 256 -16 198.0000000000 203 670"},
        {1, "D 48 -12 231 256 -16 198.0000000000 203 670"},
        {3, "D1 48 -12 231 256 -16 198.0000000000 203 670"},
        {2, "D1 48 -12 231 256 -16 198.0000000000 203 670"},
    };
    // The cases must run in this order: kind 2 has no letter of its own, so its text keeps the D1
    // left by kind 3 just before it.
    for (const auto &c : cases) {
        isDPMCamera = c.kind;
        EXPECT_EQ(std::string(getCalString()), c.text) << int(c.kind);
    }
    op_settings1 = savedSetup;
    currentSystemSetup = savedCurrent;
    isDPMCamera = savedKind;
    lum_factors.maxLevel = savedMax;
}

TEST(ResultsAccessors, NoImageNoPixel)
{
    Bitmapfile *const saved = bmp;
    // With no image loaded the pixel reads as 0; the pointer is put back for later tests.
    bmp = nullptr;
    EXPECT_EQ(GetPixelValue(3, 4), 0u);
    bmp = saved;
}
