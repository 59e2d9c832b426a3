// EAN/UPC composites whose component is damaged, verified by qmverify: an
// EAN/UPC carries no flag announcing its component, so what survives of the
// damaged component over it, where its composite type puts it, tells it is
// a composite. Such a frame reads whole where the component's error
// correction allows, or else is a failed composite graded F with the
// EAN/UPC's data, through the automatic aperture and the device's fixed one
// alike, and never passes as the plain EAN/UPC nor reads as nothing;
// upright, upside down and turned by as much as a composite reads, with or
// without an add-on beside the symbol; and so with a void down the
// component into the bars' top, a crease across both, or the component
// printed up to 8 modules out of register.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

struct Family {
    const char *name;
    std::vector<std::string> symbol;  // qmrender's options of the composite
    const char *linear;               // the EAN/UPC's data, check digit included
    const char *whole;                // the composite's data
};

// The component holds AI 10 "ABC123"; zint draws a CC-A of 4 columns over
// EAN-13 and UPC-A, 3 over EAN-8 and 2 over UPC-E, and a CC-B of 4.
const char *const kComponentData = "10ABC123";
const Family kFamilies[] = {
    {"Ean13CcA",
     {"-b", "130", "-d", "[10]ABC123", "--primary", "331234567890", "--option1", "1"},
     "3312345678903",
     "331234567890310ABC123"},
    {"Ean13CcB",
     {"-b", "130", "-d", "[10]ABC123", "--primary", "331234567890", "--option1", "2"},
     "3312345678903",
     "331234567890310ABC123"},
    {"UpcACcA",
     {"-b", "135", "-d", "[10]ABC123", "--primary", "01234567890", "--option1", "1"},
     "012345678905",
     "01234567890510ABC123"},
    {"UpcACcB",
     {"-b", "135", "-d", "[10]ABC123", "--primary", "01234567890", "--option1", "2"},
     "012345678905",
     "01234567890510ABC123"},
    {"Ean8CcA",
     {"-b", "130", "-d", "[10]ABC123", "--primary", "1234567", "--option1", "1"},
     "12345670",
     "1234567010ABC123"},
    {"UpcECcA",
     {"-b", "136", "-d", "[10]ABC123", "--primary", "0123456", "--option1", "1"},
     "01234565",
     "0123456510ABC123"},
};

enum class Harm { Block, Invert, Band, WideInvert, TopBlock, EndBlock, Faint, Blur, Cut, Move, Stripe, Crease };

struct Damage {
    const char *name;
    Harm harm;
    int grey;         // a block's or the band's grey
    double fraction;  // of the pixels inverted; of the contrast left; a blur's sigma or a move, modules; a
                      // stripe's width, modules; a crease's turn from the bars, degrees
};

// Blocks of 7 by 6.3 modules (the 21 by 19 pixels at 3 pixels a
// module) of the paper's grey, a lighter one and white, a fifth, half and
// four fifths across the component, each grey at each place over the
// families; pixels inverted at random; a white band over the middle 40 % of
// the component's height.
const Damage kDamages[] = {
    {"Block220", Harm::Block, 220, 0.0}, {"Block240", Harm::Block, 240, 0.0}, {"Block255", Harm::Block, 255, 0.0},
    {"Invert15", Harm::Invert, 0, 0.15}, {"Invert30", Harm::Invert, 0, 0.30}, {"Band", Harm::Band, 255, 0.0},
};
const double kPlaces[] = {0.2, 0.5, 0.8};

// Damage of other kinds: 30 % of the pixels of the component's rows and of
// its separator inverted across the frame's width; a white block 7 modules
// wide from the component's top down into the bars' top (at a fifth, half
// or four fifths across); a block 12 modules wide over the left end of the
// rows (the paper's grey) or over the right end (white); the component
// printed at a fifth of its contrast; blurred by a module; cut by the
// frame's edge through the middle of its rows; moved 3 modules left or 4
// right of its place.
const Damage kOtherDamages[] = {
    {"WideInvert", Harm::WideInvert, 0, 0.30}, {"TopBlock", Harm::TopBlock, 255, 0.0},
    {"LeftEnd", Harm::EndBlock, 220, 0.0},     {"RightEnd", Harm::EndBlock, 255, 1.0},
    {"Faint", Harm::Faint, 0, 0.2},            {"Blur", Harm::Blur, 0, 1.0},
    {"Cut", Harm::Cut, 0, 0.5},                {"MovedLeft", Harm::Move, 0, -3.0},
    {"MovedRight", Harm::Move, 0, 4.0},
};

