// qmverify with every decoder on, on frames holding a composite beside
// other symbols: a component joins only the linear symbol it stands over
// (a MicroPDF417 never does), each of two composites reads whole or not at
// all, and composites turned about half round read whole; and a
// composite's data as one string.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/RenderCommand.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

namespace {

const char *const kEveryDecoder =
    "--set RssEnabled=2 --set UpcSupp=1 --set EnablePharma=1 --set MsiEnable=3 --set DmxEnabled=1 "
    "--set QrEnabled=1 --set AztecEnabled=1 --set MaxiEnabled=1 --set PdfEnter=1 --set UpdfEnter=1";

std::vector<std::string> words(const std::string &s)
{
    std::vector<std::string> out;
    std::string w;
    for (const char c : s) {
        if (c == ' ') {
            if (!w.empty())
                out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty())
        out.push_back(w);
    return out;
}

qmtest::Line verify(const std::string &options, const qmtest::TempDir &dir)
{
    return qmtest::verify_frame(qmtest::drawnFrame(words(options)), kEveryDecoder, dir);
}

// Two composites and their data as qmverify prints them: the linear part's
// (EAN-13 with its check digit, GS1-128 with its leading FNC1) followed by
// the component's.
const std::string kEanA = "-b 130 -d [90]ABC --primary 331234567890 --quiet --ppm 4";
const std::string kEanB = "-b 130 -d [90]XYZ123 --primary 401234567890 --quiet --ppm 4";
const std::string kEanAData = "3312345678903" "90ABC";
const std::string kEanBData = "4012345678901" "90XYZ123";
const std::string kGs1A = "-b 131 -d [90]ABC --primary [01]03312345678903 --quiet --ppm 3";
const std::string kGs1B = "-b 131 -d [90]XYZ123 --primary [01]04012345678901 --quiet --ppm 3";
const std::string kGs1AData = "\\x81" "0103312345678903" "90ABC";
const std::string kGs1BData = "\\x81" "0104012345678901" "90XYZ123";

// A MicroPDF417 centred over a linear symbol is a symbol of its own: the
// frame reads as the one or the other, never as their data joined.
TEST(QmverifyCompositePairing, MicroPdf417OverALinearSymbolIsNoComponent)
{
    qmtest::TempDir dir;
    const std::string micro = "-b 84 -d MICROPDF417 --option2 2 --quiet --ppm 4 --centre 640,300 --add ";
    const struct {
        const char *linear;
        const char *data;
    } cases[] = {
        {"-b 13 -d 4006381333931", "4006381333931"},
        {"-b 34 -d 03600029145", "036000291452"},
        {"-b 20 -d ABC12345", "ABC12345"},
        {"-b 16 -d [01]03312345678903[10]AB1", "\\x81010331234567890310AB1"},
        {"-b 29 -d 0331234567890", "0103312345678903"},
    };
    for (const auto &c : cases) {
        const qmtest::Line l = verify(micro + c.linear + " --quiet --ppm 4 --centre 640,650", dir);
        EXPECT_EQ(l.decoded, 1) << c.linear;
        EXPECT_EQ(l.data, l.code == 16 ? std::string("MICROPDF417") : std::string(c.data)) << c.linear;
    }
}

// Two composites in one frame, side by side, diagonal and one above the
// other, and a plain EAN-13 over a composite: the frame reads as one whole
// composite (or, for the plain EAN-13, as that symbol).
TEST(QmverifyCompositePairing, EachLinearPartTakesItsOwnComponent)
{
    qmtest::TempDir dir;
    const struct {
        const char *name;
        std::string options;
        std::vector<std::string> readings;
    } cases[] = {
        {"EAN-13 composites side by side", kEanA + " --centre 330,480 --add " + kEanB + " --centre 950,480",
         {kEanAData, kEanBData}},
        {"EAN-13 composites diagonal", kEanA + " --centre 330,250 --add " + kEanB + " --centre 950,700",
         {kEanAData, kEanBData}},
        {"EAN-13 composites stacked", kEanA + " --centre 640,250 --add " + kEanB + " --centre 640,700",
         {kEanAData, kEanBData}},
        {"GS1-128 composites side by side", kGs1A + " --centre 330,480 --add " + kGs1B + " --centre 950,480",
         {kGs1AData, kGs1BData}},
        {"GS1-128 composites stacked", kGs1A + " --centre 640,250 --add " + kGs1B + " --centre 640,700",
         {kGs1AData, kGs1BData}},
        {"GS1-128 + CC-C composites stacked",
         kGs1A + " --option1 3 --centre 640,250 --add " + kGs1B + " --option1 3 --centre 640,700",
         {kGs1AData, kGs1BData}},
        {"GS1-128 + CC-C composites side by side",
         kGs1A + " --option1 3 --centre 330,480 --add " + kGs1B + " --option1 3 --centre 950,480",
         {kGs1AData, kGs1BData}},
        {"GS1-128 + CC-C composites stacked upside down",
         kGs1A + " --option1 3 --centre 640,250 --angle 180 --add " + kGs1B +
             " --option1 3 --centre 640,700 --angle 180",
         {kGs1AData, kGs1BData}},
        {"EAN-13 over an EAN-13 composite",
         "-b 13 -d 4006381333931 --quiet --ppm 4 --centre 640,250 --add " + kEanA + " --centre 640,650",
         {kEanAData, "4006381333931"}},
    };
    for (const auto &c : cases) {
        const qmtest::Line l = verify(c.options, dir);
        EXPECT_EQ(l.decoded, 1) << c.name;
        EXPECT_NE(std::find(c.readings.begin(), c.readings.end(), l.data), c.readings.end()) << c.name << ": " << l.data;
        EXPECT_NE(l.grade, 'F') << c.name;
    }
}

// Two GS1-128 composites side by side, a CC-B over the left and a CC-A over
// the right, blurred and turned a little. Through the device's aperture the
// left linear part is elected, yet some grading lines read the right one
// where the left fails: the frame reads one composite whole, or a GS1-128
// alone, never one symbol's linear part with the other's component.
TEST(QmverifyCompositePairing, SideBySideLinearPartTakesNoComponentOfItsNeighbour)
{
    qmtest::TempDir dir;
    const std::string left = "\\x81" "0148273331554423";
    const std::string right = "\\x81" "0181725162332633";
    const std::vector<std::string> readings = {left + "90E8OXE6JQZJLLJPUC2P9", right + "90H3SFC", left, right};
    const qmtest::Frame frame = qmtest::drawnFrame(words(
        "-b 131 -d [90]E8OXE6JQZJLLJPUC2P9 --primary [01]48273331554423 --option1 2 --quiet --ppm 3.22 "
        "--centre 337.58,487.06 --angle -1.34 --add -b 131 -d [90]H3SFC --primary [01]81725162332633 "
        "--option1 1 --quiet --ppm 3.22 --centre 942.42,472.94 --angle -1.34 --dark 57 --light 216 "
        "--noise 0.62 --seed 25996 --blur 1.17"));
    for (const char *aperture : {"--set ImageAperture=50", "--set ImageAperture=2108"}) {
        const qmtest::Line l = qmtest::verify_frame(frame, std::string(kEveryDecoder) + " " + aperture, dir);
        EXPECT_EQ(l.decoded, 1) << aperture;
        EXPECT_NE(std::find(readings.begin(), readings.end(), l.data), readings.end()) << aperture << ": " << l.data;
    }
}

// A tall MicroPDF417 turned about half round over a UPC-A, in little
// light and noise: a line across the UPC-A's bars that reads as one of the
// MicroPDF417's rows is no second copy of it, and the symbol is graded on
// its own rows as it is alone.
TEST(QmverifyCompositePairing, ALinearSymbolsBarsReadAsARowAreNoCopyOfAMicroPdf417)
{
    qmtest::TempDir dir;
    const std::string look = " --dark 22 --light 158 --noise 2.7 --seed 55680";
    const std::string micro =
        "-b 84 -d D6ZTHOX0M_5F53RDCGHT6BW9LIJ0K --option2 1 --quiet --ppm 3.4 --centre 646.43,366.23 --angle 183.23";
    const std::string upcA = "-b 34 -d 71583243788 --quiet --ppm 3.4 --centre 633.57,593.77 --angle 183.23";
    const qmtest::Line both = verify(upcA + " --add " + micro + look, dir);
    const qmtest::Line alone = verify(micro + look, dir);
    EXPECT_EQ(both.code, 16);
    EXPECT_EQ(both.data, "D6ZTHOX0M_5F53RDCGHT6BW9LIJ0K");
    EXPECT_EQ(both.grade, alone.grade);
    EXPECT_EQ(both.value, alone.value);
}

// A DataBar read only right to left measures no tilt of its own, and a
// blurred GS1-128 composite turned 5 degrees was read along its
// component's tilt without its linear part: both read whole, along the
// linear part's side.
TEST(QmverifyCompositePairing, CompositesTurnedNearlyHalfRoundReadWhole)
{
    qmtest::TempDir dir;
    const struct {
        std::string options;
        int code;
        std::string data;
    } cases[] = {
        {"-b 132 -d [90]ABC --primary 0331234567890 --quiet --ppm 4 --angle 175", 12, "010331234567890390ABC"},
        {"-b 132 -d [90]ABC --primary 0331234567890 --quiet --ppm 3 --angle 176", 12, "010331234567890390ABC"},
        {"-b 137 -d [90]ABC --primary 0331234567890 --quiet --ppm 5 --angle 175", 12, "010331234567890390ABC"},
        {"-b 131 -d [10]ABC123[21]XYZ --primary [01]09501101530003 --option1 2 --quiet --ppm 5 --angle -5 "
         "--blur 1.5 --noise 2",
         6, "\\x81010950110153000310ABC123\\x8121XYZ"},
    };
    for (const auto &c : cases) {
        const qmtest::Line l = verify(c.options, dir);
        EXPECT_EQ(l.code, c.code) << c.options;
        EXPECT_EQ(l.data, c.data) << c.options;
        EXPECT_NE(l.grade, 'F') << c.options;
    }
}

// Composites read whole upright, upside down and turned up to 6 degrees
// from either, at 3 and 4 pixels a module: a DataBar read pair by pair on
// lines that cross it aslant is still one row, and its component is
// searched along the side its bars trace. A clean composite beside an
// EAN-13 or GS1-128 also grades as it does level (A or B) turned 3 degrees
// from upright or upside down: its component is graded on lines stored
// along the tilt of its right RAP column, which an upside-down component
// gives from its lines between its last and its first.
TEST(QmverifyCompositePairing, CompositesReadWholeWithinSixDegreesOfUprightAndUpsideDown)
{
    qmtest::TempDir dir;
    const struct {
        const char *name;
        const char *options;
        std::vector<int> pixelsPerModule;
        int code;
        const char *data;
        bool gradedTurned;
    } composites[] = {
        {"DataBar + CC-A", "-b 132 -d [90]ABC --primary 0331234567890", {3, 4}, 12, "010331234567890390ABC", false},
        {"DataBar Limited + CC-A", "-b 133 -d [90]ABC --primary 0331234567890", {4}, 13, "010331234567890390ABC",
         false},
        {"DataBar Expanded + CC-A", "-b 134 -d [90]ABC --primary [01]03312345678903[10]X1", {3}, 14,
         "01" "03312345678903" "10X1" "\\x81" "90ABC", false},
        {"GS1-128 + CC-A", "-b 131 -d [90]ABC --primary [01]03312345678903", {3}, 6,
         "\\x81" "01" "03312345678903" "90ABC", true},
        {"GS1-128 + CC-C", "-b 131 -d [90]ABC --option1 3 --primary [01]03312345678903", {4}, 6,
         "\\x81" "01" "03312345678903" "90ABC", false},
        {"EAN-13 + CC-A", "-b 130 -d [10]ABC123 --primary 9501101530003 --option1 1 --mode 2", {3}, 4,
         "950110153000310ABC123", true},
    };
    const int angles[] = {0, 3, -3, 6, -6, 174, 177, 180, 183, 186};
    for (const auto &c : composites) {
        for (const int ppm : c.pixelsPerModule) {
            for (const int angle : angles) {
                const std::string options = std::string(c.options) + " --quiet --ppm " + std::to_string(ppm) +
                                            " --angle " + std::to_string(angle);
                const qmtest::Line l = verify(options, dir);
                EXPECT_EQ(l.code, c.code) << c.name << " at " << ppm << " px, " << angle << " degrees";
                EXPECT_EQ(l.data, c.data) << c.name << " at " << ppm << " px, " << angle << " degrees";
                const bool turnedThree = angle == 3 || angle == -3 || angle == 177 || angle == 183;
                if (c.gradedTurned && (angle == 0 || angle == 180 || turnedThree)) {
                    EXPECT_TRUE(l.grade == 'A' || l.grade == 'B')
                        << c.name << " at " << ppm << " px, " << angle << " degrees: " << l.grade;
                }
            }
        }
    }
}

// A Mersenne Twister seeded from one 32-bit key by init_by_array, as
// Python's random module seeds it, for std::mt19937: the woven texture
// below is the very one under which a UPC-E was first seen reported as a
// failed composite.
struct KeySeed {
    using result_type = uint32_t;
    uint32_t key;
    template <typename It>
    void generate(It begin, It end) const
    {
        const int n = static_cast<int>(end - begin);
        std::vector<uint32_t> mt(static_cast<size_t>(n));
        mt[0] = 19650218u;
        for (int i = 1; i < n; ++i)
            mt[i] = 1812433253u * (mt[i - 1] ^ (mt[i - 1] >> 30)) + static_cast<uint32_t>(i);
        int i = 1;
        const auto next = [&i, &mt, n]() {
            if (++i >= n) {
                mt[0] = mt[n - 1];
                i = 1;
            }
        };
        for (int k = n; k > 0; --k) {
            mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1664525u)) + key;
            next();
        }
        for (int k = n - 1; k > 0; --k) {
            mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
            next();
        }
        mt[0] = 0x80000000u;
        std::copy(mt.begin(), mt.end(), begin);
    }
};

