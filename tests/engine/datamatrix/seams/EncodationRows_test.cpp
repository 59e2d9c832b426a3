// The rows the high-level decoder hands to the encodation analysis, seen
// through link-time wrappers: this binary is linked with --wrap for the
// analysis calls, so they arrive here instead of the table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/appstd/EncodationAnalysis.h"
#include "engine/datamatrix/HighLevelDecode.h"

namespace {

// One captured interpretation call: the codewords it covers, the mode number, the text shown, and
// the printable value. Overloads that take no printable value record 0. Equality compares all four
// fields, so EXPECT_EQ can compare whole row vectors.
struct Row {
    std::vector<int> codewords;
    int mode;
    std::string meaning;
    int printable;

    bool operator==(const Row &o) const {
        return codewords == o.codewords && mode == o.mode && meaning == o.meaning && printable == o.printable;
    }
};

// Lets gtest print a Row in a failure message as its codewords, mode, quoted text and printable
// value.
std::ostream &operator<<(std::ostream &os, const Row &r) {
    os << "{";
    for (int c : r.codewords) os << c << " ";
    return os << "| " << r.mode << " | \"" << r.meaning << "\" | " << r.printable << "}";
}

// These sit at file scope because the extern "C" wrappers below have no test object to write into.
// SetUp clears them, and so must a test that calls Decode more than once.
std::vector<Row> rows;
std::vector<int> inits;  // symbology of each InitEncodationAnalysis

}  // namespace

// Every analysis begun: one per text decode.
int dataMatrixTextDecodes = 0;

extern "C" {
// Mangled name of EncodationAnalysis::InitEncodationAnalysis(int, bool). The format flag is folded
// into the sign: true records the symbology, false records its negative. Decode's check for {20}
// therefore also requires format true and exactly one init.
void __wrap__ZN18EncodationAnalysis22InitEncodationAnalysisEib(EncodationAnalysis *, int symbology, bool format) {
    inits.push_back(format ? symbology : -symbology);
    ++dataMatrixTextDecodes;
}

// Overload for one codeword with a text; the printable value is recorded as 0.
void __wrap__ZN18EncodationAnalysis25AddCodewordInterpretationEhiPKc(EncodationAnalysis *, unsigned char cw,
                                                                      int mode, const char *text) {
    rows.push_back(Row{{cw}, mode, text, 0});
}

// Overload for one codeword with one character and a printable value. The character becomes a
// one-character string.
void __wrap__ZN18EncodationAnalysis25AddCodewordInterpretationEhici(EncodationAnalysis *, unsigned char cw, int mode,
                                                                     char c, int printable) {
    rows.push_back(Row{{cw}, mode, std::string(1, c), printable});
}

// Overload for a run of codewords, copying count of them from cws. C40, Text and X12 pairs and
// EDIFACT triples arrive here.
void __wrap__ZN18EncodationAnalysis25AddCodewordInterpretationEPKhiiPKc(EncodationAnalysis *,
                                                                         const unsigned char *cws, int count,
                                                                         int mode, const char *text) {
    rows.push_back(Row{std::vector<int>(cws, cws + count), mode, text, 0});
}
}

namespace {

class EncodationRows : public ::testing::Test {
protected:
    // A fresh analysis object each test; the captured rows and inits of the previous test are
    // dropped.
    void SetUp() override {
        encodationAnalysis = new EncodationAnalysis();
        rows.clear();
        inits.clear();
    }
    void TearDown() override {
        delete encodationAnalysis;
        encodationAnalysis = nullptr;
    }

