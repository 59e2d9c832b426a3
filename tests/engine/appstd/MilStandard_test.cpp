#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/appstd/StandardCheck.h"

namespace {

constexpr int DMX = 20;

const char *const DI_2 = "Construct#2 - Serialization within the original PIN or LOT or BATCH number using DI.";
const char *const TEI_1 = "Construct#1 - Serialization within the enterprise using TEI.";

std::string envelope(const char *format, std::initializer_list<std::string> fields)
{
    std::string data = std::string("[)>\x1E") + format;
    for (const std::string &f : fields)
        data += "\x1D" + f;
    return data + "\x1E\x04";
}

// The constructs a unique item identifier is recognised in, its text and
// what is missing or ambiguous; "-" where no label or text is given.
TEST(MilStandardTest, Constructs)
{
    struct Case {
        std::string data;
        std::string label;
        std::string uii;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };
    const std::string part32(32, 'P');
    const Case cases[] = {
        {envelope("06", {"17V1A2B3", "1PABC-123", "S98765"}), DI_2, "D1A2B3ABC-12398765", {}, {}},
        {envelope("06", {"18S1A2B3SER1"}), "Construct#1 - Serialization within enterprise using DI.", "D1A2B3SER1", {},
         {}},
        {envelope("06", {"25SUN043325711MH8034"}), "Complete UII", "UN043325711MH8034", {}, {}},
        {envelope("06", {"22SLH12-34"}), "IUID Equivalent", "LH12-34", {}, {}},
        {envelope("06", {"30PCUR-1"}), "Current Part Number", "CUR-1", {}, {}},
        // Enterprise identifiers other than a CAGE code carry their prefix.
        {envelope("06", {"12V123456789", "1PA", "S1"}), DI_2, "UN123456789A1", {}, {}},
        {envelope("06", {"7LABC123", "1TL1", "S1"}), DI_2, "LDABC123L11", {}, {}},
        {envelope("06", {"17V1A2B3", "1PA", "1TB", "S1"}), DI_2, "D1A2B3AB1",
         {"Error: UII is ambiguous with both 1T and 1P."}, {}},
        {envelope("06", {"17V1A2B3", "S98765"}), "-", "-",
         {"Error: Vendor OR Part Number OR Serial Number are/is missing."}, {}},
        {envelope("06", {"17V1A2B3", "PABC", "S1"}), "-", "-",
         {"Error: Detected 'P'DI:Part Number assigned by Customer."}, {}},
        // Lower case becomes upper case; what is neither a digit, a capital
        // letter, '-' nor '/' leaves the identifier.
        {envelope("06", {"17V1A2B3", "1PAb..cD", "S9"}), DI_2, "D1A2B3ABCD9", {},
         {"Warning: Lower case letter used.", "Warning: Not allowed special character used."}},
        {envelope("06", {"17V1A2B3", "1P" + part32, "S1234567890123"}), DI_2,
         "D1A2B3" + part32 + "1234567890123", {"Error: UII length is greater than 50 characters."}, {}},
        {envelope("12", {"MFR 1A2B3", "SER XYZ1"}), TEI_1, "D1A2B3XYZ1", {}, {}},
        {envelope("12", {"MFR 1A2B3", "SER XYZ1", "PNO P1"}), TEI_1, "D1A2B3XYZ1", {},
         {"Warning: Original Part Number co-exists with Enterprise Serial Number."}},
        {envelope("12", {"MFR 1A2B3", "SER XYZ1", "LOT L1"}),
         "Conflict between Construct#1 and Construct#2 - UII cannot be formed.", "-", {}, {}},
        {envelope("12", {"DUN 123456789", "LOT L1", "SEQ 7"}),
         "Construct#2 - Serialization within the original PIN or LOT or BATCH number using TEI.", "UN123456789L17",
         {}, {}},
        {envelope("12", {"USN 1A2B3XYZ"}), "Construct#1 - Serial within CAGE using TEI", "D1A2B3XYZ", {}, {}},
        {envelope("12", {"UID UN0433"}), "Complete UII", "UN0433", {}, {}},
        {envelope("12", {"PNR CUR-2"}), "Current Part Number", "CUR-2", {}, {}},
        {envelope("05", {"8004ABC123"}), "IUID Equivalent", "ABC123", {}, {}},
        {envelope("05", {"240PN/7"}), "Current Part Number", "PN/7", {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.data);
        qmtest::TempDir dir;
        Gs1Checker c;
        const Gs1Outcome o = check_standard(c, MIL_CHECK, DMX, k.data);
        EXPECT_EQ(o.header, "MIL-STD-130M Application Data Format");
        EXPECT_EQ(o.notChecked, 0);
        EXPECT_EQ(uii_label(c), k.label);
        EXPECT_EQ(uii_text(c), k.uii);
        EXPECT_EQ(o.errors, k.errors);
        EXPECT_EQ(o.warnings, k.warnings);
        EXPECT_EQ(o.failed, k.errors.empty() ? 0 : 1);
    }
}

// A broken envelope stops the identifier's work: no label, no text.
TEST(MilStandardTest, BrokenEnvelopeBuildsNothing)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    const Gs1Outcome o = check_standard(c, MIL_CHECK, DMX, "[)>\x1E" "06\x1D" "17V1A2B3\x1D" "1PA\x1D" "S1\x1E");
    EXPECT_EQ(o.failed, 1);
    EXPECT_EQ(o.errors, std::vector<std::string>{"Error: Message Trailer (EOT) NOT Found."});
    EXPECT_EQ(uii_label(c), "-");
    EXPECT_EQ(uii_text(c), "-");
}

// A later attempt never shows the identifier of an earlier symbol, also
// when the standard that built it does not run again.
TEST(MilStandardTest, NoStaleIdentifier)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    check_standard(c, MIL_CHECK, DMX, envelope("06", {"25SUN043325711MH8034"}));
    ASSERT_EQ(uii_text(c), "UN043325711MH8034");
    const std::string gs1 = "\xE8" "0109501101530003";
    const StandardChoice both{0, 1, 0, 4};
    const Gs1Outcome o = check_standard(c, both, DMX, gs1, flags_at(gs1.size(), {0}));
    EXPECT_EQ(o.header, "GS1 Application Data Format");
    EXPECT_EQ(uii_label(c), "-");
    EXPECT_EQ(uii_text(c), "-");
}

// Data checked as GS1 beside the envelope check fails when either fails.
TEST(MilStandardTest, GS1PassBesideAFailedEnvelopeFails)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    const StandardChoice both{0, 1, 0, 4};
    const std::string gs1 = "\xE8" "0109501101530003";
    Gs1Outcome o = check_standard(c, both, DMX, gs1, flags_at(gs1.size(), {0}));
    EXPECT_EQ(o.notChecked, 0);
    EXPECT_EQ(o.failed, 1);
    // The field getters show the envelope's lines, the last parser asked.
    EXPECT_EQ(o.headerRow, "ISO 15434 Header|<xE8>|FAIL");
    // GS1 alone passes the same data.
    o = check_standard(c, StandardChoice{0, 0, 0, 4}, DMX, gs1, flags_at(gs1.size(), {0}));
    EXPECT_EQ(o.failed, 0);
}

}  // namespace
