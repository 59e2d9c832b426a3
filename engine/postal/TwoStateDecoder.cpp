/*
 * Reads PostNet two-state digits and sends each postal code to the decoder for its type and
 * subtype. One table from five-bar patterns to digits serves both the text reading and the
 * check-digit sum. orientTwoState turns a code that lies upside down in place. The three
 * reoriented readings wrap the code's bars in a temporary Reading that borrows them, reversed or
 * not, and exchange ascender and descender types on those shared bars.
 */
#include "engine/postal/TwoStateDecoder.h"

#include "engine/postal/CentreLine.h"
#include "engine/postal/FourStateDecoder.h"
#include "engine/postal/PostalExceptions.h"

#include <algorithm>
#include <vector>

namespace postal {

namespace {

// The bar-type values themselves, so the table's keys compare equal to the types getDigit copies
// out of bars.
constexpr int S = SHORTBAR;
constexpr int L = LONGBAR;

// A temporary reading that shares the bar records of a code.
struct Reading {
    PostNetBarCode code;
    explicit Reading(const PostNetBarCode &source, bool reversed)
    {
        code.type = source.type;
        code.subtype = source.subtype;
        // The unique_ptrs here take the source's raw pointers, so both codes point at the same bar
        // records.
        for (const auto &bar : source.bars)
            code.bars.emplace_back(bar.get());
        if (reversed)
            std::reverse(code.bars.begin(), code.bars.end());
    }
    // The bars are released and not deleted: the source stays their only owner.
    ~Reading()
    {
        for (auto &bar : code.bars)
            bar.release();
    }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;
};

// Changes the bars through their pointers, so a Reading sharing them sees the change. Other types
// are left alone, and a second call undoes the first.
void exchangeAscenders(const PostNetBarCode &code)
{
    for (const auto &bar : code.bars) {
        if (bar->type == ASCENDER)
            bar->type = DESCENDER;
        else if (bar->type == DESCENDER)
            bar->type = ASCENDER;
    }
}

std::string twoStateText(const PostNetBarCode &code)
{
    const TwoStateDigitMap map;
    std::string text;
    const long n = long(code.bars.size());
    if (n < 6)
        map.getDigit(code, 1);  // fails: no whole group
    // Groups start after the leading frame bar and step five bars. The loop stops before the
    // check-digit group and the closing frame bar: for 32 bars, n - 6 = 26, so starts 1, 6, 11, 16
    // and 21 give five digits and the group at 26 is left out.
    for (long start = 1; start < n - 6; start += 5)
        text += std::to_string(map.getDigit(code, unsigned(start)));
    return text;
}

}  // namespace

TwoStateDigitMap::TwoStateDigitMap()
{
    // Row r decodes to (r + 1) % 10, so the first row is 1 and the last, {L, L, S, S, S}, is 0.
    const std::array<std::array<int, 5>, 10> patterns{{
        {S, S, S, L, L}, {S, S, L, S, L}, {S, S, L, L, S}, {S, L, S, S, L}, {S, L, S, L, S},
        {S, L, L, S, S}, {L, S, S, S, L}, {L, S, S, L, S}, {L, S, L, S, S}, {L, L, S, S, S},
    }};
    // PostNet's digits alone, two long bars in five: the complements, three
    // long bars in five, are Planet's digits, and a Planet code is no PostNet.
    for (unsigned row = 0; row < patterns.size(); ++row)
        map_.emplace(patterns[row], (row + 1) % 10);
}

unsigned TwoStateDigitMap::getDigit(const PostNetBarCode &code, unsigned startIndex) const
{
    if (code.bars.size() < size_t(startIndex) + 5)
        throw BarCountException("TwoStateDigitMap can not look up the digit because there are not five bars between "
                                "the startingIndex and the end of the Bar code.");
    std::array<int, 5> key{};
    for (unsigned k = 0; k < 5; ++k) {
        const PostNetBarType type = code.bars[startIndex + k]->type;
        if (type != SHORTBAR && type != LONGBAR)
            throw InvalidBarTypeException("TwoStateDigitMap can only look up the digit for a sequence of bars if they "
                                          "are all of type LONGBAR or SHORTBAR and this check failed");
        key[k] = type;
    }
    // Valid types in a pattern without exactly two long bars, such as {L, L, L, S, S}, have no
    // entry here.
    const auto found = map_.find(key);
    if (found == map_.end())
        throw DigitLookUpException("The sequence of bars passed to TwoStateDigitMap does not decode to a valid digit.");
    return found->second;
}

void checkTwoStateDigits(const PostNetBarCode &code)
{
    const TwoStateDigitMap map;
    unsigned sum = 0;
    // The grouping is the same as the text's, but the check-digit group is counted. For 32 bars, k
    // runs 1, 6, ..., 26 (six groups) and stops at 31. Digits 1 to 5 sum to 15, so a check digit
    // of 5 gives 20, which passes.
    for (size_t k = 1; k + 1 < code.bars.size(); k += 5)
        sum += map.getDigit(code, unsigned(k));
    if (sum % 10 != 0)
        throw CheckDigitException("The two-state postNetBar code did not pass it's check digit test. The total sum "
                                  "of all the digits in the postNetBar code must be a multiple of 10 but it was " +
                                  std::to_string(sum) + ".");
}

bool orientTwoState(PostNetBarCode &code)
{
    std::vector<Point> longTops, longBottoms;
    for (const auto &bar : code.bars) {
        if (bar->type != LONGBAR)
            continue;
        longTops.insert(longTops.end(), {*bar->topLeft, *bar->topRight});
        longBottoms.insert(longBottoms.end(), {*bar->bottomLeft, *bar->bottomRight});
    }
    const Line top = interpolateVectorPixels(longTops);
    const Line bottom = interpolateVectorPixels(longBottoms);
    // In an upright code the short bars share the long bars' bottom line, which keeps toBottom
    // small. A smaller toTop means they hang from the top line.
    double toTop = 0, toBottom = 0;
    for (const auto &bar : code.bars) {
        if (bar->type != SHORTBAR)
            continue;
        toTop += top.distanceToPoint({(bar->topLeft->x + bar->topRight->x) / 2, (bar->topLeft->y + bar->topRight->y) / 2});
        toBottom += bottom.distanceToPoint(
            {(bar->bottomLeft->x + bar->bottomRight->x) / 2, (bar->bottomLeft->y + bar->bottomRight->y) / 2});
    }
    if (!(toTop < toBottom))
        return false;
    // Reading order and the code's own frame: each bar turns half round with
    // it, so that its top is the end the short bars share with the long ones
    // no more, and the grading measures the code as if upright.
    std::reverse(code.bars.begin(), code.bars.end());
    for (auto &bar : code.bars) {
        // Swapping opposite corners turns each bar's rectangle half round.
        std::swap(bar->topLeft, bar->bottomRight);
        std::swap(bar->topRight, bar->bottomLeft);
    }
    code.upsideDown = true;
    return true;
}

std::string postNetDecodeData(const PostNetBarCode &code)
{
    // Only subtype 0 is read as two-state digits. Other subtypes, and types other than TWO_STATE
    // or FOUR_STATE, give an empty string.
    if (code.type == TWO_STATE)
        return code.subtype == 0 ? twoStateText(code) : std::string();
    if (code.type == FOUR_STATE) {
        if (code.subtype == 0)
            return decodeIntelligentMail(code);
        if (code.subtype == 1)
            return decodeKix(code);
    }
    return std::string();
}

std::string postNetDecodeDataFlipped(const PostNetBarCode &code)
{
    const Reading reading(code, true);
    // The Reading reverses only its own list; the exchange reaches the source's bars, and the
    // second call restores them.
    exchangeAscenders(code);
    const std::string text = postNetDecodeData(reading.code);
    exchangeAscenders(code);
    return text;
}

std::string postNetDecodeDataMirrorX(const PostNetBarCode &code)
{
    const Reading reading(code, true);
    exchangeAscenders(code);
    return postNetDecodeData(reading.code);
}

std::string postNetDecodeDataMirrorY(const PostNetBarCode &code)
{
    // Same bar order as the source, with ascender and descender types exchanged.
    const Reading reading(code, false);
    exchangeAscenders(code);
    return postNetDecodeData(reading.code);
}

}  // namespace postal
