#pragma once

#include <cstdint>

// The engine's debug text file, appended to by any part of the engine once
// the start-up has switched it on. Each writer supplies its own line ends.

// A file that has reached this size takes no more text in this run and is
// started afresh by the next start-up, so it cannot grow without bound.
constexpr long DEBUG_FILE_MAX_BYTES = 1024L * 1024L;

extern const char *debug_file_name;
extern uint8_t debug_out;

void init_debug_file();
void db_out(const char *text);
