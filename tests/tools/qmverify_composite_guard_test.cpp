// qmverify with every decoder on, on plain EAN/UPC symbols (no component)
// under the print that stands above them on labels and pages: woven and
// dotted textures, lines of text, labels on leader lines down to the bars, a
// label's edge and a Code 128, a module to a few modules above the bars,
// upright, turned, in perspective and upside down. An EAN/UPC carries no
// flag announcing a component, so only what a component prints (its
// separator over the symbol's guards, its rows' RAPs beside their codewords)
// makes one a composite: each of these reads as the plain symbol it is,
// never as a failed composite, through the automatic aperture and the
// device's fixed one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/RenderText.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

const char *const kEveryDecoder =
    "--set RssEnabled=2 --set UpcSupp=1 --set EnablePharma=1 --set MsiEnable=3 --set DmxEnabled=1 "
    "--set QrEnabled=1 --set AztecEnabled=1 --set MaxiEnabled=1 --set PdfEnter=1 --set UpdfEnter=1";

struct Plain {
    int symbology;     // zint's
    const char *data;  // as zint takes it, an add-on after a "+"
    int modules;       // from the first bar to the last, the add-on left out
    const char *read;  // as qmverify prints it
};

// The four symbologies without an add-on, with a 2-digit and with a 5-digit
// one.
const Plain kPlain[] = {
    {BARCODE_EANX, "331234567890", 95, "3312345678903"},
    {BARCODE_UPCA, "01234567890+12", 95, "012345678905+12"},
    {BARCODE_EANX, "1234567+12345", 67, "12345670+12345"},
    {BARCODE_UPCE, "0123456", 51, "01234565"},
    {BARCODE_EANX, "590012345678+47", 95, "5900123456782+47"},
    {BARCODE_UPCA, "72527273070+52495", 95, "725272730706+52495"},
    {BARCODE_EANX, "5900127", 67, "59001270"},
    {BARCODE_UPCE, "0043321+02", 51, "00433219+02"},
    {BARCODE_EANX, "978020131005+90000", 95, "9780201310054+90000"},
    {BARCODE_UPCA, "03600029145", 95, "036000291452"},
    {BARCODE_EANX, "9638507+21", 67, "96385074+21"},
    {BARCODE_UPCE, "0140130+30800", 51, "01401307+30800"},
};

enum class Print { Weave, Dots, Text, Leaders, LabelEdge, Code128 };

const char *print_name(Print p)
{
    switch (p) {
    case Print::Weave: return "woven texture";
    case Print::Dots: return "dots";
    case Print::Text: return "text";
    case Print::Leaders: return "labels on leader lines";
    case Print::LabelEdge: return "a label's edge";
    default: return "a Code 128";
    }
}

struct Pose {
    const char *name;
    double angle;
    double tiltX;
    double tiltY;
};

const Pose kPoses[] = {
    {"upright", 0.0, 0.0, 0.0},
    {"turned", 5.0, 0.0, 0.0},
    {"in perspective", -2.0, 14.0, -12.0},
    {"upside down", 182.0, 0.0, 0.0},
};

struct GuardCase {
    const Plain *plain;
    Print print;
    double gap;  // modules from the bars' top to the print's foot
    int lines;   // of text
    const Pose *pose;
    double ppm;
    uint32_t seed;
    // A label's edge turned against the symbol, degrees; a Code 128's data,
    // its height and its module against the symbol's.
    double slant = 0.0;
    const char *code = "LOT 4711 A";
    double codeHeight = 15.0;
    double codeScale = 1.0;
    // Labels on leader lines in one line of text, which begins and ends
    // these many modules beyond the symbol's first and last bar (none: each
    // over its part, by turns a line higher).
    bool labelsInALine = false;
    double labelsLeft = 0.0;
    double labelsRight = 0.0;
};

// The symbol's first bar and the top of its bars, in its own modules.
struct BarsAt {
    double left;
    double top;
};