// A void: a white stripe 6.7 modules wide (the 20 pixels at 3 pixels
// a module) from the component's top down into the bars, 12 modules into
// them; a dark crease 2 pixels wide across the component and the bars,
// turned 10 or 50 degrees from them one way or 60 the other.
const Damage kStripe{"Stripe", Harm::Stripe, 255, 6.7};
const Damage kCreases[] = {{"Crease10", Harm::Crease, 20, 10.0},
                           {"Crease50", Harm::Crease, 20, 50.0},
                           {"CreaseMinus60", Harm::Crease, 20, -60.0}};
// The component moved along its rows 6 to 8 modules, right or left.
const Damage kMoves[] = {
    {"MovedLeft6", Harm::Move, 0, -6.0}, {"MovedRight7", Harm::Move, 0, 7.0}, {"MovedLeft8", Harm::Move, 0, -8.0}};

struct Box {
    int top, bottom, left, right;
};

// The component's pixels: from the first row that holds dark pixels down to
// the separator, whose rows hold only the linear part's few guard bars.
Box component_box(const qmtest::Frame &f)
{
    const auto dark = [&f](int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x] < 110; };
    Box b{-1, -1, f.width, -1};
    int peak = 0;
    for (int y = 0; y < f.height; ++y) {
        int count = 0;
        int first = -1;
        int last = -1;
        for (int x = 0; x < f.width; ++x) {
            if (dark(x, y)) {
                ++count;
                last = x;
                first = first < 0 ? x : first;
            }
        }
        if (b.top < 0 && count == 0)
            continue;
        if (b.top < 0)
            b.top = y;
        if (y < b.top + 3)
            peak = std::max(peak, count);
        else if (count * 5 < peak * 2)
            break;
        b.bottom = y;
        b.left = std::min(b.left, first);
        b.right = std::max(b.right, last);
    }
    return b;
}

// The first row under the component's separator that crosses the linear
// part's bars (more than its few guard bars).
int bars_top(const qmtest::Frame &f, const Box &b)
{
    for (int y = b.bottom + 1; y < f.height; ++y) {
        int count = 0;
        for (int x = 0; x < f.width; ++x)
            count += f.pixels[static_cast<size_t>(y) * f.width + x] < 110 ? 1 : 0;
        if (count > 20)
            return y;
    }
    return f.height - 1;
}

// The symbol drawn by the options, turned by angle degrees about its
// centre; the damage is placed on it as it stands upright (the pixels of
// the upright drawing that the turned one's pixels show).
struct Drawing {
    qmtest::Frame frame;
    qmtest::Homography toUpright;
    qmtest::Frame upright;
};

Drawing draw(const std::vector<std::string> &options, double angle)
{
    const qmtest::RenderCommand level = qmtest::parseRenderCommand(options);
    if (angle == 0.0) {
        qmtest::Frame frame = qmtest::renderCommand(level);
        return Drawing{frame, qmtest::Homography{}, frame};
    }
    std::vector<std::string> turnedOptions = options;
    turnedOptions.insert(turnedOptions.end(), {"--angle", std::to_string(angle)});
    const qmtest::RenderCommand turned = qmtest::parseRenderCommand(turnedOptions);
    const auto placement = [](const qmtest::RenderCommand &c) {
        qmtest::FrameSpec spec = c.parts.front().placement;
        spec.width = c.look.width;
        spec.height = c.look.height;
        return spec;
    };
    const qmtest::Symbol &symbol = level.parts.front().symbol;
    return Drawing{qmtest::renderCommand(turned),
                   qmtest::symbolToFrame(symbol, placement(level)) *
                       qmtest::symbolToFrame(symbol, placement(turned)).inverse(),
                   qmtest::renderCommand(level)};
}

// Every pixel of the drawing whose upright place lies in the rectangle
// (upright pixels, inclusive), in the frame's order, given to paint with
// its upright place.
template <typename Paint>
void each_place_in(Drawing &d, int top, int bottom, int left, int right, Paint paint)
{
    qmtest::Frame &f = d.frame;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            const qmtest::Point u = d.toUpright.map({x + 0.5, y + 0.5});
            const long ux = std::lround(u.x - 0.5);
            const long uy = std::lround(u.y - 0.5);
            if (ux >= left && ux <= right && uy >= top && uy <= bottom)
                paint(f.pixels[static_cast<size_t>(y) * f.width + x], u);
        }
    }
}

