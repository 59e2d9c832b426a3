#pragma once

// An unsigned integer of any length, least significant byte first, for the
// Intelligent Mail value (over 100 bits).

#include <cstdint>
#include <vector>

namespace postal {

class BinaryData {
public:
    explicit BinaryData(unsigned v = 0) { *this = v; }
    BinaryData &operator=(unsigned v);
    BinaryData &operator+=(const BinaryData &o);
    BinaryData &operator*=(unsigned char m);
    BinaryData &operator*=(const BinaryData &o);
    // BadArgumentException for 0.
    BinaryData &operator/=(unsigned char d);
    unsigned char operator%(unsigned char d) const;

    const std::vector<uint8_t> &bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace postal
