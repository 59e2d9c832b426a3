/*
 * Turns qmrender's option list into a RenderCommand and then into a frame. The arguments are
 * walked once: options that take no value are handled inline, and each other option is offered
 * first to frameOption (the shared look and output) and then to itemOption (the last Item), while
 * --add opens a new Item. Once every argument is read, each Item is built into a Symbol by
 * symbolOf, tiled if asked, and paired with its placement as a ScenePart. renderCommand passes
 * those parts and the look to renderScene.
 */
#include "tests/support/RenderCommand.h"

#include "tests/support/RenderCodewords.h"
#include "tests/support/RenderPostal.h"
#include "tests/support/RenderText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace qmtest {

// The option names listed here have to match the strings tested in frameOption, itemOption and
// parseRenderCommand, which hold no table of their own.
const char *const kRenderUsage =
    "usage: qmrender ITEM [--add ITEM]... [frame options] -o OUT.pgm\n"
    " item:   -b SYMBOLOGY -d DATA | --text TEXT ('|' breaks lines; one unit is a dot of the font)\n"
    "         --primary S --option1 N --option2 N --option3 N --mode N (zint input_mode)\n"
    "         --eci N --structapp INDEX,COUNT\n"
    "         --height MODULES --dotty --quiet (standard quiet zones) --margin MODULES\n"
    "         --codewords N,N,...|random:SEED (-b 71 size --option2; -b 58, 97 level --option1,\n"
    "           version --option2, data mask --mask N): data codewords under valid check codewords\n"
    "         --tile ACROSSxDOWN[,GAP MODULES]\n"
    "         --postal MILS (-b 40, 82, 85, 90) at nominal postal sizes, MILS per pixel (instead of --ppm)\n"
    "         --postal-bar WIDTH,PITCH --postal-heights LONG,SHORT (PostNet long and short bar;\n"
    "           four-state full bar and tracker) --postal-hole BAR,LENGTH (light, half a bar wide)\n"
    "           --postal-spot DIAMETER (dark disc in the left quiet zone), all in mils\n"
    "         --ppm PIXELS --centre X,Y --angle DEG --mirror --tilt XDEG,YDEG --distance PIXELS\n"
    "         --growth MODULES --dots DIAMETER --erase FRACTION --blacken FRACTION --damage-seed N\n"
    "         --bow MODULES (interior columns of a matrix symbol bowed right)\n"
    " frame:  --size WxH --dark N --light N --invert --blur SIGMA --noise SIGMA --seed N\n"
    "         --motion PIXELS[,DEG] --gradient RATIO[,DEG] (light falling to 1/RATIO)\n"
    "         --jpeg QUALITY (8 x 8 DCT blocking, 1-100)\n";

namespace {

// One printed thing, collected between --add markers. The codewords stay as raw text until the
// symbol's size is known, because how many are needed depends on symbology, version and level.
struct Item {
    SymbolSpec symbol;
    bool haveSymbology = false;
    bool haveText = false;
    std::string text;
    std::string codewords;
    int mask = 0;
    int across = 1, down = 1;
    double tileGap = 0;
    double postalMils = 0;  // --postal: mils per pixel
    PostalSizes postalSizes;
    FrameSpec placement;
};

// Marked [[noreturn]] so that codewordSymbol can end on a call to bad without a return statement.
[[noreturn]] void bad(const std::string &what)
{
    throw std::invalid_argument(what);
}

// The whole text must parse: an empty string, trailing characters such as "3x", or a value strtod
// flags with errno (out of range) are refused. errno is cleared first because strtod leaves it
// untouched on success.
double number(const std::string &opt, const std::string &text)
{
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || errno != 0)
        bad(opt + " needs a number, not \"" + text + "\"");
    return v;
}

// Takes any form strtod reads that has no fractional part, so "4e1" gives 40 while "2.5" is
// refused.
int integer(const std::string &opt, const std::string &text)
{
    const double v = number(opt, text);
    if (v != static_cast<int>(v))
        bad(opt + " needs a whole number, not \"" + text + "\"");
    return static_cast<int>(v);
}

// "A<sep>B", or "A" alone when the second value may be left out.
void pairOf(const std::string &opt, const std::string &text, char sep, double &a, double &b, bool secondOptional)
{
    // Splits at the first separator only. With secondOptional and no separator, b is not written,
    // so the caller's default stays: "--motion 5" leaves motionAngleDeg as it was.
    const std::size_t at = text.find(sep);
    if (at == std::string::npos) {
        if (!secondOptional)
            bad(opt + " needs two values separated by '" + std::string(1, sep) + "'");
        a = number(opt, text);
        return;
    }
    a = number(opt, text.substr(0, at));
    b = number(opt, text.substr(at + 1));
}

