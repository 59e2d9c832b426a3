#pragma once

// Binary PGM (P5, maxval 255) files for rendered frames.

#include "tests/support/RenderFrame.h"

#include <string>

namespace qmtest {

// Throws std::runtime_error when the file cannot be written.
void writePgm(const Frame &frame, const std::string &path);

// Reads a P5 file with maxval 255 (comments allowed in the header).
// Throws std::runtime_error on a missing, malformed or truncated file.
Frame readPgm(const std::string &path);

}  // namespace qmtest
