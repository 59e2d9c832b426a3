// The codeword and row address pattern tables: the shipped files load, every
// stored pattern is found, and a missing or malformed file leaves no table.

#include "engine/stacked/DecodeTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Distances are given in sixteenths of a module.
constexpr uint32_t kUnit = 16;

// One record of a table file; a line reads "value,key", so the value comes first.
struct Record {
    int value;
    int key;
};

// Splits the text at each newline and takes the number before the first comma as the value and the
// rest as the key; it expects every line to hold a comma, as the shipped files' lines do.
std::vector<Record> records(const std::string &text)
{
    std::vector<Record> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t comma = line.find(',');
        out.push_back({std::stoi(line.substr(0, comma)), std::stoi(line.substr(comma + 1))});
    }
    return out;
}

// Turns the key's decimal digits, most significant first, into distances in sixteenths of a
// module: key 4323 with 4 digits gives {64, 48, 32, 48}. A key with fewer digits than asked for is
// padded with leading zero distances.
std::vector<uint32_t> distances_of(int key, int digits)
{
    std::vector<uint32_t> t(static_cast<size_t>(digits));
    for (int i = digits - 1; i >= 0; --i, key /= 10)
        t[static_cast<size_t>(i)] = static_cast<uint32_t>(key % 10) * kUnit;
    return t;
}

// A six-digit key read as a codeword's six edge distances over its 17 modules.
int codeword_of_key(int key)
{
    return dcdData(distances_of(key, 6).data(), 17 * kUnit);
}

// A four-digit key read as a row address pattern's four edge distances over its 10 modules.
int rap_of_key(int key)
{
    return dcdRap(distances_of(key, 4).data(), 10 * kUnit);
}

// The next number above key whose digits all lie in lo .. hi.
int next_key(int key, int lo, int hi)
{
    // The search has no upper bound; the callers only stop at it when it falls below the next
    // stored key. A zero digit anywhere fails, since lo is at least 2 in every call.
    for (int k = key + 1;; ++k) {
        bool ok = true;
        for (int v = k; v > 0 && ok; v /= 10)
            ok = v % 10 >= lo && v % 10 <= hi;
        if (ok)
            return k;
    }
}

// A carriage return before a newline stays at the end of its line.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Every line gets a newline, the last one too, so the result reads like the shipped files.
std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\n";
    return out;
}

using qmtest::StackedTablesTest;

// Each stored key must decode to its stored value. The first key with digits 2 to 9 that lies
// between two stored keys is not in the table, so it must decode to none (-1).
TEST_F(StackedTablesTest, EveryStoredCodewordPatternIsFoundAndNothingBetween)
{
    const std::vector<Record> table = records(qmtest::shippedResource("DTDIST.DAT"));
    ASSERT_EQ(table.size(), 2787u);
    for (size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(codeword_of_key(table[i].key), table[i].value) << "key " << table[i].key;
        const int between = next_key(table[i].key, 2, 9);
        // When the next stored key is also the next valid one, nothing lies between them and
        // nothing is checked.
        if (i + 1 < table.size() && between < table[i + 1].key) {
            ASSERT_EQ(codeword_of_key(between), -1) << "key " << between;
        }
    }
    // Below the first and above the last stored key the halving steps run
    // past the ends of the column; the sentinels hold them.
    EXPECT_EQ(codeword_of_key(222222), table.front().key == 222222 ? table.front().value : -1);
    // No stored key can exceed 999999, so this probes the top of the search.
    EXPECT_EQ(codeword_of_key(999999), -1);
}

TEST_F(StackedTablesTest, EveryStoredRowAddressPatternIsFoundAndNothingBetween)
{
    // Row address pattern distances only run from 2 to 6 modules, so the keys between stored ones
    // are built from those digits.
    const std::vector<Record> table = records(qmtest::shippedResource("RTDIST.DAT"));
    ASSERT_EQ(table.size(), 104u);
    for (size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(rap_of_key(table[i].key), table[i].value) << "key " << table[i].key;
        const int between = next_key(table[i].key, 2, 6);
        if (i + 1 < table.size() && between < table[i + 1].key) {
            ASSERT_EQ(rap_of_key(between), -1) << "key " << between;
        }
    }
    EXPECT_EQ(rap_of_key(2222), -1);
    EXPECT_EQ(rap_of_key(6666), -1);
}

