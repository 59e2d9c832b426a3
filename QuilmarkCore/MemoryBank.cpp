#include "QuilmarkCore/MemoryBank.h"

#include <cstdlib>
#include <new>

MemoryManager *memManager = nullptr;
int32_t samplesPerScan = 0;

MemoryBlock::MemoryBlock(uint32_t size)
    : free_bytes(0), size(0), next_free(nullptr), memory(nullptr)
{
    unsigned char *region = static_cast<unsigned char *>(std::malloc(size));
    if (region == nullptr)
        return;
    memory = next_free = region;
    free_bytes = this->size = size;
}

MemoryBlock::~MemoryBlock()
{
    if (memory != nullptr)
        std::free(memory);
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