    // Rows of decoding the data codewords followed by two check codewords 7, 9.
    std::vector<Row> Decode(std::vector<unsigned char> data) {
        // numData counts only the data codewords; DM_Hidec is given both this count and the total
        // including the two check codewords appended next.
        const int numData = static_cast<int>(data.size());
        data.push_back(7);
        data.push_back(9);
        std::vector<unsigned char> text(DM_TEXT_SIZE, 0), flags(DM_TEXT_SIZE, 0);
        DM_Hidec hidec(data.data(), text.data(), flags.data(), numData, numData + 2);
        hidec.ParseCws();
        EXPECT_EQ(inits, std::vector<int>{20});
        EXPECT_FALSE(rows.empty());
        if (!rows.empty()) {
            // The check codewords 7, 9 always end the rows in mode 18. The row is removed so that
            // tests list only data rows; the guard avoids pop_back on an empty vector.
            EXPECT_EQ(rows.back(), (Row{{7, 9}, 18, "", 0}));
            rows.pop_back();
        }
        return rows;
    }
};

// Builds a one-character string from a byte value, so that values above 127 can appear in an
// expected text.
std::string byte(int v) { return std::string(1, static_cast<char>(v)); }

TEST_F(EncodationRows, AsciiCodewordsFnc1AndPads) {
    // The digit-pair codeword 131 is 131 - 130 = 1, shown as "01". The codeword 66 is 66 - 1 = 65,
    // 'A'. From the pad 129 on, every codeword, here 200, reads as a pad.
    EXPECT_EQ(Decode({232, 131, 66, 129, 200}), (std::vector<Row>{
                                                     {{232}, 13, "<F1>", 0},
                                                     {{131}, 0, "01", 0},
                                                     {{66}, 0, "A", 0},
                                                     {{129}, 0, "ASCII PAD", 0},
                                                     {{200}, 0, "ASCII PAD", 0},
                                                 }));
}

TEST_F(EncodationRows, AnInvalidCodewordIsShownAsSuchAndEndsTheRows) {
    // Codeword 0 gets mode 19 and a blank text, and 67 after it gets no row.
    EXPECT_EQ(Decode({66, 0, 67}), (std::vector<Row>{
                                       {{66}, 0, "A", 0},
                                       {{0}, 19, " ", 0},
                                   }));
}

// The upper shift adds 128 to the next character: 66 - 1 + 128 = 193.
TEST_F(EncodationRows, LatchesShiftsAndMacros) {
    EXPECT_EQ(Decode({236, 235, 66}), (std::vector<Row>{
                                          {{236}, 0, "05 Macro: [)>RS05GS", 0},
                                          {{235}, 0, "ASCII UPPER SHIFT", 0},
                                          {{66}, 0, byte(193), 0},
                                      }));
    // SetUp runs only once per test, so rows and inits are cleared here for the next Decode's
    // checks.
    rows.clear();
    inits.clear();
    EXPECT_EQ(Decode({237}), (std::vector<Row>{{{237}, 0, "06 Macro: [)>RS06GS", 0}}));
    rows.clear();
    inits.clear();
    // Structured append (233 with its three codewords) and ECI (241 with 27) produce no rows at
    // all; nor does 234 below.
    EXPECT_EQ(Decode({233, 1, 2, 3, 241, 27}), std::vector<Row>{});
    rows.clear();
    inits.clear();
    EXPECT_EQ(Decode({234}), std::vector<Row>{});
}

TEST_F(EncodationRows, C40TextAndX12PairsWithTheirUnlatch) {
    // 91, 11 gives 91 x 256 + 11 - 1 = 23306, that is 14 x 1600 + 22 x 40 + 26: C40 values 14, 22,
    // 26, read "AIM". In X12, 87, 171 gives values 14, 1, 2, read "A*>".
    EXPECT_EQ(Decode({230, 91, 11, 10, 124, 254, 239, 91, 11, 254, 238, 87, 171, 254}),
              (std::vector<Row>{
                  {{230}, 0, "SWITCH TO C40 MODE", 0},
                  {{91, 11}, 1, "AIM", 0},
                  {{10, 124}, 1, "<F1> ", 0},
                  {{254}, 1, "C40 UNLATCH", 0},
                  {{239}, 0, "SWITCH TO TEXT MODE", 0},
                  {{91, 11}, 4, "aim", 0},
                  {{254}, 4, "TEXT UNLATCH", 0},
                  {{238}, 0, "SWITCH TO X12 MODE", 0},
                  {{87, 171}, 6, "A*>", 0},
                  {{254}, 6, "C40 UNLATCH", 0},
              }));
}

// EDIFACT packs four six-bit values into three bytes. 4, 32, 238 splits into 1, 2, 3, 46: values 1
// to 30 gain 64 ("ABC") and 46 is '.'.
TEST_F(EncodationRows, EdifactTriplesAndBase256Bytes) {
    // Base 256 at symbol positions 9 to 11: length 2 (67 added), 'A' (216 added), 'B' (110 added).
    EXPECT_EQ(Decode({240, 4, 32, 238, 4, 39, 192, 231, 69, 25, 176}),
              (std::vector<Row>{
                  {{240}, 0, "SWITCH TO EDIFACT MODE", 0},
                  {{4, 32, 238}, 5, "ABC.", 0},
                  {{4, 39, 192}, 5, "AB", 0},
                  {{231}, 0, "SWITCH TO BASE 256 MODE", 0},
                  {{69}, 2, "Length:2", 0},
                  {{25}, 2, "A", 0},
                  {{176}, 2, "B", 0},
              }));
    // Cleared again so the next Decode sees only its own init and rows.
    rows.clear();
    inits.clear();
    // An unlatch in the first value: no row for the triple.
    EXPECT_EQ(Decode({240, 124, 68, 69}), (std::vector<Row>{
                                              {{240}, 0, "SWITCH TO EDIFACT MODE", 0},
                                              {{68}, 0, "C", 0},
                                              {{69}, 0, "D", 0},
                                          }));
}

}  // namespace