// "random:SEED" yields exactly count bytes. An explicit list may have any length; the draw
// functions then throw when it does not match the size.
std::vector<std::uint8_t> codewordList(const Item &item, int count)
{
    const std::string &text = item.codewords;
    if (text.rfind("random:", 0) == 0)
        return randomCodewords(count, static_cast<std::uint32_t>(integer("--codewords", text.substr(7))));
    std::vector<std::uint8_t> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        // On the last element comma is npos, so substr takes the rest of the text. An empty
        // element, as in "1,,2", fails in number.
        const int v = integer("--codewords", text.substr(at, comma - at));
        if (v < 0 || v > 255)
            bad("a codeword is 0..255");
        out.push_back(static_cast<std::uint8_t>(v));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return out;
}

Symbol codewordSymbol(const Item &item)
{
    const SymbolSpec &s = item.symbol;
    if (s.symbology == BARCODE_DATAMATRIX)
        return dataMatrixOfCodewords(s.option2, codewordList(item, dataMatrixDataCodewords(s.option2)), s.quietZones);
    if (s.symbology == BARCODE_QRCODE || s.symbology == BARCODE_MICROQR) {
        const bool micro = s.symbology == BARCODE_MICROQR;
        // Micro QR version 1 (M1) has only level 0. Otherwise zint's option1 of 1-4 becomes level
        // 0-3, and any value below 1 gives level 0; for example option1 3 gives level 2 (Q).
        const int level = micro && s.option2 == 1 ? 0 : std::max(1, s.option1) - 1;
        return qrOfCodewords(micro, s.option2, level, item.mask,
                             codewordList(item, qrDataCodewords(micro, s.option2, level)), s.quietZones);
    }
    bad("--codewords draws Data Matrix (71), QR Code (58) and Micro QR (97)");
}

Symbol symbolOf(const Item &item)
{
    Symbol sym;
    // Text wins over postal, postal over codewords, and codewords over plain zint encoding. Postal
    // and codeword items still read the symbology set by -b.
    if (item.haveText)
        sym = textSymbol(item.text);
    else if (item.postalMils > 0)
        sym = postalSymbol(item.symbol.symbology, postalBars(item.symbol.symbology, item.symbol.data),
                           item.postalSizes);
    else if (!item.codewords.empty())
        sym = codewordSymbol(item);
    else
        sym = encodeSymbol(item.symbol);
    // Tiling happens only when more than one copy is asked for, so 1x1 keeps the symbol untouched.
    return item.across * item.down > 1 ? tileSymbol(sym, item.across, item.down, item.tileGap) : sym;
}

// Options of the frame as a whole; false when opt is none of them.
bool frameOption(const std::string &opt, const std::string &v, RenderCommand &c)
{
    // Frame options go into the command itself, so they apply wherever they stand among the items,
    // and a repeated option overwrites the earlier value.
    FrameSpec &f = c.look;
    double a = 0, b = 0;
    if (opt == "--size") {
        pairOf(opt, v, 'x', a, b, false);
        // Fractional sizes are truncated, so "640.9x480" gives a width of 640.
        f.width = static_cast<int>(a);
        f.height = static_cast<int>(b);
    } else if (opt == "--dark") f.dark = integer(opt, v);
    else if (opt == "--light") f.light = integer(opt, v);
    else if (opt == "--blur") f.blurSigma = number(opt, v);
    else if (opt == "--noise") f.noiseSigma = number(opt, v);
    else if (opt == "--seed") f.noiseSeed = static_cast<std::uint32_t>(number(opt, v));
    else if (opt == "--motion") pairOf(opt, v, ',', f.motionLength, f.motionAngleDeg, true);
    else if (opt == "--gradient") pairOf(opt, v, ',', f.lightRatio, f.lightAngleDeg, true);
    else if (opt == "--jpeg") f.jpegQuality = integer(opt, v);
    else if (opt == "-o") c.output = v;
    else return false;
    return true;
}

