#include "QuilmarkCore/MemoryBank.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

MemoryManager *memManager = nullptr;
int32_t samplesPerScan = 0;

namespace {

// Blocks are cut, in creation order, from large anonymous mappings of the
// system: their pages arrive zero-filled and cost nothing until written, so
// the planes and scan lines the start-up reserves take memory only where a
// verification uses them. A mapping goes back to the system in one call once
// every block cut from it is released: a call per block would cost more than
// the whole start-up.
constexpr size_t kRegionBytes = size_t(64) << 20;
constexpr size_t kCutAlignment = 64;
constexpr int kMaxRegions = 64;

struct Region {
    unsigned char *base;
    size_t bytes;
    size_t cut;
    size_t liveBlocks;
};

Region regions[kMaxRegions];

uint32_t rounded_to_four(uint32_t n)
{
    return (n + 3u) & ~3u;
}

// A mapping on large-page boundaries, offered to the system for large pages:
// the planes and scan lines a verification writes then arrive in a few faults
// of 2 MiB instead of a fault per 4 kB page (those faults were about a third
// of the time of a whole qmverify run on a blank frame). Where the system
// keeps to small pages the advice changes nothing; the pages are zero-filled
// either way.
constexpr size_t kLargePage = size_t(2) << 20;

unsigned char *map_large_pages(size_t bytes)
{
    void *mapped = mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kLargePage - 1) & ~uintptr_t(kLargePage - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const uintptr_t end = start + bytes + kLargePage;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void *>(aligned + bytes), end - (aligned + bytes));
    unsigned char *base = reinterpret_cast<unsigned char *>(aligned);
    madvise(base, bytes, MADV_HUGEPAGE);
    return base;
}

size_t aligned_cut(size_t bytes)
{
    return (bytes + kCutAlignment - 1) & ~(kCutAlignment - 1);
}

unsigned char *cut_block(size_t bytes)
{
    const size_t need = aligned_cut(bytes);
    Region *empty = nullptr;
    for (Region &r : regions) {
        if (r.base == nullptr) {
            if (empty == nullptr)
                empty = &r;
        } else if (r.bytes - r.cut >= need) {
            unsigned char *block = r.base + r.cut;
            r.cut += need;
            ++r.liveBlocks;
            return block;
        }
    }
    if (empty == nullptr)
        return nullptr;
    const size_t wanted = need > kRegionBytes ? need : kRegionBytes;
    const size_t bytesOfRegion = (wanted + kLargePage - 1) & ~(kLargePage - 1);
    unsigned char *base = map_large_pages(bytesOfRegion);
    if (base == nullptr)
        return nullptr;
    *empty = Region{base, bytesOfRegion, need, 1};
    return empty->base;
}

void release_block(unsigned char *block)
{
    for (Region &r : regions) {
        if (r.base == nullptr || block < r.base || block >= r.base + r.bytes)
            continue;
        if (--r.liveBlocks == 0) {
            munmap(r.base, r.bytes);
            r = Region{};
        }
        return;
    }
}

}  // namespace

MemoryBlock::MemoryBlock(uint32_t size)
    : free_bytes(0), size(0), next_free(nullptr), memory(nullptr)
{
    if (size == 0)
        return;
    unsigned char *region = cut_block(size);
    if (region == nullptr)
        return;
    memory = next_free = region;
    free_bytes = this->size = size;
}

MemoryBlock::~MemoryBlock()
{
    if (memory != nullptr)
        release_block(memory);
}

unsigned char *MemoryBlock::AllocateFromBlock(uint32_t n)
{
    if (n > free_bytes)
        return nullptr;
    const uint32_t rounded = rounded_to_four(n);
    if (rounded == 0 || rounded > free_bytes)
        return nullptr;
    unsigned char *result = next_free;
    next_free += rounded;
    free_bytes -= rounded;
    return result;
}

void MemoryBlock::MarkBlockAsUnused()
{
    free_bytes = size;
    next_free = memory;
}

MemoryManager::MemoryManager()
    : allocation_count(0), allocated_bytes(0), process_allocation_count(0),
      process_allocated_bytes(0)
{
}

MemoryManager::~MemoryManager()
{
    for (MemoryBlock *block : global_blocks)
        delete block;
    for (MemoryBlock *block : process_blocks)
        delete block;
}

