/*
 * At start-up the debug file is emptied once it has reached the size limit; after that each text
 * is appended whole or not at all.
 */
#include "engine/device/DebugFile.h"

#include <cstdio>
#include <cstring>

#include "engine/device/EngineFiles.h"

const char *debug_file_name = "Debug.txt";
uint8_t debug_out = 0;

namespace {

long file_size(std::FILE *f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(f);
}

}  // namespace

void init_debug_file()
{
    debug_out = 1;
    std::FILE *f = open_engine_file(debug_file_name, "a");
    if (f == nullptr)
        return;
    const long size = file_size(f);
    close_engine_file(f, debug_file_name);
    // A size of -1 from a failed seek leaves the file as it is.
    if (size >= DEBUG_FILE_MAX_BYTES)
        close_engine_file(open_engine_file(debug_file_name, "w"), debug_file_name);
}

void db_out(const char *text)
{
    if (!debug_out || text == nullptr)
        return;
    std::FILE *f = open_engine_file(debug_file_name, "a");
    if (f == nullptr)
        return;
    const long size = file_size(f);
    const size_t length = std::strlen(text);
    // Text that would pass the limit is dropped entirely: 1048570 bytes plus 10 more gives
    // 1048580, which is over 1048576.
    if (size >= 0 && static_cast<unsigned long>(size) + length <= static_cast<unsigned long>(DEBUG_FILE_MAX_BYTES))
        std::fwrite(text, 1, length, f);
    close_engine_file(f, debug_file_name);
}
