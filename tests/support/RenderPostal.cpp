/*
 * Turns postal symbols into bar sequences and back into drawings in mils. postalBars encodes
 * through encodeSymbol and reads each bar's upper and lower parts from zint's first and last
 * module rows. postalSymbol lays any bar sequence out at the given sizes between the quiet zones,
 * with an optional light hole in one bar and an optional dark spot.
 * intelligentMailCodewordCharacters turns the decoder's 5-of-13 and 2-of-13 tables into one list
 * indexed by codeword.
 */
#include "tests/support/RenderPostal.h"

#include "engine/postal/FourStateDecoder.h"

#include <cmath>
#include <stdexcept>

namespace qmtest {

namespace {

constexpr double kBarWidth = 20, kPitch = 45.8;
// Side quiet zone to the left and right of the bars, end quiet zone above and below them, in mils.
constexpr double kSideQuiet = 125, kEndQuiet = 28;

// Splits the four accepted symbologies into two-state and four-state, and rejects every other one
// so that both public functions fail before any encoding or drawing.
bool fourState(int symbology)
{
    if (symbology == BARCODE_POSTNET || symbology == BARCODE_PLANET)
        return false;
    if (symbology == BARCODE_USPS_IMAIL || symbology == BARCODE_KIX)
        return true;
    throw std::invalid_argument("postal symbols are PostNet (40), Planet (82), Intelligent Mail (85) and KIX (90)");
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
        // Every PostNet or Planet bar reaches below the tracker, so a two-state bar without a
        // bottom part means the row reading no longer matches zint's layout.
        if (!four && !bar.bottom)
            throw std::runtime_error("zint drew a two-state bar without its base");
        bars.push_back(bar);
    }
    return bars;
}

Symbol postalSymbol(int symbology, const std::vector<PostalBar> &bars, const PostalSizes &sizes)
{
    const bool four = fourState(symbology);
    // A zero or negative height falls back to the nominal of the kind: 145 full and 48 tracker for
    // four-state, 125 long and 50 short for PostNet and Planet.
    const double full = sizes.longHeight > 0 ? sizes.longHeight : four ? 145 : 125;
    const double shortBar = sizes.shortHeight > 0 ? sizes.shortHeight : four ? 48 : 50;
    // The part between the top and bottom parts: the tracker of a
    // four-state bar, the short bar of PostNet (no bottom part of its own).
    // An ascender or descender reaches from the tracker to the full bar's end.
    const double middleTop = four ? (full - shortBar) / 2 : full - shortBar;
    // Nominal four-state: middleTop = (145 - 48) / 2 = 48.5 and middleBottom = 96.5, so an
    // ascender spans 0..96.5 and a descender 48.5..145; nominal two-state: middleTop = 75 and
    // middleBottom = 125.
    const double middleBottom = four ? middleTop + shortBar : full;
    Symbol s;
    // Three nominal bars give 250 + 2 * 45.8 + 20 = 361.6 mils; no bars leave only the two side
    // quiet zones.
    s.width = 2 * kSideQuiet + (bars.empty() ? 0 : (bars.size() - 1) * sizes.pitch + sizes.barWidth);
    s.height = 2 * kEndQuiet + full;
    for (size_t i = 0; i < bars.size(); ++i) {
        Shape bar;
        bar.x = kSideQuiet + double(i) * sizes.pitch;
        bar.width = sizes.barWidth;
        const double top = bars[i].top ? 0 : middleTop;
        // A two-state bar always ends at middleBottom, the full height, so its bottom flag does
        // not change its drawing.
        const double bottom = bars[i].bottom && four ? full : middleBottom;
        bar.y = kEndQuiet + top;
        bar.height = bottom - top;
        s.shapes.push_back(bar);
    }
    // The hole is drawn only when holeBar names an existing bar; the bars were pushed first, so
    // shapes[holeBar] is that bar.
    if (sizes.holeLength > 0 && sizes.holeBar >= 0 && size_t(sizes.holeBar) < bars.size()) {
        const Shape &bar = s.shapes[size_t(sizes.holeBar)];
        Shape hole;
        hole.light = true;
        hole.width = sizes.barWidth / 2;
        hole.height = sizes.holeLength;
        hole.x = bar.x + (bar.width - hole.width) / 2;
        hole.y = bar.y + (bar.height - hole.height) / 2;
        s.shapes.push_back(hole);
    }
    if (sizes.spotDiameter > 0) {
        Shape spot;
        spot.kind = ShapeKind::Disc;
        spot.diameter = sizes.spotDiameter;
        spot.x = kSideQuiet / 2;
        // Nominal four-state height is 56 + 145 = 201, so the spot's centre lands at y = 100 and x
        // = 62.5.
        spot.y = std::floor(s.height / 2);
        s.shapes.push_back(spot);
    }
    return s;
}

std::vector<uint16_t> intelligentMailCodewordCharacters()
{
    // 1287 + 78 = 1365 slots, one per codeword 0..1364; each table entry pairs a character with
    // its codeword index.
    std::vector<uint16_t> characters(1287 + 78);
    const auto fiveOf13 = postal::initNOf13Table(5, 1287);
    const auto twoOf13 = postal::initNOf13Table(2, 78);
    for (const auto &e : *fiveOf13)
        characters[e.second] = e.first;
    // The 2-of-13 characters follow the 1287 5-of-13 ones, so their indices are offset by 1287.
    for (const auto &e : *twoOf13)
        characters[1287u + e.second] = e.first;
    return characters;
}

}  // namespace qmtest
