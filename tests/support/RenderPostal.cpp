#include "tests/support/RenderPostal.h"

#include "engine/postal/FourStateDecoder.h"

#include <stdexcept>

namespace qmtest {

namespace {

constexpr double kBarWidth = 20, kPitch = 45.8;
constexpr double kSideQuiet = 125, kEndQuiet = 28;

bool fourState(int symbology)
{
    if (symbology == BARCODE_POSTNET)
        return false;
    if (symbology == BARCODE_USPS_IMAIL || symbology == BARCODE_KIX)
        return true;
    throw std::invalid_argument("postal symbols are PostNet (40), Intelligent Mail (85) and KIX (90)");
}

}  // namespace

std::vector<PostalBar> postalBars(int symbology, const std::string &data)
{
    const bool four = fourState(symbology);
    SymbolSpec spec;
    spec.symbology = symbology;
    spec.data = data;
    const Symbol encoded = encodeSymbol(spec);
    const Piece &piece = encoded.pieces.at(0);
    std::vector<PostalBar> bars;
    // zint puts a bar in every second column: the top row holds the parts
    // above the tracker zone, the bottom row those below it.
    for (int col = 0; col < piece.cols; col += 2) {
        PostalBar bar;
        bar.top = piece.at(0, col).dark;
        bar.bottom = piece.at(piece.rows - 1, col).dark;
        if (!four && !bar.bottom)
            throw std::runtime_error("zint drew a PostNet bar without its base");
        bars.push_back(bar);
    }
    return bars;
}

Symbol postalSymbol(int symbology, const std::vector<PostalBar> &bars)
{
    const bool four = fourState(symbology);
    const double full = four ? 145 : 125;
    // The part between the top and bottom parts: the tracker of a
    // four-state bar, the short bar of PostNet (no bottom part of its own).
    const double middleTop = four ? (145 - 48) / 2.0 : 125 - 50;
    const double middleBottom = four ? middleTop + 48 : 125;
    Symbol s;
    s.width = 2 * kSideQuiet + (bars.empty() ? 0 : (bars.size() - 1) * kPitch + kBarWidth);
    s.height = 2 * kEndQuiet + full;
    for (size_t i = 0; i < bars.size(); ++i) {
        Shape bar;
        bar.x = kSideQuiet + double(i) * kPitch;
        bar.width = kBarWidth;
        const double top = bars[i].top ? 0 : middleTop;
        const double bottom = bars[i].bottom && four ? full : middleBottom;
        bar.y = kEndQuiet + top;
        bar.height = bottom - top;
        s.shapes.push_back(bar);
    }
    return s;
}

std::vector<uint16_t> intelligentMailCodewordCharacters()
{
    std::vector<uint16_t> characters(1287 + 78);
    const auto fiveOf13 = postal::initNOf13Table(5, 1287);
    const auto twoOf13 = postal::initNOf13Table(2, 78);
    for (const auto &e : *fiveOf13)
        characters[e.second] = e.first;
    for (const auto &e : *twoOf13)
        characters[1287u + e.second] = e.first;
    return characters;
}

}  // namespace qmtest
