#include "QuilmarkCore/MemoryBank.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MemoryBankTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(AllocMemoryBank(), 1); }
    void TearDown() override { CleanUpMemoryBank(); }

    static unsigned char *global(uint32_t n)
    {
        return static_cast<unsigned char *>(AllocFromMemoryBank(n, GLOBAL_MEMORY_POOL));
    }
    static unsigned char *process(uint32_t n)
    {
        return static_cast<unsigned char *>(AllocFromMemoryBank(n, PROCESS_MEMORY_POOL));
    }
};

TEST_F(MemoryBankTest, StartsEmptyWithSamplesPerScanSet)
{
    EXPECT_EQ(samplesPerScan, 11000);
    ASSERT_NE(memManager, nullptr);
    EXPECT_EQ(memManager->allocation_count, 0);
    EXPECT_EQ(memManager->allocated_bytes, 0);
    EXPECT_TRUE(memManager->global_blocks.empty());
    EXPECT_TRUE(memManager->process_blocks.empty());
}

TEST_F(MemoryBankTest, SizesRoundUpToFourBytesInOneBlock)
{
    unsigned char *a = global(5);
    unsigned char *b = global(5);
    unsigned char *c = global(4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(c - b, 8);
    ASSERT_EQ(memManager->global_blocks.size(), 1u);
    const MemoryBlock *block = memManager->global_blocks[0];
    EXPECT_EQ(a, block->memory);
    EXPECT_EQ(block->free_bytes, MEMORY_BLOCK_SIZE - 20);
    EXPECT_EQ(memManager->allocation_count, 3);
    EXPECT_EQ(memManager->allocated_bytes, 14);  // requested, not rounded
}

TEST_F(MemoryBankTest, UnservableRequestsReturnNullWithoutAddingABlock)
{
    const struct {
        uint32_t size;
        int pool;
    } cases[] = {
        {0, GLOBAL_MEMORY_POOL},
        {MEMORY_BLOCK_SIZE + 1, GLOBAL_MEMORY_POOL},
        {0xFFFFFFFFu, GLOBAL_MEMORY_POOL},
        {0, PROCESS_MEMORY_POOL},
        {MEMORY_BLOCK_SIZE + 1, PROCESS_MEMORY_POOL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " pool " << c.pool);
        EXPECT_EQ(AllocFromMemoryBank(c.size, c.pool), nullptr);
        EXPECT_TRUE(memManager->global_blocks.empty());
        EXPECT_TRUE(memManager->process_blocks.empty());
        EXPECT_EQ(memManager->allocation_count, 0);
        EXPECT_EQ(memManager->process_allocation_count, 0);
    }
}

TEST_F(MemoryBankTest, WholeBlockRequestGetsANewBlock)
{
    unsigned char *small = global(8);
    unsigned char *whole = global(MEMORY_BLOCK_SIZE);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(whole, nullptr);
    ASSERT_EQ(memManager->global_blocks.size(), 2u);
    EXPECT_EQ(whole, memManager->global_blocks[1]->memory);
    EXPECT_EQ(memManager->global_blocks[1]->free_bytes, 0u);
}

TEST_F(MemoryBankTest, FirstFitServesSmallRequestsFromEarlierBlocks)
{
    unsigned char *a = global(80000);  // block 0: 520 bytes left
    unsigned char *b = global(1000);   // does not fit: block 1
    unsigned char *c = global(500);    // fits block 0 again
    unsigned char *d = global(100);    // block 0 has 20 left: block 1
    ASSERT_EQ(memManager->global_blocks.size(), 2u);
    MemoryBlock *first = memManager->global_blocks[0];
    MemoryBlock *second = memManager->global_blocks[1];
    EXPECT_EQ(a, first->memory);
    EXPECT_EQ(b, second->memory);
    EXPECT_EQ(c, first->memory + 80000);
    EXPECT_EQ(d, second->memory + 1000);
    EXPECT_EQ(first->free_bytes, 20u);
}

TEST_F(MemoryBankTest, ProcessResetReusesBlocksAndLeavesGlobalPoolAlone)
{
    unsigned char *g = global(16);
    for (int i = 0; i < 16; ++i)
        g[i] = static_cast<unsigned char>(i + 1);

    unsigned char *p1 = process(60000);
    unsigned char *p2 = process(60000);  // second process block
    ASSERT_NE(p1, nullptr);
    ASSERT_NE(p2, nullptr);
    ASSERT_EQ(memManager->process_blocks.size(), 2u);
    EXPECT_EQ(memManager->process_allocation_count, 2);
    EXPECT_EQ(memManager->process_allocated_bytes, 120000);
    EXPECT_EQ(memManager->allocation_count, 3);

    ResetProcessMemory();
    EXPECT_EQ(memManager->process_allocation_count, 0);
    EXPECT_EQ(memManager->process_allocated_bytes, 0);
    EXPECT_EQ(memManager->allocation_count, 3);  // counts since creation stay
    ASSERT_EQ(memManager->process_blocks.size(), 2u);
    for (const MemoryBlock *block : memManager->process_blocks)
        EXPECT_EQ(block->free_bytes, block->size);

    EXPECT_EQ(process(4), p1);
    EXPECT_EQ(memManager->process_blocks.size(), 2u);
    ASSERT_EQ(memManager->global_blocks.size(), 1u);
    EXPECT_EQ(global(4), g + 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(g[i], i + 1);
}

// Three blocks as the stored scan lines leave them (7 lines of 11,000 bytes,
// 3,520 bytes free at each end), then planes of 1,280-byte rows: a block holds
// 62 such rows (79,360 bytes), so a plane's rows go 62 to a block into new
// blocks and never two to a scan line's end; the ends still serve smaller
// requests, and a plane small enough for an end goes there whole.
TEST_F(MemoryBankTest, APlanesRowsStayTogetherAndSmallEndsServeSmallerRequests)
{
    for (int i = 0; i < 21; ++i)
        ASSERT_NE(global(11000), nullptr);
    ASSERT_EQ(memManager->global_blocks.size(), 3u);

    unsigned char *plane[100] = {};
    ASSERT_EQ(AllocRowsFromMemoryBank(plane, 100, 1280, GLOBAL_MEMORY_POOL), 1);
    ASSERT_EQ(memManager->global_blocks.size(), 5u);
    const std::vector<MemoryBlock *> &blocks = memManager->global_blocks;
    for (int i = 0; i < 100; ++i) {
        unsigned char *expected = i < 62 ? blocks[3]->memory + 1280 * i : blocks[4]->memory + 1280 * (i - 62);
        EXPECT_EQ(plane[i], expected) << "row " << i;
    }
    EXPECT_EQ(blocks[3]->free_bytes, 1160u);            // 80,520 - 62 x 1,280
    EXPECT_EQ(blocks[4]->free_bytes, 80520u - 38 * 1280);

    unsigned char *small = global(3000);
    EXPECT_EQ(small, blocks[0]->memory + 77000);     // first fit, as before

    // Two rows (2,560 bytes) fit the second block's end, not the first's (520 left).
    unsigned char *twoRows[2] = {};
    ASSERT_EQ(AllocRowsFromMemoryBank(twoRows, 2, 1280, GLOBAL_MEMORY_POOL), 1);
    EXPECT_EQ(twoRows[0], blocks[1]->memory + 77000);
    EXPECT_EQ(twoRows[1], blocks[1]->memory + 78280);
    EXPECT_EQ(memManager->global_blocks.size(), 5u);

    // Every row counts as an allocation of its own, at its requested size.
    EXPECT_EQ(memManager->allocation_count, 21 + 100 + 1 + 2);
    EXPECT_EQ(memManager->allocated_bytes, 21 * 11000 + 100 * 1280 + 3000 + 2 * 1280);
    EXPECT_EQ(memManager->process_allocation_count, 0);
}

// Rows of 1,001 bytes take 1,004 each, 80 to a block (80,320 bytes); process
// rows are counted as process allocations and come back after a reset.
TEST_F(MemoryBankTest, ProcessPlaneRowsAreRoundedCountedAndReused)
{
    unsigned char *first = process(80000);  // 520 bytes left
    ASSERT_NE(first, nullptr);
    unsigned char *rows[81] = {};
    ASSERT_EQ(AllocRowsFromMemoryBank(rows, 81, 1001, PROCESS_MEMORY_POOL), 1);
    ASSERT_EQ(memManager->process_blocks.size(), 3u);
    const std::vector<MemoryBlock *> &blocks = memManager->process_blocks;
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ(rows[i], blocks[1]->memory + 1004 * i) << "row " << i;
    // The last row alone: 200 bytes are left in the second block, 520 in the first.
    EXPECT_EQ(rows[80], blocks[2]->memory);
    EXPECT_EQ(memManager->process_allocation_count, 82);
    EXPECT_EQ(memManager->process_allocated_bytes, 80000 + 81 * 1001);
    EXPECT_TRUE(memManager->global_blocks.empty());

    ResetProcessMemory();
    unsigned char *again[81] = {};
    ASSERT_EQ(AllocRowsFromMemoryBank(again, 81, 1001, PROCESS_MEMORY_POOL), 1);
    EXPECT_EQ(again[0], blocks[0]->memory);  // an emptied block holds 80 rows
    EXPECT_EQ(again[79], blocks[0]->memory + 1004 * 79);
    EXPECT_EQ(again[80], blocks[1]->memory);
    EXPECT_EQ(memManager->process_blocks.size(), 3u);
}

TEST_F(MemoryBankTest, PlaneRowsNoBlockCanServeFailWithoutAddingABlock)
{
    unsigned char *rows[2] = {};
    EXPECT_EQ(AllocRowsFromMemoryBank(rows, 2, 0, GLOBAL_MEMORY_POOL), 0);
    EXPECT_EQ(AllocRowsFromMemoryBank(rows, 2, MEMORY_BLOCK_SIZE + 1, GLOBAL_MEMORY_POOL), 0);
    EXPECT_EQ(AllocRowsFromMemoryBank(rows, -1, 16, GLOBAL_MEMORY_POOL), 0);
    EXPECT_TRUE(memManager->global_blocks.empty());
    EXPECT_EQ(memManager->allocation_count, 0);
    // A row of a whole block fits a block only once.
    ASSERT_EQ(AllocRowsFromMemoryBank(rows, 2, MEMORY_BLOCK_SIZE, GLOBAL_MEMORY_POOL), 1);
    EXPECT_EQ(memManager->global_blocks.size(), 2u);
    EXPECT_EQ(rows[1], memManager->global_blocks[1]->memory);
    CleanUpMemoryBank();
    EXPECT_EQ(AllocRowsFromMemoryBank(rows, 2, 16, GLOBAL_MEMORY_POOL), 0);
    ASSERT_EQ(AllocMemoryBank(), 1);
}

// 900 whole blocks take more than one of the bank's system mappings (64 MiB):
// every block must arrive zero-filled, be writable from its first byte to its
// last, and keep what was written apart from its neighbours, also after the
// bank has been torn down and made again.
TEST_F(MemoryBankTest, WholeBlocksAcrossMappingsAreZeroFilledWritableAndApart)
{
    constexpr int kBlocks = 900;
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            CleanUpMemoryBank();
            ASSERT_EQ(AllocMemoryBank(), 1);
        }
        std::vector<unsigned char *> blocks;
        for (int i = 0; i < kBlocks; ++i) {
            unsigned char *b = global(MEMORY_BLOCK_SIZE);
            ASSERT_NE(b, nullptr) << "block " << i;
            ASSERT_EQ(b[0], 0) << "block " << i;
            ASSERT_EQ(b[MEMORY_BLOCK_SIZE / 2], 0) << "block " << i;
            ASSERT_EQ(b[MEMORY_BLOCK_SIZE - 1], 0) << "block " << i;
            b[0] = static_cast<unsigned char>(i);
            b[MEMORY_BLOCK_SIZE - 1] = static_cast<unsigned char>(i + 1);
            blocks.push_back(b);
        }
        for (int i = 0; i < kBlocks; ++i) {
            EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i)) << "block " << i;
            EXPECT_EQ(blocks[i][MEMORY_BLOCK_SIZE - 1], static_cast<unsigned char>(i + 1)) << "block " << i;
        }
        EXPECT_EQ(memManager->global_blocks.size(), size_t(kBlocks));
    }
}

TEST(MemoryBankLifecycle, NoBankServesNothingAndCleanUpClearsTheManager)
{
    EXPECT_EQ(AllocFromMemoryBank(16, GLOBAL_MEMORY_POOL), nullptr);
    ResetProcessMemory();
    ASSERT_EQ(AllocMemoryBank(), 1);
    EXPECT_NE(AllocFromMemoryBank(16, PROCESS_MEMORY_POOL), nullptr);
    CleanUpMemoryBank();
    EXPECT_EQ(memManager, nullptr);
    EXPECT_EQ(AllocFromMemoryBank(16, GLOBAL_MEMORY_POOL), nullptr);
}

TEST(MemoryBlockTest, FailedRegionServesNothing)
{
    MemoryBlock block(0);
    EXPECT_EQ(block.size, 0u);
    EXPECT_EQ(block.free_bytes, 0u);
    EXPECT_EQ(block.AllocateFromBlock(4), nullptr);
}

}  // namespace