TEST_F(StackedTablesTest, RowAddressPatternsReadByTheirEdgeDistances)
{
    // Widths 2 2 1 1 2 2: distances 4 3 2 3, the left/right pattern 28.
    const uint32_t exact[4] = {4, 3, 2, 3};
    // Ten units over 10 modules is one unit a module, so the distances are read as they stand.
    EXPECT_EQ(dcdRap(exact, 10), 28);
    // The same at 7 units per module with noise: 14 13 8 7 15 14.
    const uint32_t noisy[4] = {27, 21, 15, 22};
    // 71 units over 10 modules is 7.1 a module: 27/7.1 is about 3.8, giving 4; 21 gives 3, 15
    // gives 2 and 22 gives 3, so the key is 4323 as above.
    EXPECT_EQ(dcdRap(noisy, 71), 28);
    // Centre pattern 32 (4 4 2 2 4) comes back as 52 + 32.
    const uint32_t centre[4] = {4, 4, 2, 2};
    // The centre patterns come back offset by 52 from the left/right ones, so a caller can tell
    // the two kinds apart.
    EXPECT_EQ(dcdRap(centre, 10), 84);
    // A distance of 7 modules is no row address pattern.
    const uint32_t wide[4] = {7, 3, 2, 3};
    // 7 modules lies outside the 2 to 6 that a row address distance can take.
    EXPECT_EQ(dcdRap(wide, 10), -1);
}

TEST_F(StackedTablesTest, ADistanceOutOfTwoToNineModulesIsNoCodeword)
{
    // Any stored key will do; the first one is taken.
    const int key = records(qmtest::shippedResource("DTDIST.DAT")).front().key;
    std::vector<uint32_t> t = distances_of(key, 6);
    ASSERT_NE(dcdData(t.data(), 17 * kUnit), -1);
    // One module and ten modules lie outside the 2 to 9 that a codeword distance can take.
    t[0] = 1 * kUnit;
    EXPECT_EQ(dcdData(t.data(), 17 * kUnit), -1);
    t[0] = 10 * kUnit;
    EXPECT_EQ(dcdData(t.data(), 17 * kUnit), -1);
}

TEST_F(StackedTablesTest, AHalfWayDistanceRoundsUp)
{
    // The first stored key starts with a distance of 2 modules; 1.5 modules
    // must count as 2, not 1 (which would be no codeword).
    const Record first = records(qmtest::shippedResource("DTDIST.DAT")).front();
    // The rounding check needs a first digit of 2, so that rounding 1.5 down would leave the
    // range.
    ASSERT_EQ(first.key / 100000, 2);
    std::vector<uint32_t> t = distances_of(first.key, 6);
    // 24 units is 1.5 modules.
    t[0] = kUnit * 3 / 2;
    EXPECT_EQ(dcdData(t.data(), 17 * kUnit), first.value);
}

TEST_F(StackedTablesTest, ACodewordReadRightToLeftGivesTheSameValue)
{
    // Each distance spans two neighbouring elements, bar plus space or space plus bar, so each
    // width after the first is its distance less the previous width. Keys whose widths come out
    // below one module are skipped.
    int tried = 0;
    for (const Record &r : records(qmtest::shippedResource("DTDIST.DAT"))) {
        std::vector<uint32_t> t = distances_of(r.key, 6);
        // Element widths in modules from the distances, for a first bar of
        // one module; the eighth makes up the 17 modules.
        int e[8] = {1};
        int sum = 1;
        bool valid = true;
        for (int i = 0; i < 6; ++i) {
            e[i + 1] = static_cast<int>(t[static_cast<size_t>(i)] / kUnit) - e[i];
            sum += e[i + 1];
            valid = valid && e[i + 1] >= 1;
        }
        // The last width is whatever the 17 modules leave over.
        e[7] = 17 - sum;
        if (!valid || e[7] < 1)
            continue;
        uint32_t forward[8];
        uint32_t backward[8];
        for (int i = 0; i < 8; ++i) {
            // Five units a module; the reversed copy lists the same widths from the right.
            forward[i] = static_cast<uint32_t>(e[i]) * 5;
            backward[7 - i] = forward[i];
        }
        // A flag of 0 reads the widths left to right and 1 reads them right to left; both must
        // give the stored value.
        ASSERT_EQ(PDF417Decoder::DecodePDFCodeWord(forward, 0), r.value);
        ASSERT_EQ(PDF417Decoder::DecodePDFCodeWord(backward, 1), r.value);
        ++tried;
    }
    // Only keys whose widths are all at least a module take part, so this checks that enough of
    // them were tried.
    EXPECT_GT(tried, 500);
}

