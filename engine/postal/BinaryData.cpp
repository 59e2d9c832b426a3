/*
 * Arbitrary-length unsigned integers held as little-endian bytes: assignment, addition,
 * multiplication by a byte or by another value, and division and remainder by a nonzero byte, each
 * worked byte by byte with a carry or a remainder.
 */
#include "engine/postal/BinaryData.h"

#include "engine/postal/PostalExceptions.h"

namespace postal {

BinaryData &BinaryData::operator=(unsigned v)
{
    bytes_.clear();
    // A do-while, so that zero is stored as one 0 byte and never as an empty vector.
    do {
        bytes_.push_back(uint8_t(v & 0xFF));
        v >>= 8;
    } while (v != 0);
    return *this;
}

BinaryData &BinaryData::operator+=(const BinaryData &o)
{
    if (bytes_.size() < o.bytes_.size())
        bytes_.resize(o.bytes_.size(), 0);
    unsigned carry = 0;
    for (size_t k = 0; k < bytes_.size(); ++k) {
        const unsigned sum = bytes_[k] + (k < o.bytes_.size() ? o.bytes_[k] : 0u) + carry;
        bytes_[k] = uint8_t(sum & 0xFF);
        carry = sum >> 8;
    }
    if (carry != 0)
        bytes_.push_back(uint8_t(carry));
    return *this;
}

BinaryData &BinaryData::operator*=(unsigned char m)
{
    if (m == 0)
        return *this = 0u;
    unsigned carry = 0;
    for (uint8_t &b : bytes_) {
        // The product stays below 65536, so the carry fits in the one byte pushed after the loop.
        const unsigned product = unsigned(b) * m + carry;
        b = uint8_t(product & 0xFF);
        carry = product >> 8;
    }
    if (carry != 0)
        bytes_.push_back(uint8_t(carry));
    return *this;
}

BinaryData &BinaryData::operator*=(const BinaryData &o)
{
    BinaryData accumulator;
    accumulator.bytes_.assign(bytes_.size() + o.bytes_.size() - 1, 0);
    for (size_t k = 0; k < o.bytes_.size(); ++k) {
        BinaryData part = *this;
        part *= o.bytes_[k];
        // Inserting k zeros at the low end multiplies the partial product by 256^k.
        part.bytes_.insert(part.bytes_.begin(), k, 0);
        accumulator += part;
    }
    bytes_ = accumulator.bytes_;
    return *this;
}

BinaryData &BinaryData::operator/=(unsigned char d)
{
    if (d == 0)
        throw BadArgumentException("Division by 0");
    unsigned remainder = 0;
    for (size_t k = bytes_.size(); k-- > 0;) {
        // Working from the top byte down, current stays below 256·d, so each quotient byte fits in
        // a byte.
        const unsigned current = (remainder << 8) | bytes_[k];
        bytes_[k] = uint8_t(current / d);
        remainder = current % d;
    }
    // Drops one zero top byte: 256 ({0,1}) divided by 2 gives {128,0}, then {128}.
    if (bytes_.size() >= 2 && bytes_.back() == 0)
        bytes_.pop_back();
    return *this;
}

unsigned char BinaryData::operator%(unsigned char d) const
{
    if (d == 0)
        throw BadArgumentException("Can't determine the remainder of a  division by 0");
    unsigned remainder = 0;
    // The same long division, keeping only the remainder and leaving the value as it is.
    for (size_t k = bytes_.size(); k-- > 0;)
        remainder = ((remainder << 8) | bytes_[k]) % d;
    return uint8_t(remainder);
}

}  // namespace postal