template <typename Paint>
void each_pixel_in(Drawing &d, int top, int bottom, int left, int right, Paint paint)
{
    each_place_in(d, top, bottom, left, right, [&paint](uint8_t &p, qmtest::Point) { paint(p); });
}

// The pixels of the drawing whose upright place lies in the rectangle
// blurred by a Gaussian of sigma pixels, the drawing as it was around them.
void blur_in(Drawing &d, int top, int bottom, int left, int right, double sigma)
{
    qmtest::Frame &f = d.frame;
    const int reach = static_cast<int>(3 * sigma) + 1;
    std::vector<double> kernel(static_cast<size_t>(2 * reach + 1));
    double total = 0.0;
    for (int i = -reach; i <= reach; ++i)
        total += kernel[static_cast<size_t>(i + reach)] = std::exp(-0.5 * i * i / (sigma * sigma));
    const auto at = [&f](int x, int y) {
        return f.pixels[static_cast<size_t>(std::clamp(y, 0, f.height - 1)) * f.width + std::clamp(x, 0, f.width - 1)];
    };
    std::vector<double> across(f.pixels.size());
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            double sum = 0.0;
            for (int i = -reach; i <= reach; ++i)
                sum += kernel[static_cast<size_t>(i + reach)] * at(x + i, y);
            across[static_cast<size_t>(y) * f.width + x] = sum / total;
        }
    }
    each_place_in(d, top, bottom, left, right, [&](uint8_t &p, qmtest::Point) {
        const size_t k = static_cast<size_t>(&p - f.pixels.data());
        const int x = static_cast<int>(k % static_cast<size_t>(f.width));
        const int y = static_cast<int>(k / static_cast<size_t>(f.width));
        double sum = 0.0;
        for (int i = -reach; i <= reach; ++i)
            sum += kernel[static_cast<size_t>(i + reach)] *
                   across[static_cast<size_t>(std::clamp(y + i, 0, f.height - 1)) * f.width + x];
        p = static_cast<uint8_t>(std::lround(sum / total));
    });
}