// With the tables freed, even distances that could form a valid codeword find nothing.
TEST(DecodeTables, WithoutATableEveryLookupIsNone)
{
    FreeDcdTbls();
    const uint32_t t[6] = {2, 2, 2, 2, 3, 6};
    EXPECT_EQ(dcdData(t, 17), -1);
    EXPECT_EQ(dcdRap(t, 10), -1);
}

// A text line after the 2787 records is not read as a record, and the row address file is
// rewritten with CRLF line ends; both files must still load.
TEST(DecodeTables, ALineAfterTheLastRecordIsIgnoredAndWindowsLineEndsAreRead)
{
    qmtest::TempDir dir;
    qmtest::installShippedTables(dir);
    qmtest::writeFile(dir.file("DTDIST.DAT"), qmtest::shippedResource("DTDIST.DAT") + "not a record\n");
    std::string crlf;
    for (const std::string &line : lines_of(qmtest::shippedResource("RTDIST.DAT")))
        crlf += line + "\r\n";
    qmtest::writeFile(dir.file("RTDIST.DAT"), crlf);
    EXPECT_EQ(initDcdTbls(), 1);
    // Key 4323 is the left/right pattern 28 from the distance test, so this lookup shows the CRLF
    // file was read.
    EXPECT_EQ(rap_of_key(4323), 28);
    FreeDcdTbls();
}

