#pragma once

#include <cstdint>
#include <vector>

// Working memory of the engine. Nothing is handed back to the system while the
// engine runs: buffers come out of fixed-size blocks by a pointer bump, the
// per-verification pool is emptied in one pass and its blocks are reused, and
// everything is released only at tear-down.

// Size of every block the manager adds; also the largest request it serves.
constexpr uint32_t MEMORY_BLOCK_SIZE = 80520;

// Pool argument of AllocFromMemoryBank: 1 is the per-verification pool, any
// other value the pool that lives as long as the engine.
constexpr int PROCESS_MEMORY_POOL = 1;
constexpr int GLOBAL_MEMORY_POOL = 0;

class MemoryBlock {
public:
    explicit MemoryBlock(uint32_t size);
    ~MemoryBlock();
    MemoryBlock(const MemoryBlock &) = delete;
    MemoryBlock &operator=(const MemoryBlock &) = delete;

    // n rounded up to 4 bytes out of the free space, or null.
    unsigned char *AllocateFromBlock(uint32_t n);
    void MarkBlockAsUnused();

    uint32_t free_bytes;
    uint32_t size;
    unsigned char *next_free;
    unsigned char *memory;
};

class MemoryManager {
public:
    MemoryManager();
    ~MemoryManager();
    MemoryManager(const MemoryManager &) = delete;
    MemoryManager &operator=(const MemoryManager &) = delete;

    unsigned char *AllocateMemory(int pool, uint32_t n);
    // count rows of rowLength bytes for one image plane, each an allocation
    // of its own into rows[]; 1, or 0 when a row cannot be served.
    int AllocateRows(int pool, unsigned char **rows, uint32_t count, uint32_t rowLength);
    unsigned char *AllocateProcessMemory(uint32_t n);
    unsigned char *AllocateGlobalMemory(uint32_t n);
    void ResetProcessMemory();

    int32_t allocation_count;
    int32_t allocated_bytes;
    int32_t process_allocation_count;
    int32_t process_allocated_bytes;
    std::vector<MemoryBlock *> global_blocks;
    std::vector<MemoryBlock *> process_blocks;

private:
    MemoryBlock *BlockWithRoom(int pool, uint32_t room);
    unsigned char *TakeFromBlock(MemoryBlock *block, uint32_t n);
    void CountProcessAllocation(uint32_t n);
};

extern MemoryManager *memManager;
extern int32_t samplesPerScan;

// Creates the manager and sets samplesPerScan to 11000; returns 1, or 0 when
// the manager cannot be allocated.
int AllocMemoryBank();
// size bytes (not cleared) from the process pool (pool 1) or the global pool
// (any other value); null for 0 bytes, more than MEMORY_BLOCK_SIZE bytes, no
// bank, or no system memory. Blocks come zero-filled from the system and the
// global pool never hands a byte out twice, so global memory starts zeroed;
// process memory holds what the last verification left in it.
void *AllocFromMemoryBank(uint32_t size, int pool);
// The n rows of an image plane, rowLength bytes each (not cleared), into
// rows[0..n-1]: each row is an allocation of its own, counted and rounded as
// AllocFromMemoryBank's, but the rows are kept together. A block takes the
// plane's next rows only when it can hold all the rows left or as many as an
// empty block can, so a plane is never scattered over the small ends other
// buffers leave in their blocks (a frame written row by row would touch every
// page under them); those ends stay for smaller requests. Returns 1, or 0 when
// a row cannot be served (that row is null, the rows after it are unset).
int AllocRowsFromMemoryBank(unsigned char **rows, int n, uint32_t rowLength, int pool);
void ResetProcessMemory();
// Frees every block of both pools and clears memManager, so a late request
// gets null instead of freed memory.
void CleanUpMemoryBank();
