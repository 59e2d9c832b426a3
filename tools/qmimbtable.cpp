// qmimbtable: derives the Intelligent Mail bar-to-character table (which
// character bit each bar's top and bottom part carries) from symbols that
// libzint encodes, and writes it as engine/postal/BarToCharTable.cpp.
//
//   qmimbtable > engine/postal/BarToCharTable.cpp
//
// For random tracking and routing codes the tool computes the ten 13-bit
// characters itself (value, frame check sequence, codewords, the 5-of-13 and
// 2-of-13 tables, the inversions), has zint draw the bars, and gives every
// bar part the one character bit that agrees with it in every sample. It
// fails when a part has no such bit or more than one.

#include "engine/postal/BinaryData.h"
#include "engine/postal/FourStateDecoder.h"
#include "tests/support/RenderPostal.h"

#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace postal;

namespace {

using Value = unsigned __int128;

struct Sample {
    std::array<uint16_t, 10> characters{};
    std::vector<qmtest::PostalBar> bars;
};

std::array<uint16_t, 10> charactersOf(const std::string &tracking, const std::string &routing)
{
    Value v = 0;
    if (!routing.empty()) {
        v = std::stoull(routing);
        v += routing.size() == 5 ? 1 : routing.size() == 9 ? 100001 : 1000100001;
    }
    v = v * 10 + unsigned(tracking[0] - '0');
    v = v * 5 + unsigned(tracking[1] - '0');
    for (size_t k = 2; k < 20; ++k)
        v = v * 10 + unsigned(tracking[k] - '0');
    BinaryData value(0);
    for (int shift = 96; shift >= 0; shift -= 8) {
        value *= BinaryData(256);
        value += BinaryData(unsigned((v >> shift) & 0xFF));
    }
    const uint16_t fcs = frameCheckSequence(value);
    std::array<unsigned, 10> codewords{};
    codewords[9] = unsigned(v % 636) * 2;
    v /= 636;
    for (int k = 8; k >= 1; --k) {
        codewords[k] = unsigned(v % 1365);
        v /= 1365;
    }
    codewords[0] = unsigned(v) + ((fcs & 0x400) != 0 ? 659 : 0);
    static const std::vector<uint16_t> byCodeword = qmtest::intelligentMailCodewordCharacters();
    std::array<uint16_t, 10> characters{};
    for (int k = 0; k < 10; ++k) {
        characters[k] = byCodeword.at(codewords[k]);
        if ((fcs >> k) & 1)
            characters[k] = uint16_t(~characters[k] & 0x1FFF);
    }
    return characters;
}

}  // namespace

int main()
{
    std::mt19937 random(20261213);
    std::vector<Sample> samples;
    const int kSamples = 200;
    for (int n = 0; n < kSamples; ++n) {
        std::string tracking;
        tracking += char('0' + random() % 10);
        tracking += char('0' + random() % 5);
        for (int k = 2; k < 20; ++k)
            tracking += char('0' + random() % 10);
        const size_t lengths[] = {0, 5, 9, 11};
        std::string routing;
        for (size_t k = 0, length = lengths[random() % 4]; k < length; ++k)
            routing += char('0' + random() % 10);
        Sample s;
        s.characters = charactersOf(tracking, routing);
        s.bars = qmtest::postalBars(BARCODE_USPS_IMAIL, routing.empty() ? tracking : tracking + "-" + routing);
        if (s.bars.size() != 65) {
            std::fprintf(stderr, "qmimbtable: zint drew %zu bars\n", s.bars.size());
            return 1;
        }
        samples.push_back(std::move(s));
    }
    std::printf("#include \"engine/postal/BarToCharTable.h\"\n\n"
                "namespace postal {\n\n"
                "// Written by tools/qmimbtable.\n"
                "const BarCharBits kBarToCharTable[65] = {\n");
    for (int bar = 0; bar < 65; ++bar) {
        int found[2][2] = {};
        for (int part = 0; part < 2; ++part) {
            int matches = 0;
            for (int character = 0; character < 10; ++character) {
                for (int bit = 0; bit < 13; ++bit) {
                    bool agrees = true;
                    for (const Sample &s : samples) {
                        const bool drawn = part == 0 ? s.bars[bar].bottom : s.bars[bar].top;
                        if (drawn != (((s.characters[character] >> bit) & 1) != 0)) {
                            agrees = false;
                            break;
                        }
                    }
                    if (agrees) {
                        found[part][0] = character;
                        found[part][1] = bit;
                        ++matches;
                    }
                }
            }
            if (matches != 1) {
                std::fprintf(stderr, "qmimbtable: bar %d part %d matches %d character bits\n", bar + 1, part, matches);
                return 1;
            }
        }
        std::printf("    {%d, %2d, %d, %2d},%s", found[0][0], found[0][1], found[1][0], found[1][1],
                    bar % 4 == 3 ? "\n" : "");
    }
    std::printf("\n};\n\n}  // namespace postal\n");
    return 0;
}
