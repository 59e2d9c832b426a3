/*
 * Tests ISO 15434 envelope parsing of format 06 Data Identifiers and format 12 Text Element
 * Identifiers. It covers character, length, agency, CAGE and date rules, warnings that let parsing
 * go on, the lasting NCAGE flag, the batch/lot text, agency codes and the shipped identifier
 * table. Envelope tests wrap fields in the "[)>" header and trailer and run check_standard with
 * ISO_CHECK on a new Gs1Checker. They then read back rows, errors, warnings and failures.
 * field_rows cuts the rows down to those of one field.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/appstd/DataParserISO15434.h"
#include "tests/engine/appstd/StandardCheck.h"

namespace {

constexpr int DMX = 20;

using Rows = std::vector<std::string>;

// The rows of one format 06 or 12 field: its title line excluded.
Rows field_rows(const Gs1Outcome &o)
{
    Rows rows;
    // in turns on at the first "DI: " or "TEI: " row and never turns off, so later fields' rows,
    // their titles included, would be collected too.
    bool in = false;
    for (const std::string &r : o.rows) {
        // rfind(prefix, 0) == 0 is a prefix test. The end row is tested before the push, so it is
        // never collected.
        if (r.rfind("End Of Envelope", 0) == 0)
            break;
        // The push comes before the title test, which leaves the title row out. With no title row
        // the result is empty.
        if (in)
            rows.push_back(r);
        if (r.rfind("DI: ", 0) == 0 || r.rfind("TEI: ", 0) == 0)
            in = true;
    }
    return rows;
}

// One identifier's field, checked by the character rule of its data type
// and the rules of its own.
TEST(IdentifierChecksTest, Fields)
{
    struct Case {
        const char *format;
        std::string field;
        Rows rows;
        std::vector<std::string> errors;
        std::vector<std::string> warnings;
    };
    const std::string agency = "Error: Invalid Agency Code.";
    const std::string special = "Warning: Not allowed special character used.";
    // Agency-coded fields fail on XY and pass with UN, LH or LB. Special characters fail in 25S,
    // 18S and UID but only warn in 1P, 12V and SER. Eight digits fail 12V's range but fail DUN's
    // length. Any error makes failed 1, even in "14D2028022", where every row passes.
    const Case cases[] = {
        {"06", "25SUN043325711MH8034", {"EntprsSer|UN043325711MH8034|PASS"}, {}, {}},
        {"06", "25SXY12345", {"EntprsSer|XY12345|FAIL"}, {agency}, {}},
        {"06", "25S9X12345", {"EntprsSer|9X12345|PASS"}, {}, {}},
        {"06", "25SD12345", {"EntprsSer|D12345|PASS"}, {}, {}},
        // A complete identifier allows no special character; a part
        // number only warns.
        {"06", "25SUN0433.5", {"EntprsSer|UN0433.5|FAIL"},
         {"Error: Field Expected to be alphanumeric with special characters."}, {}},
        {"06", "1PABC.1", {"ORIG PN|ABC.1|PASS"}, {}, {special}},
        {"06", "1PAbc", {"ORIG PN|Abc|PASS"}, {}, {"Warning: Lower case letter used."}},
        {"06", "1P" + std::string(33, 'A'), {"ORIG PN|" + std::string(33, 'A') + "|FAIL"},
         {"Error: Field exceeded maximum length."}, {}},
        {"06", "25PXY1", {"EntprsPN|XY1|FAIL"}, {agency}, {}},
        {"06", "25PLH1", {"EntprsPN|LH1|PASS"}, {}, {}},
        {"06", "18VXY123", {"Other Ag|XY123|FAIL"}, {agency}, {}},
        {"06", "18VLB123", {"Other Ag|LB123|PASS"}, {}, {}},
        {"06", "12V12345678", {"DUNS|12345678|FAIL"}, {"Error: Data not within range."}, {}},
        {"06", "12V123456789", {"DUNS|123456789|PASS"}, {}, {}},
        {"06", "12V1234.56789", {"DUNS|1234.56789|PASS"}, {}, {special}},
        {"06", "12V1234A6789", {"DUNS|1234A6789|FAIL"}, {"Error: Field Expected to be Numeric."}, {}},
        {"06", "7LABC12", {"DODAAC|ABC12|FAIL"}, {"Error: Field length is not equal to expected value."}, {}},
        {"06", "7LABC-12", {"DODAAC|ABC-12|FAIL"}, {"Error: Field Expected to be alphanumeric."}, {}},
        {"06", "N123", {"NSN|123|FAIL"}, {"Error: Field length is less than expected."}, {}},
        {"06", "N1234567890123", {"NSN|1234567890123|PASS"}, {}, {}},
        // CAGE codes: digits first and last, no 'I' or 'O'; a letter first
        // makes it an NCAGE code, which may hold them.
        {"06", "17V1A2B3", {"CAGE|1A2B3|PASS"}, {}, {}},
        {"06", "17V1O2B3", {"CAGE|1O2B3|FAIL"}, {"Error: 'I' and 'O' NOT allowed in CAGE."}, {}},
        {"06", "17VA1O23", {"NCAGE|A1O23|PASS"}, {}, {}},
        {"06", "17VABCDE", {"NCAGE|ABCDE|FAIL"}, {"Error: Field Expected to be Numeric."}, {}},
        // A short code lacks its last digit, so it is read as an NCAGE code.
        {"06", "17V1A2B", {"NCAGE|1A2B|FAIL"}, {"Error: Field length is not equal to expected value."}, {}},
        {"06", "17V1-2B3", {"CAGE|1-2B3|FAIL"}, {"Error: Field Expected to be alphanumeric."}, {}},
        {"06", "17V1a2B3", {"CAGE|1a2B3|PASS"}, {}, {"Warning: Lower case letter used."}},
        {"06", "18S1A2B3SER.1", {"UII no IAC|1A2B3SER.1|FAIL"},
         {"Error: Field Expected to be alphanumeric with special characters."}, {}},
        // Dates are read as dates, in lines of their own.
        {"06", "7D1226", {"MM|12|PASS", "YY|26|PASS"}, {}, {}},
        {"06", "7D1326", {"MM|13|FAIL", "YY|26|PASS"},
         {"Error: Data not within range.", "Error: Month number should be between 1 - 12."}, {}},
        {"06", "16D20260229", {"YYYY|2026|PASS", "MM|02|PASS", "DD|29|FAIL"},
         {"Error: Day number should be between 1 - 28."}, {}},
        {"06", "14D2028022", {"YYYY|2028|PASS", "MM|02|PASS", "DD|2|PASS"},
         {"Error: Field length is not equal to expected value."}, {}},
        {"12", "DUN 12345678", {"DUNS|12345678|FAIL"}, {"Error: Field length is not equal to expected value."}, {}},
        {"12", "EUC 12", {"GS1 Prefix|12|FAIL"}, {"Error: Data not within range."}, {}},
        {"12", "MFR 1I2B3", {"CAGE|1I2B3|FAIL"}, {"Error: 'I' and 'O' NOT allowed in CAGE."}, {}},
        {"12", "UID UN0433.5", {"UID|UN0433.5|FAIL"},
         {"Error: Field Expected to be alphanumeric with special characters."}, {}},
        {"12", "SER AB.1", {"EntprsSer|AB.1|PASS"}, {}, {special}},
        {"12", "XYZ 1", {"UNKNOWN|1|PASS"}, {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.field);
        qmtest::TempDir dir;
        Gs1Checker c;
        const Gs1Outcome o =
            check_standard(c, ISO_CHECK, DMX, std::string("[)>\x1E") + k.format + "\x1D" + k.field + "\x1E\x04");
        EXPECT_EQ(field_rows(o), k.rows);
        EXPECT_EQ(o.errors, k.errors);
        EXPECT_EQ(o.warnings, k.warnings);
        // Warnings alone leave the failure count at 0 in every case here.
        EXPECT_EQ(o.failed, k.errors.empty() ? 0 : 1);
    }
}

// A date is checked as a date only while the message is clean: after a
// failed field the parse has already stopped, and after a warning it goes
// on.
TEST(IdentifierChecksTest, DateAfterAWarning)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // "1Pa" warns on its lower-case letter, yet the date field after it is still split into MM and
    // YY rows.
    const Gs1Outcome o = check_standard(c, ISO_CHECK, DMX, "[)>\x1E" "06\x1D" "1Pa\x1D" "7D0126\x1E\x04");
    EXPECT_EQ(o.failed, 0);
    EXPECT_EQ(o.warnings, std::vector<std::string>{"Warning: Lower case letter used."});
    EXPECT_NE(std::find(o.rows.begin(), o.rows.end(), "MM|01|PASS"), o.rows.end());
}

// The NCAGE flag, once set by a field, stays for the rest of the message.
TEST(IdentifierChecksTest, NcageStaysSet)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    // "MFR A1234" starts with a letter, so it is read as NCAGE and sets the flag. The later "CAG
    // 1O2B3", whose 'O' fails as CAGE, is then reported and passed as NCAGE.
    const Gs1Outcome o =
        check_standard(c, ISO_CHECK, DMX, "[)>\x1E" "12\x1D" "MFR A1234\x1D" "CAG 1O2B3\x1E\x04");
    EXPECT_EQ(o.failed, 0);
    EXPECT_NE(std::find(o.rows.begin(), o.rows.end(), "NCAGE|1O2B3|PASS"), o.rows.end());
}

TEST(IdentifierChecksTest, LotSetsTheBatchText)
{
    qmtest::TempDir dir;
    struct Case {
        const char *data;
        const char *lot;
    };
    // A space in the lot is stored as <SP>. "SLOT42" holds "LOT" but under S, which leaves the
    // batch text empty.
    const Case cases[] = {
        {"[)>\x1E" "06\x1D" "1TLOT42\x1E\x04", "LOT42"},
        {"[)>\x1E" "12\x1D" "LOT L 7\x1E\x04", "L<SP>7"},
        {"[)>\x1E" "12\x1D" "BII B9\x1E\x04", "B9"},
        {"[)>\x1E" "06\x1D" "SLOT42\x1E\x04", ""},
    };
    // Each case starts from a new checker, so the batch text is read from its own message only.
    for (const Case &k : cases) {
        Gs1Checker c;
        EXPECT_EQ(check_standard(c, ISO_CHECK, DMX, k.data).batchLot, k.lot) << k.data;
    }
}

TEST(IdentifierChecksTest, AgencyCodes)
{
    const struct {
        const char *code;
        bool valid;
    } cases[] = {{"0A", true}, {"9Z", true}, {"DX", true}, {"LB", true}, {"UN", true}, {"LH", true},
                 {"LD", true}, {"RH", true}, {"XY", false}, {"LA", false}, {"", false}, {"U", false}};
    for (const auto &k : cases) {
        // code is three zero-filled bytes, so snprintf copies at most two characters and always
        // ends with a NUL. The empty code and the single "U" are both rejected.
        char code[3] = {};
        std::snprintf(code, sizeof code, "%s", k.code);
        EXPECT_EQ(DataParserISO15434::CheckAgencyCode(code), k.valid) << k.code;
    }
}

// The shipped table's Data and Text Element Identifiers, with the data
// types their checks switch on.
TEST(IdentifierChecksTest, ShippedIdentifiers)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    const IdentifierTable &table = c.checker->Identifiers();
    const struct {
        const char *code;
        int type;
        int kind;
    } expected[] = {
        {"17V", 5, 2}, {"1P", 6, 2},  {"P", 6, 2},   {"S", 6, 2},    {"25S", 6, 2},  {"25P", 6, 2},
        {"30P", 6, 2}, {"1T", 6, 2},  {"18S", 7, 2}, {"12V", 0, 2},  {"3V", 0, 2},   {"16D", 0, 2},
        {"14D", 0, 2}, {"7D", 0, 2},  {"7L", 2, 2},  {"I", 2, 2},    {"18V", 2, 2},  {"N", 2, 2},
        {"MFR ", 5, 3}, {"CAG ", 5, 3}, {"SPL ", 5, 3}, {"SER ", 6, 3}, {"USN ", 7, 3}, {"UID ", 6, 3},
    };
    // lastGs1 records the last kind 1 entry and firstOther the first entry of any other kind. The
    // check holds only when every kind 1 entry comes first and another kind exists, since
    // firstOther left at -1 exceeds nothing.
    int lastGs1 = -1;
    int firstOther = -1;
    for (size_t k = 0; k < table.size(); ++k) {
        if (table[k].second->kind == 1)
            lastGs1 = static_cast<int>(k);
        else if (firstOther < 0)
            firstOther = static_cast<int>(k);
    }
    EXPECT_LT(lastGs1, firstOther);
    for (const auto &x : expected) {
        // Entries must match both code and kind, and format 12 codes keep their trailing space.
        // When several entries match, the last one found is checked.
        const SingleIdentifier *found = nullptr;
        for (const auto &entry : table)
            if (entry.second->code == x.code && entry.second->kind == x.kind)
                found = entry.second;
        ASSERT_NE(found, nullptr) << x.code;
        EXPECT_EQ(found->dataType, x.type) << x.code;
    }
}

}  // namespace
