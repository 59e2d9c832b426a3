/*
 * Tests the symbology table: installing decoder slots, choosing the current symbology and its
 * verify parameters, running scans through the installed decoders, and electing one symbology from
 * the per-code decode counts. Every installed slot uses fake_main, which counts its calls under
 * the symbology that is current when it runs and reports fake_characters as its result, so each
 * test decides success by setting that count. SetUp zeroes the slot table and all counters and
 * sets a 100-element scan, so each test starts with no slots installed and must install its own
 * fakes after SetUp.
 */
#include "engine/linear/SymbologyTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/TraditionalMeasures.h"

namespace {

// Decode entries standing for a symbology's decoder: they report how many
// characters "decoded" and which codes were asked.
int fake_characters;
// Indexed by current_symbology at call time, so each entry shows which slot the scan code made
// current before calling its main.
int fake_calls[SYMBOLOGY_SLOTS];

// The argument is ignored; only the shape has to match the main hook that install_symbology
// accepts.
int fake_main(uint32_t *)
{
    ++fake_calls[current_symbology];
    // The count goes into the shared num_chars as well as the return value, so code that reads
    // either one sees the same decode length.
    num_chars = static_cast<uint16_t>(fake_characters);
    return fake_characters;
}

class SymbologyTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(1);
        currentSystemSetup = &op_settings1;
        trad_profile = nullptr;
        // install_symbology refuses a slot that is already taken, so without this reset the slots
        // from an earlier test would make InstallFake fail.
        std::memset(symbologies, 0, sizeof symbologies);
        std::memset(fake_calls, 0, sizeof fake_calls);
        std::memset(symbology_decode_counts, 0, sizeof symbology_decode_counts);
        fake_characters = 0;
        load_buf = deltarray + 1;
        // 100 is above every min_data_len in the parameter table (the largest is 61), so no code
        // is skipped for length unless a test lowers this.
        data_len = 100;
    }

    // Installs only a main hook, with every other hook null and every number zero; the ASSERT
    // inside a helper ends only the helper, not the calling test.
    static void InstallFake(SymbologyCode code) {
        ASSERT_EQ(install_symbology(code, fake_main, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                                    nullptr, nullptr),
                  1);
    }
};

TEST_F(SymbologyTableTest, NamesAreTheFixedTable) {
    EXPECT_STREQ(symbology_names[0], "NO DECODE");
    EXPECT_STREQ(symbology_names[5], "C39");
    EXPECT_STREQ(symbology_names[10], "PHRMA");
    EXPECT_STREQ(symbology_names[11], "MSIPLSY");
    EXPECT_STREQ(symbology_names[16], "uPDF");
    EXPECT_STREQ(symbology_names[17], "CCA");
    EXPECT_STREQ(symbology_names[18], "");
    // The size check pins the table's layout, so a change to the entry width or the number of
    // entries fails here.
    EXPECT_EQ(sizeof symbology_names, 230u);
}

// The refused second call had digits 7, so finding main and digits unchanged shows that a rejected
// install writes nothing into the slot.
TEST_F(SymbologyTableTest, ASlotIsInstalledOnceAndCodesAbove22AreRefused) {
    InstallFake(SYMBOLOGY_C93);
    EXPECT_EQ(install_symbology(SYMBOLOGY_C93, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 7, 0, 0,
                                0, nullptr, nullptr),
              0);
    EXPECT_EQ(symbologies[SYMBOLOGY_C93].main, fake_main);
    EXPECT_EQ(symbologies[SYMBOLOGY_C93].digits, 0);
    // Slots run from 0 to 22, so 23 is the first code that is refused.
    EXPECT_EQ(install_symbology(23, fake_main, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                                nullptr, nullptr),
              0);
}

