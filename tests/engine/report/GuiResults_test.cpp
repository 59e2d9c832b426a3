#include "engine/report/GuiResults.h"
#include "engine/report/OutputSink.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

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
    EXPECT_EQ(guiResults.ecc200, 1);
    EXPECT_STREQ(guiResults.overallData, "decoded");
    EXPECT_STREQ(guiResults.overallSymbology, "Data Matrix");
    EXPECT_STREQ(guiResults.overallNumericalGrade, "3.0");
}

TEST(GuiResultsTest, CopyToALightingSlotAndBack)
{
    fill(guiResults);
    CopyResults(&guiResults, &lightResults[16]);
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
    EXPECT_EQ(AppendToPage(page, sizeof page, "defgh"), 0);
    EXPECT_STREQ(page, "abc");
    EXPECT_EQ(AppendToPage(page, sizeof page, "defg"), 1);
    EXPECT_STREQ(page, "abcdefg");
}
