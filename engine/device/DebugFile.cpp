#include "engine/device/DebugFile.h"

#include <cstdio>
#include <cstring>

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
    std::FILE *f = std::fopen(debug_file_name, "a");
    if (f == nullptr)
        return;
    const long size = file_size(f);
    std::fclose(f);
    if (size >= DEBUG_FILE_MAX_BYTES) {
        f = std::fopen(debug_file_name, "w");
        if (f != nullptr)
            std::fclose(f);
    }
}

void db_out(const char *text)
{
    if (!debug_out || text == nullptr)
        return;
    std::FILE *f = std::fopen(debug_file_name, "a");
    if (f == nullptr)
        return;
    const long size = file_size(f);
    const size_t length = std::strlen(text);
    if (size >= 0 && static_cast<unsigned long>(size) + length <= static_cast<unsigned long>(DEBUG_FILE_MAX_BYTES))
        std::fwrite(text, 1, length, f);
    std::fclose(f);
}