TEST_F(SymbologyTableTest, EverySymbologyInstallsInOrderAndAFailureIsAnError) {
    ASSERT_EQ(install_all_symbologies(), 1);
    for (int code = 1; code <= 17; ++code) EXPECT_EQ(symbologies[code].installed, 1) << code;
    EXPECT_EQ(symbologies[SYMBOLOGY_UPCA].digits, 12);
    EXPECT_EQ(symbologies[SYMBOLOGY_EAN13].digits, 13);
    EXPECT_NE(symbologies[SYMBOLOGY_C39].main, nullptr);

    // A slot already taken makes its install fail: the line names it and the
    // result is an error, not success.
    std::memset(symbologies, 0, sizeof symbologies);
    // Taking the Code 39 slot first makes the bulk install hit an occupied slot partway through
    // its sequence.
    InstallFake(SYMBOLOGY_C39);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(install_all_symbologies(), 0);
    // The message uses the lower-case form of the symbology's name, not the upper-case name from
    // the table.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Trouble installing c39\n");
    // Installation stopped there: Code 128 comes after Code 39.
    EXPECT_EQ(symbologies[SYMBOLOGY_EAN8].installed, 1);
    // EAN-8 installed and Code 128 not shows that slots are filled in a fixed order and that the
    // first failure stops the rest.
    EXPECT_EQ(symbologies[SYMBOLOGY_C128].installed, 0);
}

// The values that set_symbology is expected to leave in bound_len, required_num_chars and
// min_data_len for one code.
struct ParamCase {
    SymbologyCode code;
    int16_t bound;
    int16_t chars;
    uint16_t minLength;
};

class SetSymbologyTest : public SymbologyTableTest, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(SetSymbologyTest, SetsTheVerifyParameters) {
    const ParamCase c = GetParam();
    // Sentinels of 99 prove that set_symbology writes the zero values too, rather than leaving the
    // old ones in place.
    bound_len = 99;
    required_num_chars = 99;
    ASSERT_EQ(set_symbology(c.code), 1);
    EXPECT_EQ(current_symbology, c.code);
    EXPECT_EQ(bound_len, c.bound);
    EXPECT_EQ(required_num_chars, c.chars);
    EXPECT_EQ(min_data_len, c.minLength);
}

// Only codes 1 to 4 get a nonzero bound and character count, and for them min_data_len is the
// bound plus 2, e.g. 59 + 2 = 61 for code 1 and 33 + 2 = 35 for code 2.
INSTANTIATE_TEST_SUITE_P(Codes, SetSymbologyTest,
                         ::testing::Values(ParamCase{1, 59, 12, 61}, ParamCase{2, 33, 6, 35}, ParamCase{3, 43, 8, 45},
                                           ParamCase{4, 59, 13, 61}, ParamCase{5, 0, 0, 21}, ParamCase{6, 0, 0, 25},
                                           ParamCase{7, 0, 0, 9}, ParamCase{8, 0, 0, 25}, ParamCase{9, 0, 0, 31},
                                           ParamCase{10, 0, 0, 7}, ParamCase{11, 0, 0, 21}, ParamCase{12, 0, 0, 21},
                                           ParamCase{13, 0, 0, 42}, ParamCase{14, 0, 0, 21}),
                         [](const ::testing::TestParamInfo<ParamCase> &info) {
                             // Names each instance Code1 to Code14 after its code.
                             return "Code" + std::to_string(info.param.code);
                         });

TEST_F(SymbologyTableTest, CodesOutside1To14AreRefused) {
    current_symbology = SYMBOLOGY_C39;
    EXPECT_EQ(set_symbology(0), 0);
    EXPECT_EQ(set_symbology(15), 0);
    EXPECT_EQ(set_symbology(22), 0);
    // A refused code leaves the previous current symbology in place.
    EXPECT_EQ(current_symbology, SYMBOLOGY_C39);
}

