// The acceptance verdict that the data checks give the grading section of
// report.xml, and the acceptance text handed on to the serial record, through
// qmverify as a user runs it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/DataCheckRun.h"

namespace {

// zint's GS1 mode without its own check-digit test, so that a wrong check
// digit can be drawn.
constexpr int GS1_UNCHECKED = GS1_MODE | GS1NOCHECK_MODE;
const char *const kUii = "[)>\\R06\\G17V1A2B3\\G1PABC-123\\GS98765\\R\\E";
const char *const kUiiNoTrailer = "[)>\\R06\\G17V1A2B3\\G1PABC-123\\GS98765\\R";

// Standard and Check of the acceptance block, the last GradeInfo of the
// grading section.
struct Verdict {
    std::string standard, check, grade;
};

Verdict acceptance_of(const std::string &xml)
{
    // Section 1 holds the grading section. Each piece between an opening "<GradeInfo" and its
    // closing tag is one grade block, and the acceptance block is taken as the last of them.
    const std::vector<std::string> blocks = qmtest::between(qmtest::section(xml, 1), "<GradeInfo", "</GradeInfo>");
    // When report.xml has no grade block, all three fields come back empty, so every EXPECT on
    // them fails rather than reading past the vector's end.
    if (blocks.empty())
        return {};
    const std::string &last = blocks.back();
    const std::vector<std::string> standard = qmtest::texts(last, "Standard");
    const std::vector<std::string> check = qmtest::texts(last, "Check");
    const std::vector<std::string> grade = qmtest::texts(last, "Grade");
    // Only the first text of each tag counts. An absent tag gives "", which is how the QR Code and
    // Aztec tests see a verdict that carries a Grade but no Check.
    return {standard.empty() ? "" : standard[0], check.empty() ? "" : check[0], grade.empty() ? "" : grade[0]};
}

// The settings in options choose the acceptance standard. In these cases CheckUCC=2 yields "GS1
// Acceptance Criteria" and CheckUCC=4 yields plain "Acceptance Criteria".
struct Gs1Case {
    const char *name;
    const char *data;
    int mode;
    const char *options;
    const char *standard;
    const char *check;
};

class QmverifyGs1Acceptance : public ::testing::TestWithParam<Gs1Case> {};

TEST_P(QmverifyGs1Acceptance, VerdictOfTheDataCheck)
{
    const Gs1Case &c = GetParam();
    const DataCheckRun r = verify(BARCODE_GS1_128, c.data, c.mode, 4, c.options);
    // The ASSERTs stop the case before the report is read when qmverify did not decode the symbol
    // as code 6 with print grade A. A grade of A means any FAIL below comes from the data check,
    // not from the print.
    ASSERT_EQ(r.line.decoded, 1);
    ASSERT_EQ(r.line.code, 6);
    ASSERT_EQ(r.line.grade, 'A');
    // xmllint's exit status 0 means report.xml parsed, so the string searches that follow read
    // well-formed XML.
    EXPECT_EQ(r.xmllint, 0);
    const Verdict v = acceptance_of(r.xml);
    EXPECT_EQ(v.standard, c.standard);
    EXPECT_EQ(v.check, c.check);
}

// All four cases draw the same element string, with a final check digit of 3 or 4. GS1_UNCHECKED
// is what lets zint draw the digit 4. A wrong digit fails as "FAIL (Data Format)" under GS1
// criteria but as a bare "FAIL" under the plain ones.
INSTANTIATE_TEST_SUITE_P(
    Modes, QmverifyGs1Acceptance,
    ::testing::Values(
        Gs1Case{"Gs1Passes", "[01]09501101530003[10]ABC123", GS1_MODE, "--set CheckUCC=2", "GS1 Acceptance Criteria",
                "PASS"},
        Gs1Case{"PlainPasses", "[01]09501101530003[10]ABC123", GS1_MODE, "--set CheckUCC=4", "Acceptance Criteria",
                "PASS"},
        Gs1Case{"Gs1WrongCheckDigit", "[01]09501101530004[10]ABC123", GS1_UNCHECKED, "--set CheckUCC=2",
                "GS1 Acceptance Criteria", "FAIL (Data Format)"},
        Gs1Case{"PlainWrongCheckDigit", "[01]09501101530004[10]ABC123", GS1_UNCHECKED, "--set CheckUCC=4",
                "Acceptance Criteria", "FAIL"}),
    [](const ::testing::TestParamInfo<Gs1Case> &info) { return std::string(info.param.name); });

TEST(QmverifyAcceptanceTest, Itf14IsGs1DataButInterleavedTwoOfFiveIsNot)
{
    // The ITF-14 frame carries zint's bearer box: only the block's presence
    // is looked at, not its verdict.
    const DataCheckRun itf14 = verify(BARCODE_ITF14, "1950110153000", DATA_MODE, 4, "--set CheckUCC=3");
    ASSERT_EQ(itf14.line.decoded, 1);
    EXPECT_EQ(itf14.line.code, 7);
    // zint draws the thirteen digits given and adds a fourteenth, 0, which qmverify then reads
    // back.
    EXPECT_EQ(itf14.line.data, "19501101530000");
    EXPECT_EQ(itf14.xmllint, 0);
    EXPECT_EQ(acceptance_of(itf14.xml).standard, "GS1 Acceptance Criteria");

    const DataCheckRun plain = verify(BARCODE_C25INTER, "123456789012", DATA_MODE, 4, "--set CheckUCC=3");
    ASSERT_EQ(plain.line.decoded, 1);
    EXPECT_EQ(plain.line.code, 7);
    EXPECT_EQ(plain.xmllint, 0);
    // Under the same CheckUCC=3 setting, a plain Interleaved 2 of 5 gives no GS1 acceptance block
    // anywhere in the report.
    EXPECT_EQ(plain.xml.find("GS1 Acceptance Criteria"), std::string::npos);
}

TEST(QmverifyAcceptanceTest, Iso15434EnvelopeDecidesTheFormatVerdict)
{
    const char *const options = "--set DmxEnabled=1 --set EnableISO15434=1";
    const DataCheckRun whole = verify(BARCODE_DATAMATRIX, kUii, ESCAPE_MODE, 6, options);
    ASSERT_EQ(whole.line.decoded, 1);
    ASSERT_EQ(whole.line.grade, 'A');
    EXPECT_EQ(whole.xmllint, 0);
    const Verdict pass = acceptance_of(whole.xml);
    EXPECT_EQ(pass.standard, "ISO15434 Format");
    EXPECT_EQ(pass.grade, "PASS");
    EXPECT_EQ(pass.check, "PASS");

    // kUiiNoTrailer is kUii without its final \E. Only that missing trailer turns the PASS above
    // into a format failure in both Grade and Check.
    const DataCheckRun open = verify(BARCODE_DATAMATRIX, kUiiNoTrailer, ESCAPE_MODE, 6, options);
    ASSERT_EQ(open.line.decoded, 1);
    ASSERT_EQ(open.line.grade, 'A');
    EXPECT_EQ(open.xmllint, 0);
    const Verdict fail = acceptance_of(open.xml);
    EXPECT_EQ(fail.standard, "ISO15434 Format");
    EXPECT_EQ(fail.grade, "FAIL (Data Format)");
    EXPECT_EQ(fail.check, "FAIL (Data Format)");
}

TEST(QmverifyAcceptanceTest, QrCodeIso15434VerdictIsAGradeOnly)
{
    const DataCheckRun r = verify(BARCODE_QRCODE, kUiiNoTrailer, ESCAPE_MODE, 6,
                                  "--set QrEnabled=1 --set EnableISO15434=1");
    ASSERT_EQ(r.line.decoded, 1);
    EXPECT_EQ(r.xmllint, 0);
    const Verdict v = acceptance_of(r.xml);
    EXPECT_EQ(v.standard, "ISO15434 Format");
    EXPECT_EQ(v.grade, "FAIL (Data Format)");
    // An empty check means the QR Code acceptance block has no Check element, so the envelope's
    // verdict lives in Grade alone.
    EXPECT_EQ(v.check, "");
}

// Aztec Code takes the QR Code form: the envelope's verdict as a grade only.
TEST(QmverifyAcceptanceTest, AztecIso15434VerdictIsAGradeOnly)
{
    const char *const options = "--set AztecEnabled=1 --set EnableISO15434=1";
    // The loop pairs each envelope with the grade it should earn: the whole one passes, and the
    // one without its trailer fails.
    for (const auto &[data, verdict] : {std::pair<const char *, const char *>{kUii, "PASS"},
                                        std::pair<const char *, const char *>{kUiiNoTrailer, "FAIL (Data Format)"}}) {
        // SCOPED_TRACE names the data string in any failure, telling the two loop passes apart.
        SCOPED_TRACE(data);
        const DataCheckRun r = verify(BARCODE_AZTEC, data, ESCAPE_MODE, 6, options);
        ASSERT_EQ(r.line.decoded, 1);
        EXPECT_EQ(r.xmllint, 0);
        const Verdict v = acceptance_of(r.xml);
        EXPECT_EQ(v.standard, "ISO15434 Format");
        EXPECT_EQ(v.grade, verdict);
        EXPECT_EQ(v.check, "");
    }
}

TEST(QmverifyAcceptanceTest, MilStandardAcceptanceReachesTheSerialRecord)
{
    const DataCheckRun r = verify(BARCODE_DATAMATRIX, kUii, ESCAPE_MODE, 6,
                                  "--set DmxEnabled=1 --set GrMil130m=4 --set PrintMil=1 --set AutoSend=1");
    ASSERT_EQ(r.line.decoded, 1);
    // GrMil130m, PrintMil and AutoSend together make qmverify write the serial record that
    // expect_lines reads.
    EXPECT_EQ(r.xmllint, 0);
    // The acceptance text's colons become blanks in the record.
    expect_lines(r.serial, {"Acceptance Criteria: MIL-STD-130M Acceptance Criteria  PASS (ISO15415)",
                            "UID Format: PASS ", "UII:D1A2B3ABC-12398765"});
}

TEST(QmverifyAcceptanceTest, Gs1AcceptanceReachesTheSerialRecord)
{
    const DataCheckRun r = verify(BARCODE_GS1_128, "[01]09501101530004[10]ABC123", GS1_UNCHECKED, 4,
                                  "--set CheckUCC=2 --set AutoSend=1");
    ASSERT_EQ(r.line.decoded, 1);
    // The wrong check digit reaches the serial record in the same "FAIL (Data Format)" wording the
    // XML report uses under GS1 criteria.
    expect_lines(r.serial, {"Acceptance Criteria: GS1 Acceptance Criteria FAIL (Data Format)"});
}

}  // namespace