BarsAt bars_at(const qmtest::Symbol &s)
{
    BarsAt b{1e9, 1e9};
    for (const qmtest::Shape &shape : s.shapes) {
        if (shape.kind == qmtest::ShapeKind::Rect && !shape.light) {
            b.left = std::min(b.left, shape.x);
            b.top = std::min(b.top, shape.y);
        }
    }
    return b;
}

qmtest::Shape rect(double x, double y, double width, double height)
{
    qmtest::Shape r;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
}

// The shapes of s moved by (x, y) and scaled by `scale`, into `into`.
void place_shapes(const qmtest::Symbol &s, double x, double y, double scale, qmtest::Symbol *into)
{
    for (qmtest::Shape shape : s.shapes) {
        shape.x = x + shape.x * scale;
        shape.y = y + shape.y * scale;
        shape.width *= scale;
        shape.height *= scale;
        shape.diameter *= scale;
        into->shapes.push_back(shape);
    }
}

// Lines of text, dots of 0.7 modules, their foot `foot` modules up.
void text_lines(const std::string &text, double left, double foot, qmtest::Symbol *into)
{
    const qmtest::Symbol t = qmtest::textSymbol(text);
    place_shapes(t, left, foot - t.height * 0.7, 0.7, into);
}

// The print over the symbol, in the symbol's own modules (so that it is
// placed, turned and seen in perspective as the symbol is), its foot `gap`
// modules above the bars' top, from two modules left of the first bar.
qmtest::Symbol print_over(const qmtest::Symbol &symbol, const GuardCase &c)
{
    qmtest::Symbol p;
    p.width = symbol.width;
    p.height = symbol.height;
    const BarsAt at = bars_at(symbol);
    const double n = c.plain->modules;
    const double left = at.left - 2.0;
    const double foot = at.top - c.gap;
    std::mt19937 random(c.seed);
    switch (c.print) {
    case Print::Weave: {
        // Columns one to three modules wide, rows two modules high, dark
        // where their counts add up odd, 24 modules high.
        double x = left;
        for (int column = 0; x < at.left + n + 2.0; ++column) {
            const double width = 1.0 + random() % 3;
            for (int row = 0; row < 12; ++row) {
                if ((column + row) % 2 != 0)
                    p.shapes.push_back(rect(x, foot - 2.0 * (row + 1), width, 2.0));
            }
            x += width;
        }
        break;
    }
    case Print::Dots:
        for (double y = foot - 1.0; y > foot - 19.0; y -= 3.0) {
            for (double x = left; x < at.left + n + 2.0; x += 3.0) {
                if (random() % 2 != 0)
                    p.shapes.push_back(rect(x, y, 1.0, 1.0));
            }
        }
        break;
    case Print::Text: {
        const char *const lines[] = {"Ingredients: water, sugar, salt", "Best before 2025-11-30 LOT 4711",
                                     "Made in 1l1l1l REF only"};
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += std::string(i > 0 ? "\n" : "") + lines[i];
        text_lines(text, left, foot, &p);
        break;
    }
    case Print::Leaders: {
        // Labels over the guards and the two halves, each on a leader line
        // standing on a brace over its part of the bars.
        const double parts[][2] = {{0.0, 3.0}, {3.0, n / 2.0 - 2.5}, {n / 2.0 - 2.5, n / 2.0 + 2.5},
                                   {n / 2.0 + 2.5, n - 3.0}, {n - 3.0, n}};
        const char *const labels[] = {"START", "DATA", "MID", "DATA", "STOP"};
        const double brace = foot - 0.3;
        for (int i = 0; i < 5; ++i) {
            const double from = at.left + parts[i][0] + 0.2;
            const double to = at.left + parts[i][1] - 0.2;
            const double middle = (from + to) / 2.0;
            p.shapes.push_back(rect(from, brace, to - from, 0.3));
            p.shapes.push_back(rect(from, brace, 0.3, 0.8));
            p.shapes.push_back(rect(to - 0.3, brace, 0.3, 0.8));
            p.shapes.push_back(rect(middle - 0.15, brace - 8.0, 0.3, 8.0));
            // A label's text is 0.7 x 6 modules a character, less a
            // dot's spacing after the last.
            const double wide = 0.7 * (6.0 * std::string(labels[i]).size() - 1.0);
            const double start = !c.labelsInALine ? middle - wide / 2.0
                                 : i == 0          ? at.left - c.labelsLeft
                                 : i == 4          ? at.left + n + c.labelsRight - wide
                                                   : middle - wide / 2.0;
            text_lines(labels[i], start, brace - 8.5 - (c.labelsInALine ? 0.0 : 7.0 * (i % 2)), &p);
        }
        break;
    }
    case Print::Code128: {
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_CODE128;
        spec.data = c.code;
        spec.height = c.codeHeight;
        const qmtest::Symbol code = qmtest::encodeSymbol(spec);
        place_shapes(code, left, foot - code.height * c.codeScale, c.codeScale, &p);
        break;
    }
    case Print::LabelEdge:
        break;
    }
    return p;
}

