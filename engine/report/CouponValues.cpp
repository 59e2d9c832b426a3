/*
 * Looks up the description of a coupon value code in a text file. find_value_code opens the file,
 * reads it with get_a_line and stops at the first line whose first two characters match the code,
 * returning the text after the third character.
 */
#include "engine/report/CouponValues.h"

#include <cstring>

#include "engine/device/EngineFiles.h"

namespace {

const char *const COUPON_FILE = "coupons.dat";
// No description is longer; the rest of a longer line is dropped.
constexpr size_t LONGEST_LINE = 512;

}  // namespace

bool get_a_line(std::string &line, std::FILE *stream)
{
    line.clear();
    int c = std::fgetc(stream);
    // Runs of CR and LF are skipped here, so blank lines and CRLF pairs never yield an empty line.
    while (c == '\r' || c == '\n')
        c = std::fgetc(stream);
    if (c == EOF)
        return false;
    while (c != EOF && c != '\r' && c != '\n') {
        // Characters past LONGEST_LINE are still read and dropped, so the next call starts at a
        // real line boundary.
        if (line.size() < LONGEST_LINE)
            line.push_back(static_cast<char>(c));
        c = std::fgetc(stream);
    }
    return true;
}

void find_value_code(const char *code, std::string &out)
{
    out.clear();
    std::FILE *file = open_engine_file(COUPON_FILE, "r");
    if (file == nullptr)
        return;
    std::string line;
    while (get_a_line(line, file)) {
        if (line.size() >= 2 && std::strncmp(line.c_str(), code, 2) == 0) {
            // A line of exactly three characters matches with an empty description.
            out = line.size() > 3 ? line.substr(3) : std::string();
            break;
        }
    }
    close_engine_file(file, COUPON_FILE);
}
