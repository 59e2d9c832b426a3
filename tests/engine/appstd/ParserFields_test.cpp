/*
 * Tests the field-level checks of DataParserBase on messages and identifiers set up through
 * DataParserTestAccess. The date checks split a text into YYYY, MM, DD or MM, YY fields on the
 * current identifier and record an error mask per field. Other tests drive the message readers
 * GetDataField, GetIsoChar and GetDI against their end and length limits. The rest cover the
 * numeric range and check-digit helpers, the static character-class tests, the FNC1 flag rule, and
 * ValidateDI's lookup of a code in the identifier table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/appstd/DataParserBase.h"
#include "tests/engine/appstd/ParserAccess.h"

namespace {

using A = DataParserTestAccess;

// Error masks of the MM and DD fields built by one date check.
struct FieldMasks {
    uint64_t mm, dd;
};

// Checks a full date with format 0 on a fresh identifier, confirms the three fields exist, and
// returns the month and day masks.
FieldMasks date_masks(const std::string &yyyymmdd)
{
    DataParserBase p;
    A::Prepare(p, "");
    A::NewIdentifier(p, "X", "X");
    p.CheckDateFormat(0, yyyymmdd);
    const auto &fields = p.Current()->fields;
    EXPECT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0]->title, "YYYY");
    EXPECT_EQ(fields[1]->title, "MM");
    EXPECT_EQ(fields[2]->title, "DD");
    return {fields[1]->errorMask, fields[2]->errorMask};
}

TEST(ParserFieldsTest, DayOfMonthRule)
{
    struct Case {
        const char *date;
        uint64_t mm, dd;
    };
    // The day limit depends on the month and, for February, on the leap-year rule. 1900 is
    // divisible by 100 but not 400, so day 29 exceeds 28; 2024-02-30 exceeds 29; April allows 30.
    // Day 00 in January gets the range bit and the 31-day bit; with month 13 no month length
    // applies, so the day gets only the range bit.
    const Case cases[] = {
        {"20240229", 0, 0},                                         // divisible by 4, not by 100
        {"20000229", 0, 0},                                         // divisible by 400
        {"19000229", 0, APPSTD_ERR_DAY_28},                         // by 100, not by 400
        {"20230229", 0, APPSTD_ERR_DAY_28},
        {"20240230", 0, APPSTD_ERR_DAY_29},
        {"20230431", 0, APPSTD_ERR_DAY_30},
        {"20230131", 0, 0},
        {"20230100", 0, APPSTD_ERR_RANGE | APPSTD_ERR_DAY_31},
        {"20231300", APPSTD_ERR_RANGE | APPSTD_ERR_MONTH, APPSTD_ERR_RANGE},  // no day-of-month bit
        {"2023013A", 0, APPSTD_ERR_NUMERIC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        const FieldMasks m = date_masks(c.date);
        EXPECT_EQ(m.mm, c.mm);
        EXPECT_EQ(m.dd, c.dd);
    }
}

TEST(ParserFieldsTest, MonthYearDate)
{
    DataParserBase p;
    A::Prepare(p, "");
    A::NewIdentifier(p, "X", "X");
    // Format 1 reads the month before the year: 13 fails the month check and 99 passes as a year.
    p.CheckDateFormat(1, "1399");
    const auto &fields = p.Current()->fields;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->title, "MM");
    EXPECT_EQ(fields[0]->errorMask, APPSTD_ERR_RANGE | APPSTD_ERR_MONTH);
    EXPECT_EQ(fields[1]->title, "YY");
    EXPECT_EQ(fields[1]->errorMask, 0u);
    // Format 2 adds nothing to this identifier; fields is a reference, so it shows the count after
    // the call.
    p.CheckDateFormat(2, "1399");
    EXPECT_EQ(fields.size(), 2u);
}

TEST(ParserFieldsTest, GetDataFieldStopsAtTheEnd)
{
    DataParserBase p;
    A::Prepare(p, std::string("ab\0", 3));
    // Asking for 5 bytes when only 3 remain returns 0x200, keeps the 3 bytes with the zero byte
    // included, and moves the position to 3.
    EXPECT_EQ(p.GetDataField(5), 0x200u);
    EXPECT_EQ(p.FieldBuffer(), std::string("ab\0", 3));
    EXPECT_EQ(p.Position(), 3);
    // At the end, a zero-length read returns 0 and leaves the buffer empty.
    EXPECT_EQ(p.GetDataField(0), 0u);
    EXPECT_EQ(p.FieldBuffer(), "");
}

TEST(ParserFieldsTest, GetIsoCharHoldsAtMost500)
{
    DataParserBase p;
    A::Prepare(p, std::string(600, 'A'));
    int taken = 0;
    // GetIsoChar returns -1 once 500 characters are buffered, though 600 were given.
    while (p.GetIsoChar() != -1)
        ++taken;
    EXPECT_EQ(taken, 500);
    EXPECT_EQ(p.FieldBuffer().size(), 500u);
}

TEST(ParserFieldsTest, FixedNumericRange)
{
    struct Case {
        const char *text;
        long low, high;
        unsigned result;
    };
    // Empty text and 13, above the limit 12, both give 16 and record the limits on the identifier;
    // "1a" gives 4; 999999, at the upper limit, passes.
    const Case cases[] = {
        {"", 1, 12, 16}, {"00", 0, 99, 0}, {"13", 1, 12, 16}, {"1a", 1, 12, 4}, {"999999", 0, 999999, 0},
    };
    for (const Case &c : cases) {
        DataParserBase p;
        A::Prepare(p, "");
        A::NewIdentifier(p, "X", "X");
        EXPECT_EQ(p.Verify_fixed_numeric(c.text, c.low, c.high), c.result) << c.text;
        if (c.result == 16) {
            EXPECT_EQ(p.Current()->lowerLimit, c.low);
            EXPECT_EQ(p.Current()->upperLimit, c.high);
        }
    }
}

TEST(ParserFieldsTest, CheckDigit)
{
    // Weights 3, 1, 3 ... from the rightmost digit.
    const std::pair<const char *, int> cases[] = {
        {"0950110153000", 3}, {"9501101530003", 8}, {"0", 0}, {"1", 7}, {"12345678901", 2},
    };
    // Worked example: for 0950110153000, the digits from the right weighted 3, 1, 3 and so on sum
    // to 47, and 50 minus 47 gives 3; for "1" the sum 3 gives 7. One parser serves every case, so
    // no result may depend on an earlier call.
    DataParserBase p;
    for (const auto &c : cases)
        EXPECT_EQ(p.Calc_check(reinterpret_cast<const unsigned char *>(c.first), static_cast<int>(std::strlen(c.first))),
                  c.second)
            << c.first;
}

TEST(ParserFieldsTest, CharacterTests)
{
    // These 20 characters are the whole set IsValidChar accepts: exactly 20 of the 256 byte values
    // pass, and each one is found here.
    const std::string specials = "!\"%&'()*+,-./:;<=>?_";
    int valid = 0;
    for (int c = 0; c < 256; ++c)
        if (DataParserBase::IsValidChar(c)) {
            ++valid;
            EXPECT_NE(specials.find(static_cast<char>(c)), std::string::npos) << c;
        }
    EXPECT_EQ(valid, 20);
    int set = 0;
    for (int c = 0; c < 256; ++c)
        set += DataParserBase::IsGS1SetChar(c) ? 1 : 0;
    EXPECT_EQ(set, 82);
    // Letters, digits and blanks pass the alphanumeric check, while '-' or the byte 0x7F gives 32.
    EXPECT_EQ(DataParserBase::CheckAlphaNumericField("AZ az 09"), 0u);
    EXPECT_EQ(DataParserBase::CheckAlphaNumericField("A-1"), 32u);
    EXPECT_EQ(DataParserBase::CheckPrintableCharsField(std::string("A\x7F", 2)), 32u);
    // The X after the fourth character does not fail "12-4X"; a '/' where only '-' is allowed
    // gives 512.
    EXPECT_EQ(DataParserBase::CheckNumericFieldWithSpecialChar("12-4X", '-', 4), 0u);
    EXPECT_EQ(DataParserBase::CheckNumericFieldWithSpecialChar("12/4", '-', 4), 512u);
    // '.' counts as not allowed, and '/' does not.
    EXPECT_TRUE(DataParserBase::CheckNotAllowedSpecialChar('.'));
    EXPECT_FALSE(DataParserBase::CheckNotAllowedSpecialChar('/'));
}

TEST(ParserFieldsTest, FlaggedFnc1)
{
    DataParserBase p;
    // The bytes are E8, '1', E8, E8 with flags 1, 1, 0, 2. A position passes only when it holds
    // the FNC1 byte and its flag is nonzero, and a flag of 2 counts like 1.
    A::Prepare(p, "\xE8" "1\xE8" "\xE8", std::string("\x01\x01\x00\x02", 4), 0xE8);
    EXPECT_TRUE(p.IsValidGS1Char());
    EXPECT_FALSE(p.IsValidGS1Char(1));  // flagged, but not the FNC1 byte
    EXPECT_FALSE(p.IsValidGS1Char(2));  // the FNC1 byte, unflagged
    EXPECT_TRUE(p.IsValidGS1Char(3));
    EXPECT_FALSE(p.IsValidGS1Char(4));  // past the end
}

TEST(ParserFieldsTest, DataIdentifiers)
{
    struct Case {
        const char *data;
        int result;
        const char *printable;
    };
    // 25P and P are read with result 0, while 123P, 2-P and a text that ends after 25 give 2; the
    // printable buffer keeps what was read up to the stop.
    const Case cases[] = {
        {"25PABC", 0, "25P"}, {"PABC", 0, "P"}, {"123P", 2, "123"}, {"2-P", 2, "2-"}, {"25", 2, "25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data);
        DataParserBase p;
        A::Prepare(p, c.data);
        EXPECT_EQ(p.GetDI(), c.result);
        EXPECT_EQ(p.PrintableBuffer(), c.printable);
        // A rejected DI adds an INVALID DI result carrying the identifier-characters error on its
        // field, moves to PARSE_ERROR and marks the standard check failed.
        if (c.result == 2) {
            EXPECT_EQ(p.State(), PARSE_ERROR);
            ASSERT_EQ(p.Results().size(), 1u);
            EXPECT_EQ(p.Results()[0]->description, "INVALID DI");
            EXPECT_EQ(p.Results()[0]->fields[0]->errorMask, APPSTD_ERR_ID_CHARS);
            EXPECT_EQ(p.AppStdFailed(), APPSTD_ERR_ID_CHARS);
        } else {
            EXPECT_TRUE(p.Results().empty());
        }
    }
}

TEST(ParserFieldsTest, ValidateDIDescribesUnknownCodes)
{
    SingleIdentifier part;
    part.code = "25P";
    part.description = "PART";
    part.kind = APP_STD_ID_DI;
    // The table key points into part.code, so part must outlive the table.
    const IdentifierTable table = {{part.code.c_str(), &part}};
    // A known code takes its description; 9Z comes out as Free Text and 7Q as UNKNOWN, with no
    // error on the identifier in any case.
    const std::pair<const char *, const char *> cases[] = {{"25P", "DI: PART"}, {"9Z", "DI: Free Text"},
                                                           {"7Q", "DI: UNKNOWN"}};
    for (const auto &c : cases) {
        DataParserBase p;
        A::Prepare(p, c.first);
        A::UseTable(p, table, nullptr);
        A::SetWantedKind(p, APP_STD_ID_DI);
        ASSERT_EQ(p.GetDI(), 0);
        p.ValidateDI();
        // Each case adds one field titled "DI: " plus the description and moves the state on to
        // field data.
        EXPECT_EQ(p.State(), PARSE_FIELD_DATA);
        ASSERT_EQ(p.Current()->fields.size(), 1u);
        EXPECT_EQ(p.Current()->fields[0]->title, c.second);
        EXPECT_EQ(p.Current()->errorMask, 0u);
    }
}

}  // namespace
