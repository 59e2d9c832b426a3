#include "app/records/Symbol.h"
#include "tests/app/results/DetailsCheck.h"
#include "tests/app/results/ResultsFixture.h"

namespace {

class CompositeResultTest : public ResultsTest
{
};

// An EAN-13 with a CC-A of "[10]ABC123", 4 pixels to the module, red light.
qmtest::ToolReport compositeReport()
{
    return qmtest::toolReport({"-b", "130", "--primary", "9501101530003", "-d", "[10]ABC123", "--option1", "1",
                               "--mode", "2", "--quiet", "--ppm", "4"},
                              {"--set", "ImageAperture=2108", "--set", "UpdfEnter=1", "--set", "Wavelength=660",
                               "--set", "PassGrade=0"});
}

// The verifier's report of a composite: its outer entry is the whole symbol
// and gives the result its name, its joined data and the overall grade of
// section 10 (the verifier's grade); the nested linear and component entries
// become the result's two symbols, each with its own ANSI/ISO grade, the
// lower of which is the overall grade. Saved in the database file and
// opened again the result equals the one made.
TEST_F(CompositeResultTest, ReportBecomesAResultWithTwoSymbolsSavedAndReopenedEqual)
{
    const qmtest::ToolReport report = compositeReport();
    ASSERT_TRUE(report.line.startsWith(QStringLiteral("decoded=1 code=4 grade=")));
    ASSERT_TRUE(report.line.endsWith(QStringLiteral(" data=950110153000310ABC123")));
    // decoded=1 code=4 grade=L value=V.V data=...
    const QStringList fields = report.line.split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 5);
    const QString letter = fields[2].mid(6);
    const QString value = fields[3].mid(6);

    const QString id = QStringLiteral("COMP20260314T101500");
    VerificationDetails made(id, &job, report.xml, 1);
    ASSERT_NE(made.result, nullptr);
    ASSERT_TRUE(made.initialised);
    EXPECT_EQ(made.symbolCount, 3);
    EXPECT_EQ(made.symbolKind, 1);
    const VerificationResult &result = *made.result;
    EXPECT_EQ(result.symbologyType, "GS1 Composite (EAN13+CCA)");
    EXPECT_EQ(result.rawData, "950110153000310ABC123");
    EXPECT_EQ(result.standard, "ANSI/ISO");
    EXPECT_EQ(result.grade, letter);
    EXPECT_EQ(result.valueGrade, value);
    EXPECT_EQ(result.bestGrade, letter);
    EXPECT_EQ(result.wavelength, "660");
    EXPECT_GT(result.aperture, 0);
    EXPECT_EQ(result.formalGrade, QStringLiteral("%1/%2/660").arg(value).arg(result.aperture, 2, 10, QLatin1Char('0')));

    ASSERT_EQ(result.getSymbols().size(), 2);
    const Symbol *linear = result.getSymbols()[0];
    const Symbol *component = result.getSymbols()[1];
    EXPECT_EQ(linear->symbologyType, "EAN13");
    EXPECT_EQ(linear->rawData, "9501101530003");
    EXPECT_EQ(component->symbologyType, "CCA");
    EXPECT_EQ(component->rawData, "10ABC123");
    for (const Symbol *symbol : {linear, component}) {
        const QStringList grades = qmtest::gradeList(symbol);
        ASSERT_FALSE(grades.isEmpty()) << symbol->symbologyType.toStdString();
        EXPECT_EQ(grades[0], symbol->standard + "|" + symbol->grade + "|" + symbol->valueGrade);
        EXPECT_EQ(symbol->standard, "ANSI/ISO");
        EXPECT_GE(symbol->valueGrade.toDouble(), value.toDouble()) << symbol->symbologyType.toStdString();
    }
    EXPECT_TRUE(linear->valueGrade == value || component->valueGrade == value);

    ASSERT_TRUE(made.Save());
    EXPECT_EQ(rows("SELECT symbology_type, raw_data FROM symbols ORDER BY symbology_type"),
              (QStringList{"CCA|10ABC123", "EAN13|9501101530003"}));
    const auto stored = reopen(id);
    qmtest::expectRebuiltEqual(*stored, made);
}

}  // namespace