// A woven texture 30 modules high ending `gap` modules above the frame's
// first dark row, from pixel 420 to 859 across: dark where the stripe
// counts across and down add up odd, the stripes across one, two or three
// modules wide (drawn anew at every pixel), those down two modules high.
void weave(qmtest::Frame &f, int ppm, int gap, uint32_t seed)
{
    int top = 0;
    while (top < f.height && *std::min_element(f.pixels.begin() + static_cast<long>(top) * f.width,
                                               f.pixels.begin() + static_cast<long>(top + 1) * f.width) >= 110)
        ++top;
    KeySeed s{seed};
    std::mt19937 random(s);
    const int last = top - gap * ppm;
    for (int y = std::max(0, last - 30 * ppm); y < last; ++y) {
        for (int x = 420; x < 860; ++x) {
            uint32_t modules = random() >> 30;
            while (modules > 2)
                modules = random() >> 30;
            uint8_t &p = f.pixels[static_cast<size_t>(y) * f.width + x];
            if ((x / (ppm * static_cast<int>(modules + 1)) + y / (2 * ppm)) % 2 != 0)
                p = std::min<uint8_t>(p, 40);
        }
    }
}

// Dots of a module, half of the places of a grid of three modules taken,
// over 20 modules ending `gap` modules above the frame's first dark row,
// from pixel 420 to 859 across.
void dots(qmtest::Frame &f, int ppm, int gap, uint32_t seed)
{
    int top = 0;
    while (top < f.height && *std::min_element(f.pixels.begin() + static_cast<long>(top) * f.width,
                                               f.pixels.begin() + static_cast<long>(top + 1) * f.width) >= 110)
        ++top;
    std::mt19937 random(seed);
    const int last = top - gap * ppm;
    for (int y = std::max(0, last - 20 * ppm); y + ppm <= last; y += 3 * ppm) {
        for (int x = 420; x + ppm <= 860; x += 3 * ppm) {
            if (random() % 2 == 0)
                continue;
            for (int dy = 0; dy < ppm; ++dy)
                std::fill_n(f.pixels.begin() + static_cast<long>(y + dy) * f.width + x, ppm, uint8_t{40});
        }
    }
}

