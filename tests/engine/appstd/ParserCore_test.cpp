/*
 * Exercises DataParserBase's shared core through DataParserTestAccess, which fills its protected
 * state directly instead of parsing a message. Identifiers and fields built with NewIdentifier,
 * AddField and Close are walked with the two-index cursor that the report getters move.
 * PrepareErrorList and PrepareWarningList turn error and warning masks into lists that are read by
 * index. The remaining tests cover the warning raised when a fixed-length identifier closes before
 * a separator, the header line parts, phrase translation and the printable form of raw bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/appstd/DataParserBase.h"
#include "tests/engine/appstd/ParserAccess.h"
#include "tests/engine/xmlreport/PhraseTable.h"

namespace {

using A = DataParserTestAccess;

// One getter call: the cursor it was called with, or -1 where the call set i or j to -1, and the
// title it wrote.
struct Step {
    int i, j;
    std::string title;
};

// The report writers' walk: j steps until -1, then i, until i is -1.
std::vector<Step> walk(DataParserBase &p)
{
    std::vector<Step> seen;
    char out[APPSTD_TEXT_SIZE];
    int i = 0;
    // The guard stops the walk after 100 identifiers if i never reaches -1.
    for (int guard = 0; guard < 100; ++guard) {
        int j = 0;
        for (;; ++j) {
            const int wasI = i;
            const int wasJ = j;
            p.GetFieldTitleString(&i, &j, out);
            // Records the cursor as it was passed in, unless the call turned that index into -1.
            seen.push_back({i == -1 ? -1 : wasI, j == -1 ? -1 : wasJ, out});
            if (i == -1 || j == -1)
                break;
        }
        if (i == -1)
            break;
        // The next identifier starts again at field 0.
        ++i;
    }
    return seen;
}

TEST(ParserCoreTest, CursorWalkOverTwoIdentifiers)
{
    DataParserBase p;
    A::Prepare(p, "");
    A::NewIdentifier(p, "01", "GTIN");
    A::AddField(p, "a", 0);
    A::AddField(p, "b", 0);
    A::AddField(p, "c", 0);
    A::Close(p);
    A::NewIdentifier(p, "10", "LOT");
    A::AddField(p, "d", 0);
    A::Close(p);
    // After the last field, j becomes -1 with an empty title; past the last identifier, i becomes
    // -1 while j keeps its 0.
    const std::vector<Step> expected = {{0, 0, "a"}, {0, 1, "b"}, {0, 2, "c"}, {0, -1, ""},
                                        {1, 0, "d"}, {1, -1, ""}, {-1, 0, ""}};
    const std::vector<Step> seen = walk(p);
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t k = 0; k < seen.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(seen[k].i, expected[k].i);
        EXPECT_EQ(seen[k].j, expected[k].j);
        EXPECT_EQ(seen[k].title, expected[k].title);
    }
    // A negative cursor counts as past the end; the getters clear their
    // output first.
    char out[APPSTD_TEXT_SIZE] = "left over";
    int i = -5, j = 0;
    p.GetFieldPassFailString(&i, &j, out);
    EXPECT_EQ(i, -1);
    EXPECT_STREQ(out, "");
}

TEST(ParserCoreTest, ErrorMessagesInBitOrder)
{
    struct Case {
        uint64_t errors;
        int checkDigit;
        char checkChar;
        std::vector<std::string> messages;
    };
    // Messages come out by ascending bit, whatever order the bits are ORed in. For example, bits 3
    // and 32 give the check digit line filled with 7, then the check character line with K. The
    // third case sets three bits but yields two lines, so one of those bits adds no message.
    const Case cases[] = {
        {(1ull << 3) | (1ull << 32), 7, 'K',
         {"Error: Check Digit error. Value should be 7.", "Error: Check Character error. Value should be K."}},
        {(1ull << 11) | (1ull << 0), 0, 0,
         {"Error: Application Header is Expected.",
          "Error: Parse error occurred - encountered a values not expected."}},
        {(1ull << 30) | (1ull << 12) | (1ull << 40), 0, 0,
         {"Error: Expected Data Element Separator Character.", "Error: <F1> Not allowed at beginning of RSSE."}},
        {(1ull << 18) | (1ull << 19) | (1ull << 29), 0, 0,
         {"Error: Day number should be between 1 - 28.", "Error: Day number should be between 1 - 29.",
          "Error: Field length is not equal to expected value."}},
    };
    for (const Case &c : cases) {
        DataParserBase p;
        A::SetMasks(p, c.errors, 0, c.checkDigit, c.checkChar);
        // The list is built from the masks set above and must exist before GetErrorString is
        // called.
        p.PrepareErrorList();
        char out[APPSTD_TEXT_SIZE];
        for (int k = 0; k < static_cast<int>(c.messages.size()); ++k) {
            int i = k;
            p.GetErrorString(&i, out);
            // An index inside the list is left unchanged; one past the last becomes -1.
            EXPECT_EQ(i, k);
            EXPECT_EQ(std::string(out), c.messages[static_cast<size_t>(k)]);
        }
        int past = static_cast<int>(c.messages.size());
        p.GetErrorString(&past, out);
        EXPECT_EQ(past, -1);
    }
}

TEST(ParserCoreTest, WarningZeroHasNoMessage)
{
    DataParserBase p;
    // 0x21 sets warning bits 0 and 5; bit 0 adds no line, so the list holds only one message.
    A::SetMasks(p, 0, 0x21, 0, 0);
    p.PrepareWarningList();
    char out[APPSTD_TEXT_SIZE];
    int i = 0;
    p.GetWarningString(&i, out);
    EXPECT_STREQ(out, "*Warning: Sep Char detected at the end of a fixed lenght field.");
    i = 1;
    p.GetWarningString(&i, out);
    EXPECT_EQ(i, -1);
}

TEST(ParserCoreTest, FixedFieldFollowedBySeparator)
{
    struct Case {
        std::string rest;
        std::string flags;
        char separatorFollows;
        bool warned;
    };
    // The warning fires when the byte after a fixed-length identifier is GS, RS, or the FNC1 byte
    // 0xE8 with a nonzero flag. An unflagged 0xE8, a digit, or separatorFollows set on the
    // identifier avoids it.
    const Case cases[] = {
        {"\x1D" "10", "", 0, true},
        {"\x1E" "10", "", 0, true},
        {"\xE8" "10", std::string("\x01\0\0", 3), 0, true},
        {"\xE8" "10", std::string("\0\0\0", 3), 0, false},
        {"\x1D" "10", "", 1, false},
        {"10", "", 0, false},
    };
    for (const Case &c : cases) {
        DataParserBase p;
        A::Prepare(p, c.rest, c.flags, 0xE8);
        A::NewIdentifier(p, "01", "GTIN");
        p.Current()->fixedLength = 1;
        p.Current()->separatorFollows = c.separatorFollows;
        // The state is set just before Close, so the state checked afterwards reflects only what
        // Close did.
        A::State(p) = PARSE_NEW_ID;
        A::Close(p);
        EXPECT_EQ(p.WarningMask() == APPSTD_WARN_SEP_AFTER_FIXED, c.warned);
        EXPECT_EQ(p.State(), c.warned ? PARSE_SEPARATOR : PARSE_NEW_ID);
        // The identifier joins the results whether or not the warning is raised.
        ASSERT_EQ(p.Results().size(), 1u);
    }
}

TEST(ParserCoreTest, HeaderStrings)
{
    DataParserBase p;
    char out[APPSTD_TEXT_SIZE] = "x";
    // Without a header every part is empty, and the old "x" is overwritten.
    p.CreateHeaderString(0, out);
    EXPECT_STREQ(out, "");
    A::SetHeader(p, "GS1 Header", "<F1>");
    const char *expected[] = {"GS1 Header", "<F1>", "PASS", ""};
    for (int part = 0; part < 4; ++part) {
        p.CreateHeaderString(part, out);
        EXPECT_STREQ(out, expected[part]);
    }
    // The format pads the title to 16 columns and the text to 18: "GS1 Header" gets 6 blanks and
    // "<F1>" gets 14.
    p.CreateHeaderString("%-16s%-18s%s", out);
    EXPECT_STREQ(out, "GS1 Header      <F1>              PASS");
    // With the header error bit set, part 2 reads FAIL instead of PASS.
    A::SetMasks(p, APPSTD_ERR_HEADER, 0, 0, 0);
    p.CreateHeaderString(2, out);
    EXPECT_STREQ(out, "FAIL");
}

TEST(ParserCoreTest, TranslateString)
{
    PhraseTable phrases;
    DataParserBase p;
    // The identifier table is empty, so the phrase list is the only thing to match against.
    A::UseTable(p, {}, inputReportStrings);
    const std::pair<const char *, const char *> cases[] = {
        {"AI:GTIN", "AI:GTIN"},      {"GTIN", "GTIN"},          {"AI:Expiry", "AI:Expiry"},
        {"ADDITIONAL", "DD"},        {"YYMM", "YY"},            {"AI:BatchLot", "AI:BatchLot"},
        {"My Serial No", "Serial"},  {"AI:Serial", "AI:Serial"}, {"Sep Char*", "Sep Char"},
        {"Chk Digit", "Chk Digit"}, {"DEC. PT.", "DEC. PT."},  {"AI:CPID", "AI:CPID"},
        {"AI:MTO GTIN", "GTIN"}, {"AI:GTIN2", "AI:GTIN"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(p.TranslateString(c.first), c.second) << c.first;
}

TEST(ParserCoreTest, PrintableForm)
{
    // Control bytes become two-letter tags and a space becomes <SP>. Byte 0x7F and those above it
    // become <xHH> in upper-case hex, while other printable ASCII, '%' included, is copied as is.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("A \x1D\xE8", 4), "A<SP><GS><xE8>"},
        {std::string("\0\x1E\x04\x7F\x80\xFF~!", 8), "<NU><RS><EO><x7F><x80><xFF>~!"},
        {"%s%n", "%s%n"},
    };
    for (const auto &c : cases) {
        std::string out;
        DataParserBase::CreatePrintableString(out, c.first);
        EXPECT_EQ(out, c.second);
    }
}

}  // namespace