// The engine's file layer refuses a FIFO (which would block the start for
// ever) and a link out of the working folder, and a table cut short is
// refused too; the table says which file and why, and a later good load
// forgets it.
TEST(DecodeTables, ADamagedTableIsRefusedWithItsReason)
{
    // Kept alive across all cases, so that a damaged file can link out of the working folder into
    // it.
    const qmtest::TempDir outside;
    for (const qmtest::DamagedTable &c : qmtest::damagedCodewordTables(outside)) {
        SCOPED_TRACE(c.what);
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        std::remove(dir.file("DTDIST.DAT").c_str());
        ASSERT_TRUE(c.make(dir.file("DTDIST.DAT")));
        // The refusal's stderr message is captured only to keep it out of the test output; its
        // text is not checked here.
        testing::internal::CaptureStderr();
        EXPECT_EQ(initDcdTbls(), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(dcd_tbl_unusable_file(), "DTDIST.DAT");
        EXPECT_STREQ(dcd_tbl_unusable_reason(), c.reason);
        EXPECT_EQ(dcdTbl, nullptr);
        std::remove(dir.file("DTDIST.DAT").c_str());
        // Reinstalling and reloading the shipped tables must clear both the file name and the
        // reason.
        qmtest::installShippedTables(dir);
        EXPECT_EQ(initDcdTbls(), 1);
        EXPECT_STREQ(dcd_tbl_unusable_file(), "");
        EXPECT_STREQ(dcd_tbl_unusable_reason(), "");
        FreeDcdTbls();
    }
}

// One way of breaking a shipped table file, with the exact stderr message and the reason text the
// loader must give for it.
struct BadFile {
    const char *name;
    const char *file;
    // Changes the shipped lines; an empty result removes the file.
    std::vector<std::string> (*change)(std::vector<std::string>);
    const char *message;
    // What the table says kept it from loading.
    const char *reason;
};

const BadFile kBadFiles[] = {
    {"MissingCodewords", "DTDIST.DAT", [](std::vector<std::string>) { return std::vector<std::string>(); },
     "Cannot open input file: DTDIST.DAT\n", "No such file or directory"},
    {"MissingRowAddresses", "RTDIST.DAT", [](std::vector<std::string>) { return std::vector<std::string>(); },
     "Cannot open input file: RTDIST.DAT\n", "No such file or directory"},
    {"ShortCodewords", "DTDIST.DAT",
     [](std::vector<std::string> l) {
         // Dropping the last record leaves 2786.
         l.pop_back();
         return l;
     },
     "Bad input file: DTDIST.DAT: 2786 records, 2787 needed\n", "2786 records, 2787 needed"},
    {"ShortRowAddresses", "RTDIST.DAT",
     [](std::vector<std::string> l) {
         l.resize(50);
         return l;
     },
     "Bad input file: RTDIST.DAT: 50 records, 104 needed\n", "50 records, 104 needed"},
    {"BadSeparator", "DTDIST.DAT",
     [](std::vector<std::string> l) {
         l[9] = "12;345678";
         return l;
     },
     "Bad input file: DTDIST.DAT, line 10: not \"value,key\"\n", "line 10: not \"value,key\""},
    {"TrailingText", "RTDIST.DAT",
     [](std::vector<std::string> l) {
         l[0] += "x";
         return l;
     },
     "Bad input file: RTDIST.DAT, line 1: not \"value,key\"\n", "line 1: not \"value,key\""},
    {"LongLine", "DTDIST.DAT",
     [](std::vector<std::string> l) {
         // Only trailing spaces are added, yet the line's length alone gets it refused.
         l[4] = "12,222222          ";
         return l;
     },
     "Bad input file: DTDIST.DAT, line 5: line too long\n", "line 5: line too long"},
    {"CodewordKeyDigitOne", "DTDIST.DAT",
     [](std::vector<std::string> l) {
         // A codeword distance of 1 module is below the 2 to 9 range.
         l[0] = "5,212222";
         return l;
     },
     "Bad input file: DTDIST.DAT, line 1: key digit out of range\n", "line 1: key digit out of range"},
    {"CodewordKeyOfFiveDigits", "DTDIST.DAT",
     [](std::vector<std::string> l) {
         // A key with only five digits is reported with the same reason as a digit out of range.
         l[0] = "5,22222";
         return l;
     },
     "Bad input file: DTDIST.DAT, line 1: key digit out of range\n", "line 1: key digit out of range"},
    {"RowAddressKeyDigitSeven", "RTDIST.DAT",
     [](std::vector<std::string> l) {
         // Index 103 is the last of the 104 lines, and a digit of 7 exceeds a row address
         // pattern's 6.
         l[103] = "50,6667";
         return l;
     },
     "Bad input file: RTDIST.DAT, line 104: key digit out of range\n", "line 104: key digit out of range"},
    {"UnsortedCodewordKeys", "DTDIST.DAT",
     [](std::vector<std::string> l) {
         std::swap(l[99], l[100]);
         return l;
     },
     "Bad input file: DTDIST.DAT, line 101: keys not in ascending order\n", "line 101: keys not in ascending order"},
    {"RepeatedRowAddressKey", "RTDIST.DAT",
     [](std::vector<std::string> l) {
         // A repeated key counts as out of order, just like a descending one.
         l[1] = l[0];
         return l;
     },
     "Bad input file: RTDIST.DAT, line 2: keys not in ascending order\n", "line 2: keys not in ascending order"},
    {"CodewordValueOutOfRange", "DTDIST.DAT",
     [](std::vector<std::string> l) {
         // The loader refuses a codeword value of 2787.
         l[2] = "2787" + l[2].substr(l[2].find(','));
         return l;
     },
     "Bad input file: DTDIST.DAT, line 3: value out of range\n", "line 3: value out of range"},
    {"RowAddressValueZero", "RTDIST.DAT",
     [](std::vector<std::string> l) {
         // The loader refuses a row address pattern value of 0.
         l[2] = "0" + l[2].substr(l[2].find(','));
         return l;
     },
     "Bad input file: RTDIST.DAT, line 3: value out of range\n", "line 3: value out of range"},
};

class BadTableFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadTableFile, IsRefusedWithItsReasonAndLeavesNoTable)
{
    qmtest::TempDir dir;
    qmtest::installShippedTables(dir);
    // A good table is loaded first: a refused file must not leave it behind.
    ASSERT_EQ(initDcdTbls(), 1);
    const BadFile &c = GetParam();
    const std::vector<std::string> changed = c.change(lines_of(qmtest::shippedResource(c.file)));
    // Removing the file is how the missing-file cases make the open fail.
    if (changed.empty())
        std::remove(dir.file(c.file).c_str());
    else
        qmtest::writeFile(dir.file(c.file), joined(changed));