enum class Texture { None, Weave, Dots };

// A plain EAN/UPC under other print, within a few modules of it: lines of
// text, a Code 128 and a GS1-128 turned half round, an Intelligent Mail
// barcode, a MicroPDF417 turned half round that does not read, an EAN-13
// turned half round whose right end stands where a component's would, a
// woven texture, a field of dots; with and without an add-on; and none at
// all but the dark of falling light running into the lines' ends, or the
// symbol's own bars, whose end perspective or a turn lifts past its first
// lines. The lines over it read rows of a component here and there,
// numbered as they fall (a pattern read one number off beside the same
// codeword), even one after another, a RAP at a component's column on every
// line across the other symbol's bars or its own, or begin and end near
// where a component's rows would, and it reads as the plain symbol it is,
// never as a composite whose component failed. At 3 pixels a module the
// device's 5-mil aperture grades a UPC-E F on its own.
TEST(QmverifyCompositePairing, PlainEanUpcUnderOtherPrintIsNoFailedComposite)
{
    qmtest::TempDir dir;
    const struct {
        const char *name;
        std::vector<std::string> frame;
        const char *data;
        Texture texture = Texture::None;
        int textureGap = 0;  // modules between the texture and the symbol
        int aperture = 2108;
        bool turned = false;  // the frame turned half round after the texture is drawn
        bool gradedF = false;  // graded F on its own, blurred and compressed
    } cases[] = {
        {"text over a UPC-A",
         {"-b", "34", "-d", "01234567890", "--quiet", "--ppm", "2.5", "--centre", "640,534.4", "--add", "--text",
          "Ingredients: water, sugar|salt 0.5% and flavour", "--ppm", "2.5", "--centre", "640,425.6", "--noise", "2",
          "--blur", "0.6", "--seed", "84821"},
         "012345678905"},
        {"Code 128 over a UPC-A, upside down",
         {"-b", "34", "-d", "01234567890", "--quiet", "--ppm", "2.5", "--centre", "640,422.5", "--angle", "180",
          "--add", "-b", "20", "-d", "ABC123456789", "--quiet", "--ppm", "2.5", "--centre", "640,537.5", "--angle",
          "180", "--noise", "2", "--blur", "0.6", "--seed", "49314"},
         "012345678905"},
        {"GS1-128 over an EAN-13, upside down",
         {"-b", "13", "-d", "331234567890", "--quiet", "--ppm", "3.5", "--centre", "640,403.9", "--angle", "180",
          "--add", "-b", "16", "-d", "[01]09501101530003[10]AB12", "--quiet", "--ppm", "3.5", "--centre",
          "640,556.1", "--angle", "180", "--noise", "2", "--blur", "0.6", "--seed", "94782"},
         "3312345678903"},
        {"Intelligent Mail over an EAN-13, upside down",
         {"-b", "85", "-d", "52579701936335452912-25373705634", "--quiet", "--ppm", "3.92", "--centre",
          "635.26,564.9", "--angle", "183.2", "--add", "-b", "13", "-d", "104511567060", "--quiet", "--ppm", "3.92",
          "--centre", "644.74,395.1", "--angle", "183.2", "--dark", "18", "--light", "195", "--noise", "3.6",
          "--seed", "40791", "--blur", "0.97"},
         "1045115670600"},
        {"MicroPDF417 over a UPC-E, upside down",
         {"-b", "37", "-d", "0123456", "--quiet", "--ppm", "3.5", "--centre", "644,404", "--angle", "183", "--add",
          "-b", "84", "-d", "MICROPDF417 TEST", "--option2", "4", "--quiet", "--ppm", "3.5", "--centre", "636,556",
          "--angle", "183", "--noise", "2", "--blur", "0.6", "--seed", "25991"},
         "01234565"},
        {"woven texture over a UPC-E",
         {"-b", "37", "-d", "0123456", "--quiet", "--ppm", "3", "--centre", "640,560", "--noise", "2", "--blur",
          "0.6", "--seed", "3"},
         "01234565",
         Texture::Weave,
         10,
         50},
        {"an EAN-13 over a UPC-A, upside down",
         {"-b", "34", "-d", "01234567890", "--quiet", "--ppm", "3.5", "--centre", "640,400", "--angle", "180", "--add",
          "-b", "13", "-d", "4006381333931", "--quiet", "--ppm", "3.5", "--centre", "640,613", "--angle", "180",
          "--noise", "2", "--blur", "0.6", "--seed", "1582"},
         "012345678905"},
        {"woven texture over a UPC-E with a 5-digit add-on, upside down",
         {"-b", "37", "-d", "0123456+12345", "--quiet", "--ppm", "3", "--centre", "640,560", "--noise", "2", "--blur",
          "0.6", "--seed", "3"},
         "01234565+12345",
         Texture::Weave,
         1,
         2108,
         true},
        {"an EAN-8 with a 5-digit add-on seen in perspective, the light falling off across it",
         {"-b", "13", "-d", "1938560+57831", "--quiet", "--ppm", "5.7", "--centre", "653.22,445.9", "--angle", "3.38",
          "--tilt", "10.48,-17.53", "--dark", "59", "--light", "200", "--noise", "1.75", "--seed", "30911", "--blur",
          "0.82", "--gradient", "3,161.44"},
         "19385600+57831"},
        {"an EAN-13 in perspective, its bars' right end standing above the rest",
         {"-b", "13", "-d", "238099669228", "--quiet", "--ppm", "5.58", "--centre", "673.51,443.11", "--angle",
          "20.66", "--tilt", "18.4,-10.64", "--dark", "41", "--light", "224", "--noise", "1.24", "--seed", "93269"},
         "2380996692280"},
        {"an EAN-13 with a 2-digit add-on in perspective",
         {"-b", "13", "-d", "302936481668+90", "--quiet", "--ppm", "5.31", "--centre", "651.55,493.22", "--angle",
          "2.84", "--tilt", "7.5,-12.91", "--dark", "54", "--light", "154", "--noise", "3.98", "--seed", "24433",
          "--blur", "1.24"},
         "3029364816680+90"},
        {"a UPC-A turned 25 degrees",
         {"-b", "34", "-d", "61978653394", "--quiet", "--ppm", "3.44", "--centre", "650.92,451.72", "--angle",
          "24.72", "--dark", "11", "--light", "219", "--noise", "3.92", "--seed", "9221", "--blur", "0.89"},
         "619786533949"},
        {"a UPC-E in perspective, upside down",
         {"-b", "37", "-d", "0033474", "--quiet", "--ppm", "5.87", "--centre", "618.12,505.46", "--angle", "181.51",
          "--tilt", "19.68,-7.69", "--dark", "32", "--light", "228", "--noise", "2.67", "--seed", "28518"},
         "00334745"},
        {"an EAN-8 turned 31 degrees in perspective, blurred and compressed past reading its 5-digit add-on",
         {"-b", "13", "-d", "5484492+80487", "--quiet", "--ppm", "3.44", "--centre", "645.21,450.66", "--angle",
          "31.36", "--tilt", "9.06,-12.17", "--dark", "33", "--light", "150", "--noise", "2.71", "--seed", "19912",
          "--blur", "1.21", "--jpeg", "17"},
         "54844926",
         Texture::None,
         0,
         2108,
         false,
         true},
        {"dots over an EAN-13 with a 2-digit add-on",
         {"-b", "13", "-d", "331234567890+12", "--quiet", "--ppm", "3", "--centre", "640,560", "--noise", "2",
          "--blur", "0.6", "--seed", "5"},
         "3312345678903+12",
         Texture::Dots,
         6,
         50},
    };
    for (const auto &c : cases) {
        qmtest::Frame f = qmtest::drawnFrame(c.frame);
        if (c.texture == Texture::Weave)
            weave(f, 3, c.textureGap, 10);
        if (c.texture == Texture::Dots)
            dots(f, 3, c.textureGap, 10);
        if (c.turned)
            std::reverse(f.pixels.begin(), f.pixels.end());
        const std::string options =
            std::string(kEveryDecoder) + " --set PrintAve=1 --set ImageAperture=" + std::to_string(c.aperture);
        const qmtest::Line l = qmtest::verify_frame(f, options, dir);
        EXPECT_EQ(l.decoded, 1) << c.name;
        EXPECT_EQ(l.data, c.data) << c.name;
        if (c.aperture != 50 && !c.gradedF) {
            EXPECT_NE(l.grade, 'F') << c.name;
        }
        EXPECT_EQ(qmtest::readFile(dir.file("work/print.txt")).find("Link flag SET"), std::string::npos) << c.name;
    }
}

