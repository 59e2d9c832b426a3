/*
 * Converts frames to and from binary PGM files. writePgm writes a P5 header with maxval 255 and
 * then the raw row-major pixels. readPgm loads the whole file into memory, parses the three header
 * numbers with headerNumber, checks them and copies width × height bytes from just after the
 * single whitespace that ends the header. Every failure throws std::runtime_error with the path in
 * front of the reason.
 */
#include "tests/support/Pgm.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qmtest {

namespace {

// Checked digit by digit so that a long run of digits cannot overflow value; the bound applies to
// maxval as well as to the sides.
constexpr long kMaxSide = 1L << 16;

[[noreturn]] void fail(const std::string &path, const char *why)
{
    throw std::runtime_error(path + ": " + why);
}

// Next header number after whitespace and '#' comments.
long headerNumber(const std::string &bytes, std::size_t &pos, const std::string &path)
{
    // Skips whitespace and comments in any mix, so "\n# note\n 640" leaves pos on the 6.
    for (;;) {
        while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos])))
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '#') {
            while (pos < bytes.size() && bytes[pos] != '\n')
                ++pos;
            continue;
        }
        break;
    }
    long value = 0;
    std::size_t digits = 0;
    while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos]))) {
        value = value * 10 + (bytes[pos++] - '0');
        if (value > kMaxSide)
            fail(path, "header number out of range");
        ++digits;
    }
    if (digits == 0)
        fail(path, "malformed PGM header");
    return value;
}

}  // namespace

void writePgm(const Frame &frame, const std::string &path)
{
    // A frame whose pixel count is not width × height is refused, so the header never disagrees
    // with the bytes that follow it.
    if (frame.width <= 0 || frame.height <= 0
        || frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height)
        fail(path, "frame size does not match its pixels");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P5\n" << frame.width << ' ' << frame.height << "\n255\n";
    out.write(reinterpret_cast<const char *>(frame.pixels.data()), static_cast<std::streamsize>(frame.pixels.size()));
    out.close();
    // Checked after close so that a failure to flush the buffered bytes is also reported.
    if (!out)
        fail(path, "cannot write");
}

Frame readPgm(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, "cannot open");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '5')
        fail(path, "not a binary PGM");
    std::size_t pos = 2;
    Frame frame;
    frame.width = static_cast<int>(headerNumber(bytes, pos, path));
    frame.height = static_cast<int>(headerNumber(bytes, pos, path));
    const long maxval = headerNumber(bytes, pos, path);
    if (frame.width <= 0 || frame.height <= 0)
        fail(path, "empty image");
    if (maxval != 255)
        fail(path, "only maxval 255 is supported");
    // Only one whitespace byte is skipped, not a run of them, because the first pixel may itself
    // have a whitespace value.
    if (pos >= bytes.size() || !std::isspace(static_cast<unsigned char>(bytes[pos])))
        fail(path, "malformed PGM header");
    ++pos;
    const std::size_t size = static_cast<std::size_t>(frame.width) * frame.height;
    // Bytes past the pixels are ignored; too few fail.
    if (bytes.size() - pos < size)
        fail(path, "truncated pixel data");
    frame.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                        bytes.begin() + static_cast<std::ptrdiff_t>(pos + size));
    return frame;
}

}  // namespace qmtest