qmtest::Frame draw(const GuardCase &c)
{
    qmtest::SymbolSpec spec;
    spec.symbology = c.plain->symbology;
    spec.data = c.plain->data;
    spec.quietZones = true;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    qmtest::FrameSpec look;
    look.dark = 30;
    look.light = 215;
    look.blurSigma = 0.8;
    look.noiseSigma = 2.5;
    look.noiseSeed = c.seed;
    qmtest::FrameSpec placement = look;
    placement.pixelsPerModule = c.ppm;
    placement.centreX = 640.0;
    placement.centreY = 520.0;
    placement.angleDeg = c.pose->angle;
    placement.tiltXDeg = c.pose->tiltX;
    placement.tiltYDeg = c.pose->tiltY;
    qmtest::Frame f =
        qmtest::renderScene({qmtest::ScenePart{symbol, placement}, qmtest::ScenePart{print_over(symbol, c), placement}},
                            look);
    if (c.print == Print::LabelEdge) {
        // The label is paper; beyond its top edge, grey board.
        const qmtest::Homography toSymbol = qmtest::symbolToFrame(symbol, placement).inverse();
        const BarsAt at = bars_at(symbol);
        const double slope = std::tan(c.slant * 3.14159265358979 / 180.0);
        // The edge stands `gap` modules above the bars' top at the end of the
        // bars it comes nearest to.
        const double nearest = slope > 0.0 ? at.left + c.plain->modules : at.left;
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const qmtest::Point u = toSymbol.map({x + 0.5, y + 0.5});
                if (u.y < at.top - c.gap + slope * (u.x - nearest)) {
                    uint8_t &p = f.pixels[static_cast<size_t>(y) * f.width + x];
                    p = static_cast<uint8_t>(p * 3 / 5);
                }
            }
        }
    }
    return f;
}

// Each print under each pose, the symbols, add-ons, gaps (one to six
// modules), lines of text and module sizes taken by turns.
std::vector<GuardCase> guard_cases()
{
    const Print prints[] = {Print::Weave, Print::Dots, Print::Text, Print::Leaders, Print::LabelEdge, Print::Code128};
    std::vector<GuardCase> cases;
    int turn = 0;
    for (const Print print : prints) {
        for (const Pose &pose : kPoses) {
            cases.push_back({&kPlain[turn % 12], print, 1.0 + (turn * 5) % 6, 1 + turn % 3, &pose,
                             4.0 + 0.5 * (turn % 3), static_cast<uint32_t>(100 + turn)});
            ++turn;
        }
    }
    return cases;
}