void damage(Drawing &drawing, const Damage &d, double place, double ppm)
{
    const Box b = component_box(drawing.upright);
    ASSERT_GT(b.bottom - b.top, 3 * ppm) << "no component found";
    const int middle = (b.top + b.bottom) / 2;
    const int bars = bars_top(drawing.upright, b);
    const int paper = drawing.upright.at(b.left, std::max(0, b.top - static_cast<int>(4 * ppm)));
    const auto grey = [&d](uint8_t &p) { p = static_cast<uint8_t>(d.grey); };
    switch (d.harm) {
    case Harm::Block: {
        const int width = static_cast<int>(7 * ppm);
        const int height = std::min(static_cast<int>(6.3 * ppm), b.bottom - b.top + 1);
        const int centre = b.left + static_cast<int>((b.right - b.left) * place);
        each_pixel_in(drawing, middle - height / 2, middle - height / 2 + height - 1, centre - width / 2,
                      centre - width / 2 + width - 1, grey);
        break;
    }
    case Harm::Invert: {
        std::mt19937 random(105);
        const auto limit = static_cast<uint32_t>(d.fraction * 4294967295.0);
        each_pixel_in(drawing, b.top, b.bottom, b.left, b.right, [&](uint8_t &p) {
            if (random() < limit)
                p = static_cast<uint8_t>(255 - p);
        });
        break;
    }
    case Harm::Band: {
        const int height = std::max(2, (b.bottom - b.top + 1) * 2 / 5);
        each_pixel_in(drawing, middle - height / 2, middle - height / 2 + height - 1, b.left - 2, b.right + 2, grey);
        break;
    }
    case Harm::WideInvert: {
        std::mt19937 random(2);
        const auto limit = static_cast<uint32_t>(d.fraction * 4294967295.0);
        each_pixel_in(drawing, b.top - 1, bars - 5, 0, drawing.upright.width - 1, [&](uint8_t &p) {
            if (random() < limit)
                p = static_cast<uint8_t>(255 - p);
        });
        break;
    }
    case Harm::TopBlock: {
        const int width = static_cast<int>(7 * ppm);
        const int centre = b.left + static_cast<int>((b.right - b.left) * place);
        each_pixel_in(drawing, b.top - 1, bars + static_cast<int>(1.3 * ppm), centre - width / 2,
                      centre - width / 2 + width - 1, grey);
        break;
    }
    case Harm::EndBlock: {
        const int width = static_cast<int>(12 * ppm);
        const int outside = static_cast<int>(2 * ppm);
        const int left = d.fraction == 0.0 ? b.left - outside : b.right + outside - width;
        each_pixel_in(drawing, b.top - 2, b.bottom + 1, left, left + width, grey);
        break;
    }
    case Harm::Faint:
        each_pixel_in(drawing, b.top - static_cast<int>(ppm), b.bottom + 1, b.left - static_cast<int>(3 * ppm),
                      b.right + static_cast<int>(3 * ppm), [&](uint8_t &p) {
                          p = static_cast<uint8_t>(std::lround(paper - (paper - p) * d.fraction));
                      });
        break;
    case Harm::Blur:
        blur_in(drawing, b.top - static_cast<int>(2 * ppm), b.bottom, b.left - static_cast<int>(3 * ppm),
                b.right + static_cast<int>(3 * ppm), d.fraction * ppm);
        break;
    case Harm::Cut: {
        // The frame's edge nearest the component runs through the middle of
        // its rows: the frame's rows beyond it are cut away, the rest
        // moved up (down upside down) and the frame filled with paper.
        qmtest::Frame &f = drawing.frame;
        const qmtest::Point m = drawing.toUpright.inverse().map(
            {0.5 * (b.left + b.right) + 0.5, b.top + (b.bottom - b.top) * d.fraction + 0.5});
        const int edge = static_cast<int>(m.y);
        const bool top = edge < f.height / 2;
        const int cut = top ? edge : f.height - 1 - edge;
        std::vector<uint8_t> moved(f.pixels.size(), static_cast<uint8_t>(paper));
        const size_t shift = static_cast<size_t>(cut) * f.width;
        if (top)
            std::copy(f.pixels.begin() + static_cast<long>(shift), f.pixels.end(), moved.begin());
        else
            std::copy(f.pixels.begin(), f.pixels.end() - static_cast<long>(shift), moved.begin() + static_cast<long>(shift));
        f.pixels = moved;
        break;
    }
    case Harm::Stripe: {
        const int width = static_cast<int>(std::lround(d.fraction * ppm));
        const int centre = b.left + static_cast<int>((b.right - b.left) * place);
        each_pixel_in(drawing, b.top - 1, bars + static_cast<int>(12 * ppm), centre - width / 2,
                      centre - width / 2 + width - 1, grey);
        break;
    }
    case Harm::Crease: {
        // Through the place across the component's middle, from its top to
        // 20 modules into the bars, two pixels wide.
        const double across = b.left + (b.right - b.left) * place;
        const double slant = std::tan(d.fraction * 3.14159265358979 / 180.0);
        const double norm = std::sqrt(1.0 + slant * slant);
        const int reach = static_cast<int>(std::fabs(slant) * (bars + 20 * ppm - b.top)) + 2;
        each_place_in(drawing, b.top - 1, bars + static_cast<int>(20 * ppm), b.left - reach, b.right + reach,
                      [&](uint8_t &p, qmtest::Point u) {
                          const double off = (u.x - across) - slant * (u.y - middle);
                          if (std::fabs(off) / norm <= 1.0)
                              p = static_cast<uint8_t>(d.grey);
                      });
        break;
    }
    case Harm::Move: {
        const qmtest::Frame before = drawing.frame;
        const qmtest::Homography toFrame = drawing.toUpright.inverse();
        const double shift = d.fraction * ppm;
        const int reach = static_cast<int>(std::fabs(shift) + ppm) + 1;
        each_place_in(drawing, b.top - 1, b.bottom, b.left - reach, b.right + reach, [&](uint8_t &p, qmtest::Point u) {
            const double from = u.x - shift;
            if (from < b.left - ppm || from > b.right + 1 + ppm) {
                p = static_cast<uint8_t>(paper);
                return;
            }
            const qmtest::Point t = toFrame.map({from, u.y});
            p = before.at(std::clamp(static_cast<int>(t.x), 0, before.width - 1),
                          std::clamp(static_cast<int>(t.y), 0, before.height - 1));
        });
        break;
    }
    }
}

struct DamageCase {
    const Family *family;
    const Damage *damage;
    double place;
    int ppmAt50;  // pixels a module of the frame verified through the 5-mil aperture
    double angle;  // degrees the composite is turned, counter-clockwise
    const char *addOn = "";  // the add-on's digits after a "+", or none
};

