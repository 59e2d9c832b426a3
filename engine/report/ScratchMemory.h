#pragma once

// The engine's shared scratch area. One user at a time holds it, from the
// start of its work to its end (a printed picture, the GS1 report check).

constexpr int BIG_MEM_SIZE = 65532;
extern unsigned char big_mem_mem[BIG_MEM_SIZE];
