#pragma once

// PostNet digits, the decoding entry of every postal code, and the three
// reoriented readings the decode stage retries with.

#include "engine/postal/PostalTypes.h"

#include <array>
#include <map>
#include <string>

namespace postal {

class TwoStateDigitMap {
public:
    TwoStateDigitMap();
    // The digit of bars startIndex to startIndex + 4; BarCountException,
    // InvalidBarTypeException or DigitLookUpException.
    unsigned getDigit(const PostNetBarCode &code, unsigned startIndex) const;
    size_t size() const { return map_.size(); }

private:
    std::map<std::array<int, 5>, unsigned> map_;
};

// The sum of all digit groups, check digit included, must be a multiple of
// 10: CheckDigitException otherwise.
void checkTwoStateDigits(const PostNetBarCode &code);

// A two-state code turned half round has its short bars along the tops of
// its long bars: its bars are put into reading order, each bar's corners
// turned with it (its top-left corner is the image's bottom-right), and it
// is marked upside down. Returns whether it was turned.
bool orientTwoState(PostNetBarCode &code);

std::string postNetDecodeData(const PostNetBarCode &code);
std::string postNetDecodeDataFlipped(const PostNetBarCode &code);
std::string postNetDecodeDataMirrorX(const PostNetBarCode &code);
std::string postNetDecodeDataMirrorY(const PostNetBarCode &code);

}  // namespace postal