// Options of one item; false when opt is none of them.
bool itemOption(const std::string &opt, const std::string &v, Item &item)
{
    SymbolSpec &s = item.symbol;
    FrameSpec &p = item.placement;
    double a = 0, b = 0;
    if (opt == "-b") {
        s.symbology = integer(opt, v);
        item.haveSymbology = true;
    } else if (opt == "-d") s.data = v;
    else if (opt == "--text") {
        item.text = v;
        // '|' stands for a line break, so a multi-line text fits in one argument.
        std::replace(item.text.begin(), item.text.end(), '|', '\n');
        item.haveText = true;
    } else if (opt == "--primary") s.primary = v;
    else if (opt == "--option1") s.option1 = integer(opt, v);
    else if (opt == "--option2") s.option2 = integer(opt, v);
    else if (opt == "--option3") s.option3 = integer(opt, v);
    else if (opt == "--mode") s.inputMode = integer(opt, v);
    else if (opt == "--eci") s.eci = integer(opt, v);
    else if (opt == "--structapp") {
        pairOf(opt, v, ',', a, b, false);
        s.structappIndex = static_cast<int>(a);
        s.structappCount = static_cast<int>(b);
    } else if (opt == "--height") s.height = number(opt, v);
    else if (opt == "--margin") s.margin = number(opt, v);
    else if (opt == "--codewords") item.codewords = v;
    else if (opt == "--mask") item.mask = integer(opt, v);
    else if (opt == "--tile") {
        // "3x2,1.5" is split at the comma first and the 'x' part parsed after it; without a comma
        // the gap stays 0.
        const std::size_t comma = v.find(',');
        pairOf(opt, v.substr(0, comma), 'x', a, b, false);
        item.across = static_cast<int>(a);
        item.down = static_cast<int>(b);
        if (comma != std::string::npos)
            item.tileGap = number(opt, v.substr(comma + 1));
    } else if (opt == "--ppm") p.pixelsPerModule = number(opt, v);
    else if (opt == "--centre") pairOf(opt, v, ',', p.centreX, p.centreY, false);
    else if (opt == "--angle") p.angleDeg = number(opt, v);
    else if (opt == "--tilt") pairOf(opt, v, ',', p.tiltXDeg, p.tiltYDeg, false);
    else if (opt == "--distance") p.viewingDistance = number(opt, v);
    else if (opt == "--growth") p.printGrowth = number(opt, v);
    else if (opt == "--dots") p.dotDiameter = number(opt, v);
    else if (opt == "--erase") p.damage.eraseFraction = number(opt, v);
    else if (opt == "--blacken") p.damage.blackenFraction = number(opt, v);
    else if (opt == "--damage-seed") p.damage.seed = static_cast<std::uint32_t>(number(opt, v));
    else if (opt == "--bow") p.bow = number(opt, v);
    else if (opt == "--postal") {
        item.postalMils = number(opt, v);
        // Zero would make the 1 / postalMils in parseRenderCommand divide by zero, and a negative
        // value would make no sense as a scale.
        if (item.postalMils <= 0)
            bad("--postal needs mils per pixel above 0");
    }
    else if (opt == "--postal-bar") pairOf(opt, v, ',', item.postalSizes.barWidth, item.postalSizes.pitch, false);
    else if (opt == "--postal-heights")
        pairOf(opt, v, ',', item.postalSizes.longHeight, item.postalSizes.shortHeight, false);
    else if (opt == "--postal-hole") {
        double bar = 0;
        pairOf(opt, v, ',', bar, item.postalSizes.holeLength, false);
        // The first value picks a bar, so it is truncated to an int; the length stays fractional.
        item.postalSizes.holeBar = static_cast<int>(bar);
    }
    else if (opt == "--postal-spot") item.postalSizes.spotDiameter = number(opt, v);
    else return false;
    return true;
}

}  // namespace

RenderCommand parseRenderCommand(const std::vector<std::string> &args)
{
    RenderCommand c;
    std::vector<Item> items(1);
    // Flags that take no value are tested first. Every other option takes the next argument, and
    // the final ++i steps over that value.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &opt = args[i];
        // Taken before any --add is seen, so settings always go to the item in progress, never to
        // one created by this same argument.
        Item &item = items.back();
        if (opt == "--add") items.emplace_back();
        else if (opt == "--dotty") item.symbol.dotty = true;
        else if (opt == "--quiet") item.symbol.quietZones = true;
        else if (opt == "--mirror") item.placement.mirror = true;
        else if (opt == "--invert") c.look.lightOnDark = true;
        else if (i + 1 >= args.size()) bad(opt + ": unknown option or missing value");
        else if (!frameOption(opt, args[i + 1], c) && !itemOption(opt, args[i + 1], item))
            bad("unknown option " + opt);
        else ++i;
    }
    for (const Item &item : items) {
        if (!item.haveSymbology && !item.haveText)
            bad("every item needs -b SYMBOLOGY or --text");
        FrameSpec placement = item.placement;
        // Postal symbols are measured in mils, so pixels per mil is the reciprocal: 2 mils per
        // pixel gives 0.5. This replaces any --ppm given for the item.
        if (item.postalMils > 0)
            placement.pixelsPerModule = 1 / item.postalMils;  // the postal symbol is drawn in mils
        // Each part's symbol is built here, so any error from libzint or the codeword checks comes
        // out of the parse rather than the render.
        c.parts.push_back({symbolOf(item), placement});
    }
    return c;
}

Frame renderCommand(const RenderCommand &command)
{
    return renderScene(command.parts, command.look);
}

}  // namespace qmtest