// First fit: the first block of the pool with room bytes free, else a new
// block appended to the pool (one that got no region serves nothing).
MemoryBlock *MemoryManager::BlockWithRoom(int pool, uint32_t room)
{
    std::vector<MemoryBlock *> &blocks =
        pool == PROCESS_MEMORY_POOL ? process_blocks : global_blocks;
    for (MemoryBlock *block : blocks) {
        if (block->free_bytes >= room)
            return block;
    }
    MemoryBlock *block = new (std::nothrow) MemoryBlock(MEMORY_BLOCK_SIZE);
    if (block != nullptr)
        blocks.push_back(block);
    return block;
}

unsigned char *MemoryManager::TakeFromBlock(MemoryBlock *block, uint32_t n)
{
    unsigned char *result = block != nullptr ? block->AllocateFromBlock(n) : nullptr;
    if (result != nullptr) {
        ++allocation_count;
        allocated_bytes += static_cast<int32_t>(n);
    }
    return result;
}

unsigned char *MemoryManager::AllocateMemory(int pool, uint32_t n)
{
    // A request no block could ever serve must not add a block: the pool
    // would grow by a useless block on every such call.
    if (n == 0 || n > MEMORY_BLOCK_SIZE)
        return nullptr;
    return TakeFromBlock(BlockWithRoom(pool, rounded_to_four(n)), n);
}

int MemoryManager::AllocateRows(int pool, unsigned char **rows, uint32_t count, uint32_t rowLength)
{
    if (rowLength == 0 || rowLength > MEMORY_BLOCK_SIZE)
        return 0;
    const uint32_t rowBytes = rounded_to_four(rowLength);
    const uint32_t rowsPerBlock = MEMORY_BLOCK_SIZE / rowBytes;
    uint32_t done = 0;
    while (done < count) {
        const uint32_t together = count - done < rowsPerBlock ? count - done : rowsPerBlock;
        MemoryBlock *block = BlockWithRoom(pool, together * rowBytes);
        for (uint32_t k = 0; k < together; ++k, ++done) {
            rows[done] = TakeFromBlock(block, rowLength);
            if (rows[done] == nullptr)
                return 0;
            if (pool == PROCESS_MEMORY_POOL)
                CountProcessAllocation(rowLength);
        }
    }
    return 1;
}

void MemoryManager::CountProcessAllocation(uint32_t n)
{
    ++process_allocation_count;
    process_allocated_bytes += static_cast<int32_t>(n);
}

unsigned char *MemoryManager::AllocateProcessMemory(uint32_t n)
{
    unsigned char *result = AllocateMemory(PROCESS_MEMORY_POOL, n);
    if (result != nullptr)
        CountProcessAllocation(n);
    return result;
}

unsigned char *MemoryManager::AllocateGlobalMemory(uint32_t n)
{
    return AllocateMemory(GLOBAL_MEMORY_POOL, n);
}

void MemoryManager::ResetProcessMemory()
{
    process_allocation_count = 0;
    process_allocated_bytes = 0;
    for (MemoryBlock *block : process_blocks)
        block->MarkBlockAsUnused();
}

int AllocMemoryBank()
{
    samplesPerScan = 11000;
    memManager = new (std::nothrow) MemoryManager();
    return memManager != nullptr ? 1 : 0;
}

void *AllocFromMemoryBank(uint32_t size, int pool)
{
    if (memManager == nullptr)
        return nullptr;
    if (pool == PROCESS_MEMORY_POOL)
        return memManager->AllocateProcessMemory(size);
    return memManager->AllocateGlobalMemory(size);
}

int AllocRowsFromMemoryBank(unsigned char **rows, int n, uint32_t rowLength, int pool)
{
    if (memManager == nullptr || n < 0)
        return 0;
    return memManager->AllocateRows(pool == PROCESS_MEMORY_POOL ? PROCESS_MEMORY_POOL : GLOBAL_MEMORY_POOL,
                                    rows, static_cast<uint32_t>(n), rowLength);
}

void ResetProcessMemory()
{
    if (memManager != nullptr)
        memManager->ResetProcessMemory();
}

void CleanUpMemoryBank()
{
    if (memManager == nullptr)
        return;
    delete memManager;
    memManager = nullptr;
}