std::string case_name(const GuardCase &c)
{
    char look[64];
    std::snprintf(look, sizeof look, " %g modules above, %s, %g px", c.gap, c.pose->name, c.ppm);
    return std::string(c.plain->read) + " under " + print_name(c.print) + look;
}

void expect_plain(const qmtest::Frame &frame, const char *read, const std::string &name)
{
    qmtest::TempDir dir;
    for (const char *aperture : {"2108", "50"}) {
        SCOPED_TRACE(name + " at ImageAperture=" + aperture);
        const qmtest::Line l = qmtest::verify_frame(
            frame, std::string(kEveryDecoder) + " --set PrintAve=1 --set ImageAperture=" + aperture, dir);
        EXPECT_EQ(l.decoded, 1);
        EXPECT_EQ(l.data, read);
        EXPECT_EQ(qmtest::readFile(dir.file("work/print.txt")).find("Link flag SET"), std::string::npos);
    }
}

TEST(QmverifyCompositeGuard, PlainEanUpcUnderPrintAboveItIsNoFailedComposite)
{
    for (const GuardCase &c : guard_cases())
        expect_plain(draw(c), c.plain->read, case_name(c));
}

// Labels and pages where a plain EAN/UPC was first seen taken for a failed
// composite: a woven texture 6 modules above an EAN-13; a Code 128 11
// modules above a UPC-E with a 5-digit add-on, in perspective; a printed
// diagram of an EAN-8 whose labels stand on leader lines down to the bars;
// an ISBN's EAN-13 whose label's top edge runs 3 modules above its bars;
// three lines of text above a UPC-E with a 5-digit add-on, whose words
// after the first begin and end near where a component's rows would.
TEST(QmverifyCompositeGuard, PrintOnceTakenForAComponentLeavesTheSymbolPlain)
{
    const Plain woven{BARCODE_EANX, "748526057479", 95, "7485260574790"};
    const Plain code128{BARCODE_UPCE, "0043321+02332", 51, "00433219+02332"};
    const Plain diagram{BARCODE_EANX, "5900127", 67, "59001270"};
    const Plain isbn{BARCODE_EANX, "978020131005", 95, "9780201310054"};
    const Pose perspective{"in perspective", 0.0, 9.2, 7.8};
    const Pose turned{"turned", -4.0, 0.0, 0.0};
    GuardCase cases[] = {
        {&woven, Print::Weave, 6.0, 0, &kPoses[0], 4.0, 1},
        {&code128, Print::Code128, 10.0, 0, &perspective, 6.0, 2},
        {&diagram, Print::Leaders, 1.0, 0, &kPoses[0], 4.0, 3},
        {&isbn, Print::LabelEdge, 3.0, 0, &turned, 4.0, 4},
    };
    // A short Code 128 of a module a twentieth narrower than the UPC-E's;
    // the diagram's labels in a line of text that begins 4 modules left of
    // the first bar and ends a module right of the last, where a CC-A's
    // rows would; the label's edge level in the frame, the symbol turned on
    // the label.
    cases[1].code = "X1";
    cases[1].codeHeight = 35.0;
    cases[1].codeScale = 0.95;
    cases[2].labelsInALine = true;
    cases[2].labelsLeft = 4.0;
    cases[2].labelsRight = 1.0;
    cases[3].slant = 4.0;
    for (const GuardCase &c : cases)
        expect_plain(draw(c), c.plain->read, case_name(c));
    expect_plain(qmtest::drawnFrame({"-b", "37", "-d", "0140130+30800", "--quiet", "--ppm", "5.57", "--centre",
                                     "646.82,460.43", "--angle", "-1.45", "--add", "--text",
                                     "in 1l1l1l only REF water|SN Best 2025-11-30|mg Made Sterile only", "--ppm",
                                     "2.93", "--centre", "508.02,239.78", "--angle", "0.06"}),
                 "01401307+30800", "text over a UPC-E with a 5-digit add-on");
}

}  // namespace
