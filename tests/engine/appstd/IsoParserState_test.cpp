// The reset of the legacy ISO/IEC 15434 parser state that every verification
// runs, and its identifier tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/appstd/IsoParser.h"

namespace {

TEST(IsoParserStateTest, ResetClearsEveryFieldAndSelectsTheTables)
{
    // The reset stores this pointer itself: data_string is compared by address, not by content.
    char text[] = "[)>";
    // State a previous parse could have left.
    data_index = 7;
    parse_state = 4;
    iso_parse_error = iso_parse_done = isoParseWarning = is_nato = 1;
    vendorflag = partnumflag = serialnumflag = 1;
    identifier18S = identifier25S = identifier22S = identifier30P = identifier1T = identifier1P = 1;
    // These strings get text other than the NONE and empty values the reset writes.
    std::strcpy(vendor_num, "1A2B3");
    std::strcpy(tag_serial, "SER");
    uidLength = 30;
    doMILparsing = 0;
    // One construct is left in the global list, so the reset must also empty it.
    applicationConstructs.AddNewIdentifier("17V", "1A2B3");

    init_iso_parse(text);
    EXPECT_EQ(data_string, text);
    EXPECT_EQ(data_index, 0);
    EXPECT_EQ(parse_state, 1);
    // Each of these was set to 1 above, so a zero sum means all of them were cleared.
    EXPECT_EQ(iso_parse_error + isoParseWarning + iso_parse_done + is_nato, 0);
    EXPECT_EQ(vendorflag + partnumflag + serialnumflag, 0);
    EXPECT_EQ(identifier18S + identifier25S + identifier22S + identifier30P + identifier1T + identifier1P, 0);
    EXPECT_STREQ(vendor_num, "NONE");
    EXPECT_STREQ(part_num, "NONE");
    EXPECT_STREQ(serial_num, "NONE");
    EXPECT_STREQ(tag_array, "");
    EXPECT_STREQ(tag_part, "");
    EXPECT_STREQ(tag_serial, "");
    EXPECT_EQ(uidLength, 0);
    // doMILparsing comes back as 1 although it was set to 0 above.
    EXPECT_EQ(doMILparsing, 1);
    EXPECT_EQ(di_table, test_di_table);
    // The tables are selected with 18 and 17 entries; IdentifierTables below reads their last rows
    // at 17 and 16.
    EXPECT_EQ(num_di_table_entries, 18);
    EXPECT_EQ(tei_table, test_tei_table);
    EXPECT_EQ(num_tei_table_entries, 17);
    EXPECT_EQ(applicationConstructs.Count(), 0u);

    // A null text is accepted and leaves data_string null.
    init_iso_parse(nullptr);
    EXPECT_EQ(data_string, nullptr);
}

TEST(IsoParserStateTest, RepeatedResetsKeepOneEmptyListOfAHundred)
{
    // Each round checks that the reset restores an empty list that still holds 100 entries and
    // refuses a 101st, so repeated resets neither lose nor grow its capacity.
    for (int round = 0; round < 3; ++round) {
        init_iso_parse(nullptr);
        EXPECT_EQ(applicationConstructs.Count(), 0u);
        EXPECT_EQ(applicationConstructs.Capacity(), 100u);
        for (int i = 0; i < 100; ++i)
            EXPECT_TRUE(applicationConstructs.AddNewIdentifier("S", "98765"));
        EXPECT_FALSE(applicationConstructs.AddNewIdentifier("S", "one too many"));
        EXPECT_EQ(applicationConstructs.Count(), 100u);
    }
    // Texts are cut to their fields.
    init_iso_parse(nullptr);
    const std::string longValue(150, '7');
    applicationConstructs.AddNewIdentifier("25S-A-VERY-LONG-IDENTIFIER", longValue.c_str());
    // The identifier keeps 19 characters and the value keeps 99 of its 150.
    EXPECT_STREQ(applicationConstructs.At(0).identifier, "25S-A-VERY-LONG-IDE");
    EXPECT_EQ(std::string(applicationConstructs.At(0).value), longValue.substr(0, 99));
    // applicationConstructs is global, so the entry added here is cleared before later tests run.
    init_iso_parse(nullptr);
}

TEST(IsoParserStateTest, IdentifierTables)
{
    // Each IsoIdentifierEntry is pinned at 26 bytes.
    EXPECT_EQ(sizeof(IsoIdentifierEntry), 26u);
    struct Row {
        const IsoIdentifierEntry &entry;
        const char *identifier;
        int length;
        const char *title;
        int characterClass;
    };
    // The rows include the last entry of each table, whose identifier and title are a single
    // blank, with length 0 and class 5.
    const Row rows[] = {
        {test_di_table[0], "17V", 5, "CAGE", 1},        {test_di_table[2], "7L", 6, "DODAAC", 2},
        {test_di_table[9], "18S", 0, "UII no IAC", 6},  {test_di_table[15], "16D", 8, "Prod. Date", 4},
        {test_di_table[16], "I", 17, "VIN #", 2},       {test_di_table[17], " ", 0, " ", 5},
        {test_tei_table[3], "DUN", 9, "DUNS", 4},       {test_tei_table[6], "PNR", 0, "Curr PN", 5},
        {test_tei_table[15], "UID", 0, "UID", 5},       {test_tei_table[16], " ", 0, " ", 5},
    };
    for (const Row &r : rows) {
        EXPECT_STREQ(r.entry.identifier, r.identifier);
        EXPECT_EQ(r.entry.length, r.length) << r.identifier;
        EXPECT_STREQ(r.entry.title, r.title);
        EXPECT_EQ(r.entry.characterClass, r.characterClass) << r.identifier;
    }
}

}  // namespace
