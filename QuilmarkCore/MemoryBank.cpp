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
    const uint32_t rounded = (n + 3u) & ~3u;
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

unsigned char *MemoryManager::AllocateMemory(int pool, uint32_t n)
{
    // A request no block could ever serve must not add a block: the pool
    // would grow by a useless block on every such call.
    if (n == 0 || n > MEMORY_BLOCK_SIZE)
        return nullptr;

    std::vector<MemoryBlock *> &blocks =
        pool == PROCESS_MEMORY_POOL ? process_blocks : global_blocks;

    unsigned char *result = nullptr;
    for (MemoryBlock *block : blocks) {
        result = block->AllocateFromBlock(n);
        if (result != nullptr)
            break;
    }
    if (result == nullptr) {
        MemoryBlock *block = new (std::nothrow) MemoryBlock(MEMORY_BLOCK_SIZE);
        if (block == nullptr)
            return nullptr;
        blocks.push_back(block);
        result = block->AllocateFromBlock(n);
    }
    if (result != nullptr) {
        ++allocation_count;
        allocated_bytes += static_cast<int32_t>(n);
    }
    return result;
}

unsigned char *MemoryManager::AllocateProcessMemory(uint32_t n)
{
    unsigned char *result = AllocateMemory(PROCESS_MEMORY_POOL, n);
    if (result != nullptr) {
        ++process_allocation_count;
        process_allocated_bytes += static_cast<int32_t>(n);
    }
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