    testing::internal::CaptureStderr();
    const int loaded = initDcdTbls();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(err, c.message);
    EXPECT_STREQ(dcd_tbl_unusable_file(), c.file);
    EXPECT_STREQ(dcd_tbl_unusable_reason(), c.reason);
    // After a refusal, no table is left and the lookups that worked before return none.
    EXPECT_EQ(dcdTbl, nullptr);
    EXPECT_EQ(rap_of_key(4323), -1);
    const uint32_t t[6] = {2, 2, 2, 2, 3, 6};
    EXPECT_EQ(dcdData(t, 17), -1);
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(DecodeTables, BadTableFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

// Swapping the first two records breaks the key order, and the engine's start reacts by printing
// the CCA message and leaving do_cca at 0.
TEST(DecodeTablesAtStart, AMalformedTableTurnsCompositeDecodingOff)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        std::vector<std::string> l = lines_of(qmtest::shippedResource("DTDIST.DAT"));
        std::swap(l[0], l[1]);
        qmtest::writeFile(dir.file("DTDIST.DAT"), joined(l));
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        // The start reports on stdout, not stderr, so stdout is captured.
        testing::internal::CaptureStdout();
        core->InitQuilmark(960, 1280);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Could not allocate memory for CCA\n"), std::string::npos) << out;
        EXPECT_EQ(do_cca, 0);
        EXPECT_EQ(rap_of_key(4323), -1);
    });
}

// The file a verification's decoders lacked, as the facade gives it after
// a verification of an empty frame with the linear pass (mask 1) or the
// two-dimensional pass alone (mask 2), with the linear pass's PDF417 and
// MicroPDF417 switches on or off as given: its composite and MicroPDF417
// search needs the table whatever they say.
struct Lacked {
    std::string file;
    std::string reason;
};

// Puts context 1's PDF417 and MicroPDF417 switches as given, then prepares and verifies a blank
// frame. The pass mask is given for both of VerifySymbol's mask arguments, and the lacked file and
// reason are read after the report files are closed.
Lacked lacked_after_verification(QuilmarkCore &core, unsigned short passMask, int pdf, int micro)
{
    // One uniform grey frame of 960 x 1280 pixels with nothing to read, built once and used by
    // every call.
    static const std::vector<unsigned char> empty(960 * 1280, 200);
    core.settingsHolder->context(1)->SetContextPdfEnter(static_cast<int8_t>(pdf));
    core.settingsHolder->context(1)->SetContextUpdfEnter(static_cast<int8_t>(micro));
    EXPECT_EQ(core.PrepareCameraImage(empty.data(), 960, 1280), 1);
    core.ResetSymbolDecodeInfoList(1);
    core.VerifySymbol(false, 960, 0, 0, 0, 960, 0, 1280, false, passMask, passMask);
    core.CloseReportFiles();
    return {core.GetUnusableEngineFile(), core.GetUnusableEngineFileReason()};
}

TEST(DecodeTablesAtStart, AVerificationWithoutTheTableNamesItsFileAndWhy)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        std::vector<std::string> l = lines_of(qmtest::shippedResource("DTDIST.DAT"));
        // Keeping 100 of the 2787 records gives the reason "100 records, 2787 needed".
        l.resize(100);
        qmtest::writeFile(dir.file("DTDIST.DAT"), joined(l));
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        testing::internal::CaptureStdout();
        core->InitQuilmark(960, 1280);
        testing::internal::GetCapturedStdout();
        const struct {
            unsigned short passMask;
            int pdf;
            int micro;
            bool lacked;
        } cases[] = {{1, 1, 0, true}, {3, 0, 1, true}, {1, 0, 0, true}, {2, 1, 1, false}};
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "mask " << c.passMask << " PDF417 " << c.pdf << " MicroPDF417 "
                                            << c.micro);
            const Lacked lacked = lacked_after_verification(*core, c.passMask, c.pdf, c.micro);
            EXPECT_EQ(lacked.file, c.lacked ? "DTDIST.DAT" : "");
            EXPECT_EQ(lacked.reason, c.lacked ? "100 records, 2787 needed" : "");
        }
    });
}

// With intact tables, the start turns composite decoding on and a verification reports no lacked
// file.
TEST(DecodeTablesAtStart, TheShippedTablesTurnCompositeDecodingOn)
{
    qmtest::inOwnProcess([] {
        qmtest::TempDir dir;
        qmtest::installShippedTables(dir);
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        testing::internal::CaptureStdout();
        core->InitQuilmark(960, 1280);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("Could not allocate memory for CCA"), std::string::npos) << out;
        EXPECT_EQ(do_cca, 1);
        EXPECT_EQ(rap_of_key(4323), 28);
        const Lacked lacked = lacked_after_verification(*core, 1, 1, 1);
        EXPECT_EQ(lacked.file, "");
        EXPECT_EQ(lacked.reason, "");
    });
}

}  // namespace