// only_decode_this_symbology picks the search: -1 tries every code but EAN-13, 0 tries every code,
// and a positive value tries only that code.
TEST_F(SymbologyTableTest, DoScanTriesTheCodesInOrderAndCountsTheFirstThatDecodes) {
    for (SymbologyCode code = 1; code <= 11; ++code) InstallFake(code);
    fake_characters = 0;
    only_decode_this_symbology = -1;
    EXPECT_EQ(do_scan(), 0);
    // Code 4 (EAN-13) is the one code that -1 skips; a scan where nothing decodes leaves
    // symbology_decoded at 0.
    for (SymbologyCode code = 1; code <= 11; ++code) EXPECT_EQ(fake_calls[code], code == 4 ? 0 : 1) << code;
    EXPECT_EQ(symbology_decoded, 0);

    // With 0 every code is tried, EAN-13 after EAN-8.
    std::memset(fake_calls, 0, sizeof fake_calls);
    only_decode_this_symbology = 0;
    EXPECT_EQ(do_scan(), 0);
    EXPECT_EQ(fake_calls[4], 1);

    // A positive code: that code only.
    std::memset(fake_calls, 0, sizeof fake_calls);
    only_decode_this_symbology = SYMBOLOGY_C93;
    fake_characters = 4;
    EXPECT_EQ(do_scan(), 1);
    for (SymbologyCode code = 1; code <= 11; ++code) EXPECT_EQ(fake_calls[code], code == 9 ? 1 : 0) << code;
    EXPECT_EQ(symbology_decoded, SYMBOLOGY_C93);
    // A successful decode records the code and adds one to that code's decode count.
    EXPECT_EQ(symbology_decode_counts[SYMBOLOGY_C93], 1);
}

// The same UPC-A decoder is credited as EAN-13 when it returns 13, 15 or 18 characters, and as
// UPC-A for 12, 14 or 17; each half of the six cases adds three to its own count.
TEST_F(SymbologyTableTest, UpcADecodesOfThirteenFifteenOrEighteenCountAsEan13) {
    InstallFake(SYMBOLOGY_UPCA);
    only_decode_this_symbology = -1;
    const struct {
        int characters;
        SymbologyCode recorded;
    } cases[] = {{12, 1}, {13, 4}, {14, 1}, {15, 4}, {17, 1}, {18, 4}};
    for (const auto &c : cases) {
        fake_characters = c.characters;
        ASSERT_EQ(do_scan(), 1);
        EXPECT_EQ(symbology_decoded, c.recorded) << c.characters;
    }
    EXPECT_EQ(symbology_decode_counts[SYMBOLOGY_UPCA], 3);
    EXPECT_EQ(symbology_decode_counts[SYMBOLOGY_EAN13], 3);
}

TEST_F(SymbologyTableTest, AScanShorterThanTheCodesMinimumIsNotTried) {
    InstallFake(SYMBOLOGY_C39);
    only_decode_this_symbology = SYMBOLOGY_C39;
    fake_characters = 3;
    // Code 39's minimum is 21 elements, so 21 is tried and 20 is skipped without calling its
    // decoder, which leaves the call count at 1.
    data_len = 21;
    EXPECT_EQ(do_scan(), 1);
    data_len = 20;
    EXPECT_EQ(do_scan(), 0);
    EXPECT_EQ(fake_calls[SYMBOLOGY_C39], 1);
}

// do_rss_scan(0) tries the DataBar codes 12 to 14 in order until one decodes, while a nonzero
// argument tries only that code.
TEST_F(SymbologyTableTest, DataBarScansTryTheFamilyInOrder) {
    for (SymbologyCode code = 12; code <= 14; ++code) InstallFake(code);
    fake_characters = 0;
    EXPECT_EQ(do_rss_scan(0), 0);
    EXPECT_EQ(fake_calls[12] + fake_calls[13] + fake_calls[14], 3);

    std::memset(fake_calls, 0, sizeof fake_calls);
    fake_characters = 16;
    EXPECT_EQ(do_rss_scan(13), 16);
    EXPECT_EQ(fake_calls[12], 0);
    EXPECT_EQ(fake_calls[13], 1);
    EXPECT_EQ(symbology_decoded, SYMBOLOGY_RSSL);

    std::memset(fake_calls, 0, sizeof fake_calls);
    // With 0 and a decoder that succeeds, the search stops at code 12, so code 13 is never called.
    EXPECT_EQ(do_rss_scan(0), 16);
    EXPECT_EQ(fake_calls[12], 1);
    EXPECT_EQ(fake_calls[13], 0);
    EXPECT_EQ(symbology_decode_counts[SYMBOLOGY_RSS14], 1);

    data_len = 41;
    std::memset(fake_calls, 0, sizeof fake_calls);
    // 41 is one below the 42-element minimum that set_symbology gives code 13.
    EXPECT_EQ(do_rss_scan(13), 0);  // Limited needs 42 elements
    EXPECT_EQ(fake_calls[13], 0);
}

