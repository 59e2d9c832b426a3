/*
 * Checks that Quilmark_Init fills a Quilmark record and that FreeQuilmark releases what Init took.
 * Init must leave a zeroed board and two separate accumulators, with current_accum on the primary
 * one. It must also point the settings slots at the four op_settings blocks and leave the file
 * names as the caller set them. Each test calls Init before reading the record and Free at its
 * end.
 */
#include "QuilmarkCore/Quilmark.h"

#include <cstring>

#include <gtest/gtest.h>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/linear/Accumulator.h"

namespace {

// Every profile slot must exist, but only slot 0 is checked for buffers. The worst profile starts
// with a quiet zone of 10000 and an element index of -1.
void expect_accumulator_ready(const ANSI_Accum *accum)
{
    ASSERT_NE(accum, nullptr);
    for (int slot = 0; slot < ANSI_PROFILE_SLOTS; ++slot)
        ASSERT_NE(accum->profiles[slot], nullptr) << "slot " << slot;
    // The current slot has its buffers; the others get theirs as scans take
    // them (the accumulator's own tests walk every slot).
    const ANSI_Profile *p = accum->profiles[0];
    ASSERT_NE(p->plot, nullptr);
    ASSERT_NE(p->perfect_els, nullptr);
    ASSERT_NE(p->tolerance_els, nullptr);
    ASSERT_NE(p->traditional_element_info, nullptr);
    EXPECT_NE(accum->spare_profile.plot, nullptr);
    EXPECT_EQ(accum->current_index, 0);
    EXPECT_EQ(accum->current_profile, accum->profiles[0]);
    EXPECT_EQ(accum->worst_profile.qz_size, 10000);
    EXPECT_EQ(accum->worst_profile.mod_element, -1);
}

TEST(QuilmarkInit, SetsUpTheRecordAndFreeReleasesIt)
{
    Quilmark q;
    // Zeroing first makes every file name empty, so the later empty-string checks show that Init
    // writes none of them.
    std::memset(&q, 0, sizeof q);
    ASSERT_EQ(Quilmark_Init(&q), 1);

    ASSERT_NE(q.board, nullptr);
    // Comparing against a value-initialized board checks that every byte Init leaves in the board
    // is zero.
    const Qmboard zero_board{};
    EXPECT_EQ(std::memcmp(q.board, &zero_board, sizeof zero_board), 0);
    expect_accumulator_ready(q.primary_accum);
    expect_accumulator_ready(q.component_accum);
    EXPECT_NE(q.primary_accum, q.component_accum);
    EXPECT_EQ(q.current_accum, q.primary_accum);
    EXPECT_EQ(q.settings[0], &op_settings1);
    EXPECT_EQ(q.settings[1], &op_settings2);
    EXPECT_EQ(q.settings[2], &op_settings3);
    EXPECT_EQ(q.settings[3], &op_settings4);
    // The file names are the start-up's to fill; scanners 3 and 4 stay empty.
    EXPECT_STREQ(q.cal_file_3, "");
    EXPECT_STREQ(q.setup_file_3, "");
    EXPECT_STREQ(q.cal_file_4, "");
    EXPECT_STREQ(q.setup_file_4, "");

    // Everything Quilmark_Init obtained is released here; the leak checker
    // reports anything left behind.
    FreeQuilmark(&q);
}

TEST(QuilmarkInit, GlobalRecordKeepsTheFileNamesItIsGiven)
{
    // The global qm record gets its names before Init, as a start-up would, and Init must keep
    // them.
    std::strcpy(qm.setup_file_1, "qmset.txt");
    std::strcpy(qm.cal_file_1, "qmcal.txt");
    std::strcpy(qm.setup_file_2, "qmset2.txt");
    std::strcpy(qm.cal_file_2, "qmcal2.txt");
    ASSERT_EQ(Quilmark_Init(&qm), 1);
    EXPECT_STREQ(qm.setup_file_1, "qmset.txt");
    EXPECT_STREQ(qm.cal_file_1, "qmcal.txt");
    EXPECT_STREQ(qm.setup_file_2, "qmset2.txt");
    EXPECT_STREQ(qm.cal_file_2, "qmcal2.txt");
    EXPECT_STREQ(qm.setup_file_3, "");
    EXPECT_EQ(qm.current_accum, qm.primary_accum);
    EXPECT_EQ(qm.settings[0], &op_settings1);
    FreeQuilmark(&qm);
}

}  // namespace
