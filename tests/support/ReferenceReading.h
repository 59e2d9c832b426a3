#pragma once

// What the data codewords of a matrix symbol hold, read by the standards
// alone (ISO/IEC 16022 for Data Matrix ECC 200, ISO/IEC 18004 for QR Code and
// Micro QR), written apart from the engine's decoders to judge them: the
// message, or nothing when the codewords are no encodation an encoder writes
// or hold no data. Where the standards leave a reader free (pad values, bits
// too few for a segment after the data, a mode switch or shift padding a
// segment's end) the reading passes over them as readers do.
//
// The message is in the engine's form: Data Matrix FNC1 as the byte 232,
// the 05 and 06 macros expanded with their trailer; QR Code FNC1 as GS
// (0x1D), in first position at its place and for a lone '%' of
// alphanumeric data in FNC1 mode; Kanji as Shift JIS bytes; ECI and
// Structured Append headers without characters.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qmtest {

std::optional<std::string> dataMatrixText(const std::vector<std::uint8_t> &dataCodewords);

// version 1-40 (QR Code) or 1-4 (Micro QR M1-M4); level 0-3 (L, M, Q, H).
// The 4-bit last codeword of M1, M3-L and M3-M holds its bits in the high
// nibble.
std::optional<std::string> qrText(const std::vector<std::uint8_t> &dataCodewords, bool micro, int version, int level);

}  // namespace qmtest
