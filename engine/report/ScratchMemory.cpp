/*
 * Defines the shared scratch buffer that the header declares.
 */
#include "engine/report/ScratchMemory.h"

unsigned char big_mem_mem[BIG_MEM_SIZE];