// The linear part's data followed by the component's reads as one GS1
// string: where the linear part's last element string has no predefined
// length (AI 10 here), an FNC1 ends it, as it would end it before another
// element string in one symbol; after AI 01 none is needed.
TEST(QmverifyCompositeData, AnFnc1EndsTheLinearPartsLastFieldOfNoPredefinedLength)
{
    qmtest::TempDir dir;
    const struct {
        const char *options;
        const char *data;
    } cases[] = {
        {"-b 134 -d [90]ABC --primary [01]03312345678903[10]X1 --quiet --ppm 4",
         "01" "03312345678903" "10X1" "\\x81" "90ABC"},
        {"-b 131 -d [90]ABC --primary [01]03312345678903[10]X1 --quiet --ppm 4",
         "\\x81" "01" "03312345678903" "10X1" "\\x81" "90ABC"},
        {"-b 131 -d [90]ABC --primary [10]X1[01]03312345678903 --quiet --ppm 4",
         "\\x81" "10X1" "\\x81" "01" "03312345678903" "90ABC"},
        {"-b 131 -d [90]ABC --primary [01]03312345678903 --quiet --ppm 4", "\\x81" "01" "03312345678903" "90ABC"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(verify(c.options, dir).data, c.data) << c.options;
}

}  // namespace