// Decode counts for codes 0 to 11 and the symbology the election should pick from them.
struct ElectionCase {
    const char *name;
    int counts[12];
    SymbologyCode elected;
};

class ElectionTest : public SymbologyTableTest, public ::testing::WithParamInterface<ElectionCase> {};

TEST_P(ElectionTest, ElectsTheMostDecodedCode) {
    const ElectionCase &c = GetParam();
    for (int code = 0; code < 12; ++code) symbology_decode_counts[code] = c.counts[code];
    // UPC-A is preset so that a result of none or a different code proves the election overwrote
    // it.
    symbology_decoded = SYMBOLOGY_UPCA;
    symbology_election();
    EXPECT_EQ(symbology_decoded, c.elected);
}

// Ties follow a fixed preference, not code order: Code 39 beats UPC-A, Code 128 beats Code 39, and
// Codabar beats Code 93 and MSI; with no counts the result is none.
INSTANTIATE_TEST_SUITE_P(
    Counts, ElectionTest,
    ::testing::Values(ElectionCase{"UpcaAndCode39Tie", {0, 3, 0, 0, 0, 3}, SYMBOLOGY_C39},
                      ElectionCase{"Code39AndCode128Tie", {0, 0, 0, 0, 0, 2, 2}, SYMBOLOGY_C128},
                      ElectionCase{"CodabarCode93MsiTie", {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 2}, SYMBOLOGY_CBAR},
                      ElectionCase{"NothingDecoded", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, SYMBOLOGY_NONE},
                      ElectionCase{"MostWins", {0, 1, 0, 0, 4, 0, 3}, SYMBOLOGY_EAN13}),
    [](const ::testing::TestParamInfo<ElectionCase> &info) { return std::string(info.param.name); });

// A DataBar result stays as it is even when the linear counts favour another code.
TEST_F(SymbologyTableTest, ADataBarOrStackedCodeKeepsItsElection) {
    symbology_decode_counts[SYMBOLOGY_C39] = 5;
    symbology_decoded = SYMBOLOGY_RSS14;
    symbology_election();
    EXPECT_EQ(symbology_decoded, SYMBOLOGY_RSS14);
}

// Counts 1 through 22 are cleared while count 0 is kept; the direction is reset to 0, known_direct
// to 2 and decodability_loc to -1.
TEST_F(SymbologyTableTest, ANewSymbolClearsTheCountsAndTheDirection) {
    symbology_decode_counts[0] = 7;
    symbology_decode_counts[5] = 3;
    symbology_decode_counts[22] = 1;
    direct = 1;
    known_direct = 0;
    decodability_loc = 4;
    decode_init_new_symbol();
    EXPECT_EQ(symbology_decode_counts[0], 7);
    EXPECT_EQ(symbology_decode_counts[5], 0);
    EXPECT_EQ(symbology_decode_counts[22], 0);
    EXPECT_EQ(direct, 0);
    EXPECT_EQ(known_direct, 2);
    EXPECT_EQ(decodability_loc, -1);
}

int new_symbol_calls;
// Passed as install_symbology's new-symbol hook; it returns its argument unchanged and only counts
// the calls.
int count_new_symbol(int x)
{
    ++new_symbol_calls;
    return x;
}

TEST_F(SymbologyTableTest, TheCurrentCodesNewSymbolHookRuns) {
    ASSERT_EQ(install_symbology(SYMBOLOGY_C128, fake_main, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                0, 0, count_new_symbol, nullptr),
              1);
    current_symbology = SYMBOLOGY_C128;
    new_symbol_calls = 0;
    // Only the current symbology's hook runs; the Code 39 slot was zeroed in SetUp and has no
    // hook, so the second call adds nothing.
    init_decode_new_symbol();
    EXPECT_EQ(new_symbol_calls, 1);
    current_symbology = SYMBOLOGY_C39;
    init_decode_new_symbol();
    EXPECT_EQ(new_symbol_calls, 1);
}

}  // namespace
