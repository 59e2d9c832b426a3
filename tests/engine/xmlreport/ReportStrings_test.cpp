/*
 * Tests SetReportStrings and SetInputReportStrings. SetReportStrings fills a caller-supplied table
 * of kReportStringCount buffers of kReportStringSize bytes each, and SetInputReportStrings
 * replaces one entry. Before filling, the fixture sets every byte of every buffer to '#'. An entry
 * that was never written, or never terminated, therefore shows up as a run of '#' instead of
 * passing as empty.
 */
#include "engine/xmlreport/ReportStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ReportStringsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        buffers.assign(kReportStringCount, std::vector<char>(kReportStringSize, '#'));
        for (auto &b : buffers)
            table.push_back(b.data());
        SetReportStrings(table.data());
    }

    // entry reads up to the first zero byte, so only a terminator written by SetReportStrings ends
    // an entry.
    std::string entry(int i) const { return std::string(table[static_cast<size_t>(i)]); }

    std::vector<std::vector<char>> buffers;
    std::vector<char *> table;
};

}  // namespace

TEST_F(ReportStringsTest, SpotChecks)
{
    const struct {
        int index;
        const char *text;
    } cases[] = {
        {0, "AI:BatchLot"},
        {17, "Symbology"},
        {53, "General Characteristics & Traditional Parameters"},
        {65, "Magnification"},
        {79, "Reflectance Light / Reflectance Dark (Rl/Rd)"},
        {122, "Encodation"},
        {187, "Note: Grade assumes no stop char printed. If not, grade should be F"},
        {219, "Symbol too close to the edge of the field of view, please inspect the leading and trailing QZ "
              "manually"},
        {225, "UPC Supplement Part NOT found"},
        {243, ", X-dimension CANNOT be less than 3 mil"},
        {262, "GS1 DataBar"},
        {265, "GS1 DataBar Expanded"},
        {299, "<F1> Required at beginning of data"},
        {304, "Focus check was overridden"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(entry(c.index), c.text) << c.index;
}

// Exactly two indexes, 246 and 256, hold empty texts, and every other index must hold some text.
TEST_F(ReportStringsTest, EmptyEntriesAreEmptyTexts)
{
    EXPECT_EQ(entry(246), "");
    EXPECT_EQ(entry(256), "");
    for (int i = 0; i < kReportStringCount; ++i) {
        if (i != 246 && i != 256) {
            EXPECT_FALSE(entry(i).empty()) << i;
        }
    }
}

// The double blank in 109 and the single percent signs are stored exactly as shown, and 297 keeps
// its %s as literal text.
TEST_F(ReportStringsTest, TwoBlanksAndPercentSigns)
{
    EXPECT_EQ(entry(109), "[Warning] Symbol tilted  degrees");
    EXPECT_EQ(entry(216), "Symbol NOT decoded with aperture equal to 50% or 80% of X dimension");
    EXPECT_EQ(entry(217), "Symbol NOT decoded with aperture equal to 80% of X dimension");
    EXPECT_EQ(entry(292), "FAIL: Symbol Magnification is less than 75%");
    EXPECT_EQ(entry(293), "Warning: Symbol Magnification is less than 80%");
    EXPECT_EQ(entry(297), "Warning:Aperture must be 5mil per MIL-STD-130%s");
}

TEST_F(ReportStringsTest, EveryEntryFitsItsBuffer)
{
    for (int i = 0; i < kReportStringCount; ++i) {
        // A strnlen result below kReportStringSize proves the buffer holds a terminator; the next
        // check shows that no entry exceeds 102 characters.
        EXPECT_LT(strnlen(table[static_cast<size_t>(i)], kReportStringSize), static_cast<size_t>(kReportStringSize));
        EXPECT_LE(entry(i).size(), 102u) << i;
    }
}

TEST_F(ReportStringsTest, ReplacingAnEntry)
{
    // A %% in a replacement is stored as one %, while a lone % or a %s is refused with 0. Indexes
    // 305 and -1 and a null text are refused too. A text of 149 characters fits and is stored, but
    // 150 does not. A refused call leaves the old entry, so 66 still reads Matrix Size.
    EXPECT_EQ(SetInputReportStrings(table.data(), 65, "Mag 100%% max"), 1);
    EXPECT_EQ(entry(65), "Mag 100% max");
    EXPECT_EQ(SetInputReportStrings(table.data(), 65, "%s"), 0);
    EXPECT_EQ(SetInputReportStrings(table.data(), 65, "100%"), 0);
    EXPECT_EQ(SetInputReportStrings(table.data(), 305, "x"), 0);
    EXPECT_EQ(SetInputReportStrings(table.data(), -1, "x"), 0);
    EXPECT_EQ(SetInputReportStrings(table.data(), 65, std::string(150, 'x').c_str()), 0);
    EXPECT_EQ(SetInputReportStrings(table.data(), 65, std::string(149, 'x').c_str()), 1);
    EXPECT_EQ(entry(65), std::string(149, 'x'));
    EXPECT_EQ(SetInputReportStrings(table.data(), 66, nullptr), 0);
    EXPECT_EQ(entry(66), "Matrix Size");
}