class DamagedComponent : public ::testing::TestWithParam<DamageCase> {};

// The composite's data whole, or the EAN/UPC's graded F(0.0) with the lines
// of a component announced and not found. Where an add-on stands beside
// the symbol, a whole read holds the EAN/UPC's and the component's data
// (the add-on's place in it is not asked here), and a failed composite the
// EAN/UPC's data with the add-on's digits after it.
void expect_whole_or_failed(const qmtest::Line &l, const DamageCase &c, const qmtest::TempDir &dir)
{
    ASSERT_EQ(l.decoded, 1);
    const std::string linear = c.family->linear;
    const bool addOn = *c.addOn != '\0';
    if (addOn ? l.data.find(kComponentData) != std::string::npos && l.data.find(linear) != std::string::npos
              : l.data == c.family->whole)
        return;
    if (addOn) {
        EXPECT_EQ(l.data.substr(0, linear.size()), linear);
        EXPECT_NE(l.data.find(c.addOn + 1, linear.size()), std::string::npos) << l.data;
    } else {
        EXPECT_EQ(l.data, linear);
    }
    EXPECT_EQ(l.grade, 'F');
    EXPECT_EQ(l.value, 0.0);
    const std::string print = qmtest::readFile(dir.file("work/print.txt"));
    EXPECT_NE(print.find("\r\nOverall Symbol Grade: F(0.0)\r\n \r\nLink flag SET but Composite\r\n"),
              std::string::npos)
        << print;
}

// At 3 pixels a module through the automatic aperture, and at 4 or 5
// through the device's 5-mil one, turned as the case says: the composite's
// data whole, or the EAN/UPC's graded F(0.0) with the lines of a component
// announced and not found.
TEST_P(DamagedComponent, ReadsWholeOrIsAFailedComposite)
{
    const DamageCase &c = GetParam();
    qmtest::TempDir dir;
    const struct {
        int aperture;
        int ppm;
    } looks[] = {{2108, 3}, {50, c.ppmAt50}};
    for (const auto &look : looks) {
        std::vector<std::string> symbol = c.family->symbol;
        const auto primary = std::find(symbol.begin(), symbol.end(), "--primary") + 1;
        *primary += c.addOn;
        symbol.insert(symbol.end(), {"--quiet", "--ppm", std::to_string(look.ppm)});
        Drawing drawing = draw(symbol, c.angle);
        ASSERT_NO_FATAL_FAILURE(damage(drawing, *c.damage, c.place, look.ppm));
        const std::string options = std::string(*c.addOn != '\0' ? "--set UpcSupp=1 " : "") +
                                    "--set UpdfEnter=1 --set PrintAve=1 --set ImageAperture=" +
                                    std::to_string(look.aperture);
        SCOPED_TRACE(options + " at " + std::to_string(look.ppm) + " px a module");
        expect_whole_or_failed(qmtest::verify_frame(drawing.frame, options, dir), c, dir);
    }
}

// Every family with every damage; the blocks' places turn with the family,
// so that each grey stands at each place, and the modules at aperture 50
// are 4 and 5 pixels by turns, so that each family and each damage is seen
// at both. With add-ons, a 2-digit and a 5-digit one by turns.
std::vector<DamageCase> damage_cases(bool addOns)
{
    std::vector<DamageCase> cases;
    int family = 0;
    for (const Family &f : kFamilies) {
        int grey = 0;
        int damage = 0;
        for (const Damage &d : kDamages) {
            const double place = d.harm == Harm::Block ? kPlaces[(family + grey++) % 3] : 0.0;
            const char *addOn = !addOns ? "" : (family + damage) % 2 == 0 ? "+12" : "+12345";
            cases.push_back({&f, &d, place, (family + damage++) % 2 == 0 ? 4 : 5, 0.0, addOn});
        }
        ++family;
    }
    return cases;
}

// Every family with every damage of the other kinds, upright and upside
// down, without an add-on and with a 2-digit or a 5-digit one, by turns;
// the top block at each place.
std::vector<DamageCase> other_damage_cases()
{
    const char *const addOns[] = {"", "+12", "+12345"};
    std::vector<DamageCase> cases;
    int family = 0;
    for (const Family &f : kFamilies) {
        int damage = 0;
        for (const Damage &d : kOtherDamages) {
            const int turn = family + damage++;
            cases.push_back({&f, &d, kPlaces[turn % 3], turn % 2 == 0 ? 4 : 5, turn % 2 == 0 ? 0.0 : 180.0,
                             addOns[turn % 3]});
        }
        ++family;
    }
    return cases;
}

