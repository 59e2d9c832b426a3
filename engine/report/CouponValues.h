#pragma once

// The coupon value codes of "coupons.dat": one code a line, two characters of
// value code, one separator character, then the description.

#include <cstdio>
#include <string>

// The description of a two-character value code; empty when the file is
// missing or holds no such code.
void find_value_code(const char *code, std::string &out);
// One line of text: leading CR and LF skipped, read up to the next CR or LF
// or the end of the file, without its end. False at the end of the file.
bool get_a_line(std::string &line, std::FILE *stream);
