#include "app/records/Symbol.h"
#include "tests/app/results/DetailsCheck.h"
#include "tests/app/results/ResultsFixture.h"

namespace {

class MaxiCodeResultTest : public ResultsTest
{
};

// A mode 4 MaxiCode drawn clean at 16 pixels per module, at the density of
// its 0.88 mm pitch.
qmtest::ToolReport maxiCodeReport()
{
    return qmtest::toolReport({"-b", "57", "-d", "MAXICODE RESULT", "--option1", "4", "--quiet", "--ppm", "16"},
                              {"--set", "ImageAperture=2108", "--set", "MaxiEnabled=1", "--set", "MilFactor=1126",
                               "--set", "MaxiAperture=50", "--set", "Wavelength=660", "--set", "PassGrade=0"});
}

// The verifier's report of a MaxiCode becomes a result with one MaxiCode
// symbol that carries the verifier's grade (ISO/IEC 15415, A, as the clean
// symbol grades) with the aperture of the MaxiCode setting (50 tenths of a
// mil: 05), and the overall verdict PASS of a grade of at least C; saved in
// the database file and opened again it equals the one made, and its data
// page shows the data and, when asked, the codewords with their note.
TEST_F(MaxiCodeResultTest, ReportBecomesAResultWithOneMaxiCodeSymbolSavedAndReopenedEqual)
{
    const qmtest::ToolReport report = maxiCodeReport();
    ASSERT_EQ(report.line, "decoded=1 code=23 grade=A value=4.0 data=MAXICODE\\x20RESULT");
    set(Configuration::getInstance().Codewords, true);
    const QString id = QStringLiteral("MAXI20260314T101500");
    VerificationDetails made(id, &job, report.xml, 1);
    ASSERT_NE(made.result, nullptr);
    ASSERT_TRUE(made.initialised);
    EXPECT_EQ(made.symbolCount, 1);
    EXPECT_EQ(made.symbolKind, 1);
    const VerificationResult &result = *made.result;
    EXPECT_EQ(result.symbologyType, "MaxiCode");
    EXPECT_EQ(result.rawData, "MAXICODE RESULT");
    EXPECT_EQ(result.aperture, 5);
    EXPECT_EQ(result.wavelength, "660");
    EXPECT_EQ(result.valueGrade, "4.0");
    EXPECT_EQ(result.formalGrade, "4.0/05/660");
    EXPECT_EQ(result.standard, "Overall Grade");
    EXPECT_EQ(result.grade, "PASS");
    ASSERT_EQ(result.getSymbols().size(), 1);
    const Symbol *symbol = result.getSymbols()[0];
    EXPECT_EQ(symbol->symbologyType, "MaxiCode");
    EXPECT_EQ(symbol->rawData, "MAXICODE RESULT");
    EXPECT_EQ(qmtest::gradeList(symbol), QStringList{"ISO15415|A|4.0"});

    ASSERT_TRUE(made.Save());
    EXPECT_EQ(rows("SELECT symbology_type, grade, value_grade, standard, raw_data FROM symbols"),
              QStringList{"MaxiCode|A|4.0|ISO15415|MAXICODE RESULT"});
    const auto stored = reopen(id);
    qmtest::expectRebuiltEqual(*stored, made);

    EXPECT_TRUE(stored->dataDetailsPage.contains(QStringLiteral("MAXICODE RESULT")));
    EXPECT_TRUE(stored->dataDetailsPage.contains(QStringLiteral("MaxiCode Codewords")));
    EXPECT_TRUE(stored->codewordsPage.contains(QStringLiteral("MaxiCode Codewords")));
    EXPECT_TRUE(stored->codewordsPage.contains(QStringLiteral("*=Fixed by Error Correction")));
}

}  // namespace
