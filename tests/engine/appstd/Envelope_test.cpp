/*
 * Checks how an ISO/IEC 15434 envelope is read. The envelope is the "[)>" header and its RS, a
 * two-character format number and a GS, the format's fields, the RS that closes the format, and a
 * final EOT. envelope() runs check_standard on a fresh Gs1Checker in one of two modes. Each test
 * compares the rows returned, written as label|data|PASS or FAIL with control characters shown as
 * <RS>, <GS>, <EO> and <SP>, along with the error and warning lines and the failed flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/appstd/StandardCheck.h"

namespace {

constexpr int DMX = 20;

using Rows = std::vector<std::string>;

// An envelope checked in mode 0 (HIBC data in an envelope), or in mode 1
// (the ISO/IEC 15434 check itself).
Gs1Outcome envelope(const std::string &data, int mode = 0)
{
    Gs1Checker c;
    // Mode 0 selects HIBC_CHECK; any other value selects ISO_CHECK.
    return check_standard(c, mode == 0 ? HIBC_CHECK : ISO_CHECK, DMX, data);
}

TEST(EnvelopeTest, DataIdentifierEnvelope)
{
    qmtest::TempDir dir;
    const Gs1Outcome o = envelope("[)>\x1E" "06\x1D" "25SUN043325711MH8034\x1E\x04");
    // The header has a row of its own, kept apart from rows, which start at the terminator after
    // it.
    EXPECT_EQ(o.headerRow, "ISO 15434 Header|[)>|PASS");
    const Rows rows = {"Term Char|<RS>|PASS",        "Format Type|06|PASS",
                       "Sep Char|<GS>|PASS",         "DI: EntprsSer|25S|PASS",
                       "EntprsSer|UN043325711MH8034|PASS", "End Of Envelope|<RS>|PASS",
                       "Message Trailer|<EO>|PASS"};
    EXPECT_EQ(o.rows, rows);
    EXPECT_EQ(o.failed, 0);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_TRUE(o.warnings.empty());
}

// A format without its trailer (RS) before the message trailer: the last
// field ends at the EOT, which is then read where a separator belongs.
TEST(EnvelopeTest, MissingFormatTrailerBeforeTheMessageTrailer)
{
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        qmtest::TempDir dir;
        const Gs1Outcome o = envelope("[)>\x1E" "06\x1D" "S98765\x04", mode);
        // Both modes are expected to give the same rows and the same single error.
        const Rows rows = {"Term Char|<RS>|PASS", "Format Type|06|PASS",   "Sep Char|<GS>|PASS",
                           "DI: SERIAL#|S|PASS",  "SERIAL#|98765|PASS", "Bad Separator|<EO>|FAIL"};
        EXPECT_EQ(o.rows, rows);
        EXPECT_EQ(o.failed, 1);
        EXPECT_EQ(o.errors, Rows{"Error: Expected Data Element Separator Character."});
    }
}

// Formats, accepted or not by mode, and the lines they give.
TEST(EnvelopeTest, Formats)
{
    // An empty message means the check gives no errors or warnings. A message beginning with
    // "Error" must be the only error and make the check fail; any other message must be the only
    // warning, with the check passing.
    struct Case {
        const char *data;
        int mode;
        Rows rows;
        const char *message;
    };
    // Format DD is accepted in mode 0 with a warning, its TEI read as the letters up to and
    // including the space. Format 02 is refused in mode 0, and format 99 is refused in mode 1. A
    // second format may follow the first format's RS. The 05 case compares only its opening rows.
    const Case cases[] = {
        {"[)>\x1E" "DD\x1D" "SER 123\x1E\x04",
         0,
         {"Term Char|<RS>|PASS", "Format Type|DD|PASS", "Sep Char|<GS>|PASS", "TEI: EntprsSer|SER<SP>|PASS",
          "EntprsSer|123|PASS", "End Of Envelope|<RS>|PASS", "Message Trailer|<EO>|PASS"},
         "Warning: Format 12 should be used on new products instead of format DD."},
        {"[)>\x1E" "02\x1D" "abc\x1E\x04",
         0,
         {"Term Char|<RS>|PASS", "Invalid Format|02|FAIL"},
         "Error: Bad or Unknown Format number."},
        // Mode 1 reads format 02 unchecked, up to its format trailer.
        {"[)>\x1E" "02\x1D" "abc\x1E\x04",
         1,
         {"Term Char|<RS>|PASS", "Format Type|02|PASS", "Format Envelope|<GS>abc<RS>|PASS",
          "Message Trailer|<EO>|PASS"},
         ""},
        {"[)>\x1E" "03\x1D" "abc\x1E\x04",
         1,
         {"Term Char|<RS>|PASS", "Format Type|03|PASS", "Sep Char|<GS>|PASS", "Format Envelope|abc<RS>|PASS",
          "Message Trailer|<EO>|PASS"},
         ""},
        {"[)>\x1E" "99\x1D" "1PA\x1E\x04", 1, {"Term Char|<RS>|PASS", "Invalid Format|99|FAIL"},
         "Error: Bad or Unknown Format number."},
        // Two formats in one envelope.
        {"[)>\x1E" "06\x1D" "SA\x1E" "12\x1D" "SER B\x1E\x04",
         0,
         {"Term Char|<RS>|PASS", "Format Type|06|PASS", "Sep Char|<GS>|PASS", "DI: SERIAL#|S|PASS", "SERIAL#|A|PASS",
          "End Of Envelope|<RS>|PASS", "Format Type|12|PASS", "Sep Char|<GS>|PASS", "TEI: EntprsSer|SER<SP>|PASS",
          "EntprsSer|B|PASS", "End Of Envelope|<RS>|PASS", "Message Trailer|<EO>|PASS"},
         ""},
        // GS1 element strings in format 05, each ended by a separator.
        {"[)>\x1E" "05\x1D" "0109501101530003\x1D" "10AB\x1E\x04",
         0,
         {"Term Char|<RS>|PASS", "Format Type|05|PASS", "Sep Char|<GS>|PASS"},
         ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.data);
        qmtest::TempDir dir;
        const Gs1Outcome o = envelope(k.data, k.mode);
        ASSERT_GE(o.rows.size(), k.rows.size());
        // Only the first k.rows.size() rows are compared; rows past them are not checked.
        EXPECT_EQ(Rows(o.rows.begin(), o.rows.begin() + static_cast<long>(k.rows.size())), k.rows);
        // rfind at position 0 can only match at the start, so this tests whether the message
        // begins with "Error".
        const bool error = std::string(k.message).rfind("Error", 0) == 0;
        EXPECT_EQ(o.failed, error ? 1 : 0);
        const std::vector<std::string> &messages = error ? o.errors : o.warnings;
        if (k.message[0] != 0)
            EXPECT_EQ(messages, std::vector<std::string>{k.message});
        else
            EXPECT_TRUE(o.errors.empty() && o.warnings.empty()) << (o.errors.empty() ? "" : o.errors[0]);
    }
}

TEST(EnvelopeTest, EmptyFields)
{
    qmtest::TempDir dir;
    // Two GS characters in a row leave an empty field. It is reported as <SP> on a passing row
    // with one warning, and the check still passes.
    Gs1Outcome o = envelope("[)>\x1E" "06\x1D" "1PA\x1D\x1D" "SB\x1E\x04");
    const Rows rows = {"Term Char|<RS>|PASS",   "Format Type|06|PASS",  "Sep Char|<GS>|PASS",
                       "DI: ORIG PN|1P|PASS",   "ORIG PN|A|PASS",       "Field Sep|<GS>|PASS",
                       "Empty Field|<SP>|PASS", "Field Sep|<GS>|PASS",  "DI: SERIAL#|S|PASS",
                       "SERIAL#|B|PASS",        "End Of Envelope|<RS>|PASS", "Message Trailer|<EO>|PASS"};
    EXPECT_EQ(o.rows, rows);
    EXPECT_EQ(o.failed, 0);
    EXPECT_EQ(o.warnings, std::vector<std::string>{"Warning: An empty field is detected."});
    // A separator just before the format trailer: the trailer still closes.
    o = envelope("[)>\x1E" "06\x1D" "1PA\x1D\x1E\x04");
    ASSERT_GE(o.rows.size(), 4u);
    EXPECT_EQ(Rows(o.rows.end() - 4, o.rows.end()),
              (Rows{"Field Sep|<GS>|PASS", "Empty Field|<SP>|PASS", "End Of Envelope|<RS>|PASS",
                    "Message Trailer|<EO>|PASS"}));
    EXPECT_EQ(o.failed, 0);
    EXPECT_EQ(o.warnings, std::vector<std::string>{"Warning: An empty field is detected."});
}

// Format 01: version "96", then positional fields, the postal code right
// after the version.
TEST(EnvelopeTest, TransportContainerField)
{
    // Every case shares the fields before the container field "n/total" and varies only that
    // field. A missing '/' is a parse error, and an empty side is too short. Five digits on either
    // side exceed the maximum, and a letter on either side is not numeric.
    struct Case {
        const char *container;
        const char *error;
    };
    const Case cases[] = {
        {"1/2", ""},
        {"12", "Error: Parse error occurred - encountered a values not expected."},
        {"1A/2", "Error: Field Expected to be Numeric."},
        {"/2", "Error: Field length is less than expected."},
        {"12345/2", "Error: Field exceeded maximum length."},
        {"1/", "Error: Field length is less than expected."},
        {"1/12345", "Error: Field exceeded maximum length."},
        {"1/2B", "Error: Field Expected to be Numeric."},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.container);
        qmtest::TempDir dir;
        const std::string data = std::string("[)>\x1E" "01\x1D" "9612345\x1D" "840\x1D" "001\x1D" "1Z\x1D" "UPSN\x1D"
                                             "123\x1D" "100\x1D" "S1\x1D") +
                                 k.container + "\x1E\x04";
        const Gs1Outcome o = envelope(data);
        ASSERT_GE(o.rows.size(), 6u);
        EXPECT_EQ(o.rows[3], "Format Version|96|PASS");
        EXPECT_EQ(o.rows[4], "Ship To Postal Code|12345|PASS");
        EXPECT_EQ(o.rows[6], "Ship To Country Code|840|PASS");
        const std::string row = std::string("Container n of total x|") + k.container + "|";
        // The container row's position is not asserted, so every row is searched for it.
        bool found = false;
        for (const std::string &r : o.rows)
            found = found || r == row + (k.error[0] != 0 ? "FAIL" : "PASS");
        EXPECT_TRUE(found);
        if (k.error[0] != 0) {
            EXPECT_EQ(o.errors, std::vector<std::string>{k.error});
        } else {
            // With a valid container, the check runs all the way to the EOT row.
            EXPECT_EQ(o.failed, 0);
            EXPECT_EQ(o.rows.back(), "Message Trailer|<EO>|PASS");
        }
    }
}

// Cut envelopes, misplaced NULs and over-long fields all fail, each with
// the message of where the envelope broke.
TEST(EnvelopeTest, BrokenEnvelopesFail)
{
    // Each case names the first error expected, and when there are rows the last one must end in
    // FAIL. Cases built from std::string with a length keep their NUL bytes; the third case is 11
    // bytes, with a NUL where the header's '>' belongs. Data cut off after a format's separator
    // reports the missing EOT in both modes.
    struct Case {
        std::string data;
        int mode;
        const char *error;
    };
    const std::string eotMissing = "Error: Message Trailer (EOT) NOT Found.";
    const Case cases[] = {
        {"", 1, "Error: Application Header is Expected."},
        {"[)", 1, "Error: Application Header is Expected."},
        {std::string("[)\0\x1E" "06\x1D" "SA\x1E\x04", 11), 1, "Error: Application Header is Expected."},
        {"[)>", 1, "Error: Expected Format Trailer Character."},
        {std::string("[)>\0" "06", 6), 1, "Error: Expected Format Trailer Character."},
        {"[)>\x1E", 1, eotMissing.c_str()},
        {"[)>\x1E" "0", 1, eotMissing.c_str()},
        {"[)>\x1E" "06", 1, "Error: Expected Data Element Separator Character."},
        {"[)>\x1E" "06\x04", 1, "Error: Expected Data Element Separator Character."},
        {"[)>\x1E" "06\x1D", 1, eotMissing.c_str()},
        {"[)>\x1E" "06\x1D" "1P", 1, eotMissing.c_str()},
        {"[)>\x1E" "06\x1D" "1PA", 0, eotMissing.c_str()},
        {"[)>\x1E" "06\x1D" "1PA\x1D", 0, eotMissing.c_str()},
        {"[)>\x1E" "06\x1D" "1PA\x1E", 0, eotMissing.c_str()},
        {"[)>\x1E" "05\x1D" "10AB", 0, eotMissing.c_str()},
        {"[)>\x1E" "12\x1D" "SER 1", 0, eotMissing.c_str()},
        {"[)>\x1E" "02\x1D" "abc", 1, eotMissing.c_str()},
        {"[)>\x1E" "06\x1D" "1PA\x1E" "0\x04", 1, "Error: Bad or Unknown Format number."},
        // NULs inside the length: before the trailer, and inside a field.
        {std::string("[)>\x1E" "06\x1D" "1PA\x1E\0\x04", 13), 1, "Error: Bad or Unknown Format number."},
        {std::string("[)>\x1E" "06\x1D" "1PA\0B\x1E\x04", 14), 1, "Error: Illegal character in field."},
        {std::string("[)>\x1E" "06\x1D" "1PA\x1D\0\x1E\x04", 14), 1, "Error: Invalid character(s) in identifier."},
        {std::string("[)>\x1E" "06\x1D" "1PA\0\x04", 12), 1, "Error: Illegal character in field."},
        // A field fills the 500-character buffer; its 501st character is
        // then read where a separator belongs.
        {"[)>\x1E" "06\x1D" "2P" + std::string(600, 'A') + "\x1E\x04", 1,
         "Error: Expected Data Element Separator Character."},
        {"[)>\x1E" "05\x1D" "10" + std::string(600, 'A') + "\x1E\x04", 1, "Error: Field exceeded maximum length."},
        {"[)>\x1E" "06\x1D" "1P" + std::string(600, 'A') + "\x1E\x04", 1, "Error: Field exceeded maximum length."},
        {"[)>\x1E" "12\x1D" "SERX 1\x1E\x04", 1, "Error: Space character missing from TEI."},
        {"[)>\x1E" "12\x1D" "S1R 1\x1E\x04", 1, "Error: Field Expected to have only alpha characters."},
        {"[)>\x1E" "12\x1D" "S R 1\x1E\x04", 1, "Error: Field Expected to have only alpha characters."},
        {"[)>\x1E" "06\x1D" "123P1\x1E\x04", 1, "Error: Invalid character(s) in identifier."},
    };
    for (const Case &k : cases) {
        // Long data is cut to its first 60 characters for the trace.
        SCOPED_TRACE(k.data.size() > 60 ? k.data.substr(0, 60) : k.data);
        qmtest::TempDir dir;
        const Gs1Outcome o = envelope(k.data, k.mode);
        EXPECT_EQ(o.failed, 1);
        EXPECT_EQ(o.notChecked, 0);
        ASSERT_FALSE(o.errors.empty());
        EXPECT_EQ(o.errors[0], k.error);
        if (!o.rows.empty()) {
            EXPECT_EQ(o.rows.back().substr(o.rows.back().size() - 4), "FAIL") << o.rows.back();
        }
    }
}

}  // namespace