// Turned as far as composites read, 6 degrees from upright and from upside
// down and between: the lines stored along the turned symbol meet its
// component's rows at other places along them than its bars' first
// reading, and upside down that reading is the furthest from them; a line
// that crosses the end of the bars may misread one of its guards. Each
// family once, blocks, inverted pixels and the band.
std::vector<DamageCase> turned_cases()
{
    const struct {
        int family;
        int damage;
        double place;
        int ppmAt50;
        double angle;
    } turned[] = {
        {0, 1, 0.5, 4, 6.0},   {3, 4, 0.0, 5, -6.0}, {4, 0, 0.2, 4, 186.0},
        {2, 5, 0.0, 4, 183.0}, {1, 1, 0.5, 4, 177.0}, {5, 2, 0.8, 4, 174.0},
    };
    std::vector<DamageCase> cases;
    for (const auto &t : turned)
        cases.push_back({&kFamilies[t.family], &kDamages[t.damage], t.place, t.ppmAt50, t.angle});
    return cases;
}

// A stripe at either end of the separator, where it takes the separator's
// bars over a guard with it, and across its middle (the stripe);
// creases; and moves with a 2-digit add-on beside the symbol. Each family at
// least once, upright and upside down, both kinds of add-on with stripes.
std::vector<DamageCase> void_crease_move_cases()
{
    const Family *const f = kFamilies;
    return {
        {&f[0], &kStripe, 0.5, 4, 0.0, ""},
        {&f[0], &kStripe, 0.5, 5, 0.0, "+12"},
        {&f[3], &kStripe, 0.5, 4, 180.0, "+12345"},
        {&f[4], &kStripe, 0.5, 4, 0.0, "+12345"},
        {&f[1], &kStripe, 0.03, 5, 0.0, "+12"},
        {&f[2], &kStripe, 0.97, 4, 180.0, ""},
        {&f[5], &kStripe, 0.03, 4, 180.0, "+12345"},
        {&f[4], &kStripe, 0.97, 5, 0.0, "+12"},
        {&f[2], &kCreases[0], 0.6, 4, 0.0, "+12"},
        {&f[1], &kCreases[0], 0.6, 5, 180.0, "+12345"},
        {&f[0], &kCreases[1], 0.2, 5, 0.0, "+12"},
        {&f[0], &kCreases[2], 0.8, 4, 180.0, "+12"},
        {&f[2], &kMoves[0], 0.0, 5, 180.0, "+12"},
        {&f[0], &kMoves[1], 0.0, 4, 0.0, "+12"},
        {&f[5], &kMoves[1], 0.0, 5, 0.0, "+12"},
        {&f[3], &kMoves[1], 0.0, 4, 0.0, "+12"},
        {&f[5], &kMoves[2], 0.0, 5, 180.0, "+12"},
    };
}

std::string case_name(const ::testing::TestParamInfo<DamageCase> &info)
{
    const DamageCase &c = info.param;
    std::string name = std::string(c.family->name) + c.damage->name;
    if (c.damage->harm == Harm::TopBlock)
        name += std::to_string(static_cast<int>(std::lround(c.place * 10)));
    if (c.damage->harm == Harm::Stripe || c.damage->harm == Harm::Crease)
        name += std::to_string(static_cast<int>(std::lround(c.place * 100)));
    if (c.angle != 0.0)
        name += (c.angle < 0.0 ? "TurnedMinus" : "Turned") + std::to_string(static_cast<int>(std::fabs(c.angle)));
    if (*c.addOn != '\0')
        name += "AddOn" + std::to_string(std::strlen(c.addOn) - 1);
    return name;
}

INSTANTIATE_TEST_SUITE_P(SixFamilies, DamagedComponent, ::testing::ValuesIn(damage_cases(false)), case_name);
INSTANTIATE_TEST_SUITE_P(Turned, DamagedComponent, ::testing::ValuesIn(turned_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(SixFamiliesWithAddOns, DamagedComponent, ::testing::ValuesIn(damage_cases(true)),
                         case_name);
INSTANTIATE_TEST_SUITE_P(OtherDamage, DamagedComponent, ::testing::ValuesIn(other_damage_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(VoidsCreasesMoves, DamagedComponent, ::testing::ValuesIn(void_crease_move_cases()),
                         case_name);

}  // namespace
