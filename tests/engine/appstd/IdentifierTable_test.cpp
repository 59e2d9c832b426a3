/*
 * Loads small identifier tables from a temporary file and checks how LoadIdentifierTable turns
 * each colon-separated line into a SingleIdentifier entry. It covers the six required fields, the
 * optional seventh and eighth fields, trimming, skipped lines, file order and the cut of an
 * over-long line. The last test reads the shipped resources/aitable.dat and checks its layout.
 * Every table goes through Loaded, so its entries are released with FreeIdentifierTable however a
 * test ends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/appstd/SingleIdentifier.h"
#include "tests/support/TempDir.h"

namespace {

// Frees the table in its destructor, so entries are released even when an ASSERT returns from the
// test early.
struct Loaded {
    IdentifierTable table;
    ~Loaded() { FreeIdentifierTable(table); }
};

// Writes the text to the relative file table.dat, then loads it into out.table; each test creates
// its TempDir before calling this.
void load(const std::string &text, Loaded &out)
{
    qmtest::writeFile("table.dat", text);
    LoadIdentifierTable("table.dat", out.table);
}

TEST(IdentifierTableTest, ReadsTheSixFieldsOfALine)
{
    qmtest::TempDir dir;
    Loaded t;
    load("10:BATCH/LOT:20:2:0:1\n", t);
    ASSERT_EQ(t.table.size(), 1u);
    // Each entry pairs a C-string key, here equal to the code, with a pointer to the parsed
    // identifier.
    const SingleIdentifier *e = t.table[0].second;
    EXPECT_STREQ(t.table[0].first, "10");
    EXPECT_EQ(e->code, "10");
    EXPECT_EQ(e->numericCode, 10);
    EXPECT_EQ(e->description, "BATCH/LOT");
    EXPECT_EQ(e->length, 20);
    EXPECT_EQ(e->dataType, 2);
    EXPECT_EQ(e->fixedLength, 0);
    EXPECT_EQ(e->kind, 1);
    // With only six fields the separator flag stays 0 and the extra value is -1.
    EXPECT_EQ(e->separatorFollows, 0);
    EXPECT_EQ(e->extraValue, -1);
}

TEST(IdentifierTableTest, OptionalFieldsAndBlanks)
{
    struct Case {
        const char *line;
        const char *code;
        const char *description;
        int numeric;
        char separator;
        int extra;
    };
    // Per the first three rows, a seventh field of 1 or 7 sets separatorFollows to 1 and 0 leaves
    // it 0, and only an eighth field sets extraValue. numericCode takes the leading digits after
    // blanks, so "DUN " gives 0 and " 17" gives 17, and a final \r is dropped.
    const Case cases[] = {
        {"10:BATCH/LOT:20:2:0:1:1:5\n", "10", "BATCH/LOT", 10, 1, 5},
        {"10:BATCH/LOT:20:2:0:1:0\n", "10", "BATCH/LOT", 10, 0, -1},
        {"10:BATCH/LOT:20:2:0:1:7\n", "10", "BATCH/LOT", 10, 1, -1},
        // Trailing blanks of the description go, inner ones stay; the code
        // keeps its blanks.
        {"DUN :DUNS  NUMBER   :9:0:1:3\n", "DUN ", "DUNS  NUMBER", 0, 0, -1},
        // Runs of separators count as one.
        {"25P::PART:12:2:0:2\n", "25P", "PART", 25, 0, -1},
        {" 17:Expiry:6:0:1:1\r\n", " 17", "Expiry", 17, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        qmtest::TempDir dir;
        Loaded t;
        load(c.line, t);
        ASSERT_EQ(t.table.size(), 1u);
        const SingleIdentifier *e = t.table[0].second;
        EXPECT_EQ(e->code, c.code);
        EXPECT_EQ(e->description, c.description);
        EXPECT_EQ(e->numericCode, c.numeric);
        EXPECT_EQ(e->separatorFollows, c.separator);
        EXPECT_EQ(e->extraValue, c.extra);
    }
}

TEST(IdentifierTableTest, KeepsFileOrderAndDuplicates)
{
    qmtest::TempDir dir;
    Loaded t;
    load("21:FIRST:20:2:0:1\n01:GTIN:14:0:1:1\n21:SECOND:20:2:0:1\n", t);
    ASSERT_EQ(t.table.size(), 3u);
    EXPECT_EQ(t.table[0].second->description, "FIRST");
    EXPECT_EQ(t.table[1].second->description, "GTIN");
    EXPECT_EQ(t.table[2].second->description, "SECOND");
}

TEST(IdentifierTableTest, SkipsMalformedLinesAndAMissingFile)
{
    qmtest::TempDir dir;
    Loaded t;
    // Dropped: a line with five fields, one whose description is only blanks, and the empty line,
    // so only the 12 entry remains.
    load("10:SHORT:20:2:0\n11:   :6:0:1:1\n\n12:DUE DATE:6:0:1:1\n", t);
    ASSERT_EQ(t.table.size(), 1u);
    EXPECT_EQ(t.table[0].second->code, "12");

    Loaded none;
    // A missing file is not an error; the table just stays empty.
    LoadIdentifierTable("no-such-table.dat", none.table);
    EXPECT_TRUE(none.table.empty());
}

// A line longer than one 79-character read keeps its head and loses its
// tail, which never becomes a line of its own.
TEST(IdentifierTableTest, AnOverLongLineLosesItsTail)
{
    // "40:HEAD:5:2:0:1:0:" is 18 characters, so 61 zeros make exactly 79, and the eighth field is
    // then all zeros, giving extraValue 0.
    const std::string head = "40:HEAD:5:2:0:1:0:" + std::string(61, '0');
    ASSERT_EQ(head.size(), 79u);
    const std::string tail = "99:TAIL:3:0:1:1";
    qmtest::TempDir dir;
    Loaded t;
    // The tail shares the head's line, so it becomes neither entry 0's text nor an entry of its
    // own; entry 1 comes from the next real line.
    load(head + tail + "\n10:BATCH/LOT:20:2:0:1\n", t);
    ASSERT_EQ(t.table.size(), 2u);
    EXPECT_EQ(t.table[0].second->code, "40");
    EXPECT_EQ(t.table[0].second->extraValue, 0);
    EXPECT_EQ(t.table[1].second->code, "10");
}

// The shipped table: lines both readers take whole, the GS1 identifiers
// first, the pseudo identifiers of whole EAN/UPC messages after them.
TEST(IdentifierTableTest, ShippedTable)
{
    // The table path is built from the QM_SOURCE_DIR environment variable.
    const std::string path = std::string(std::getenv("QM_SOURCE_DIR")) + "/resources/aitable.dat";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_LE(line.size(), 28u) << line;
    }
    Loaded t;
    LoadIdentifierTable(path.c_str(), t.table);
    // Every line of the file must become one entry, so no line may be dropped as malformed or
    // split by the 79-character read.
    ASSERT_EQ(static_cast<int>(t.table.size()), lines);
    const auto find = [&](const std::string &code) -> const SingleIdentifier * {
        for (const auto &e : t.table)
            if (e.second->code == code)
                return e.second;
        return nullptr;
    };
    struct Expect {
        const char *code;
        const char *description;
        int length, type, fixed;
    };
    const Expect expected[] = {
        {"01", "GTIN", 14, 0, 1},   {"17", "Expiry", 6, 0, 1}, {"10", "BatchLot", 20, 2, 0},
        {"21", "Serial", 20, 2, 0}, {"723", "CERT #", 30, 2, 0}, {"1", "GTIN", 14, 0, 1},
    };
    for (const Expect &x : expected) {
        const SingleIdentifier *e = find(x.code);
        ASSERT_NE(e, nullptr) << x.code;
        EXPECT_EQ(e->description, x.description);
        EXPECT_EQ(e->length, x.length);
        EXPECT_EQ(e->dataType, x.type);
        EXPECT_EQ(e->fixedLength, x.fixed);
        EXPECT_EQ(e->kind, 1);
    }
    // Pseudo identifiers follow every GS1 line, so a reader keyed by number
    // finds "02" before "2".
    int firstPseudo = -1;
    // The first entry with a one-character code marks where the pseudo identifiers begin; from
    // there on, every kind 1 entry must also have a one-character code.
    for (size_t k = 0; k < t.table.size(); ++k)
        if (t.table[k].second->code.size() == 1 && firstPseudo < 0)
            firstPseudo = static_cast<int>(k);
    ASSERT_GE(firstPseudo, 0);
    for (size_t k = static_cast<size_t>(firstPseudo); k < t.table.size(); ++k) {
        if (t.table[k].second->kind == 1) {
            EXPECT_EQ(t.table[k].second->code.size(), 1u);
        }
    }
    for (const char *pseudo : {"1", "2", "3", "4", "5"})
        EXPECT_NE(find(pseudo), nullptr) << pseudo;
    // Measures are three-digit entries; the fourth digit is data.
    for (const char *three : {"310", "369", "390", "393", "703", "723"})
        EXPECT_NE(find(three), nullptr) << three;
    EXPECT_EQ(find("3103"), nullptr);
}

}  // namespace
