// qmsweep's frame makers: the data drawn per symbology and kind, where each
// symbol goes in the frame and how the frame looks.

#include "tools/QmsweepFrames.h"

#include "tests/support/RenderCodewords.h"
#include "tests/support/ReferenceReading.h"
#include "tests/support/RenderCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace qmsweep {
namespace {

// Frame size in pixels. Placement centres, the free-placement bounds and fittingPpm all measure
// against it, and the Top edge puts a centre near y 0 while Bottom puts it near 960.
constexpr int kFrameWidth = 1280, kFrameHeight = 960;

// A fresh distribution is built on each call, so each value depends only on the generator's state.
// Every draw advances the shared generator, so moving any draw changes everything drawn after it
// for a given seed.
double uniform(Rng &rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Both bounds are included: pick(rng, 0, 3) yields 0, 1, 2 or 3, which is how the code indexes its
// four-entry tables.
int pick(Rng &rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

// True with probability p. Since the draw lies in [0, 1), p of 0 is never true and p of 1 is
// always true. A draw is consumed even at those extremes.
bool chance(Rng &rng, double p)
{
    return uniform(rng, 0, 1) < p;
}

std::string randomFrom(Rng &rng, const std::string &alphabet, int length)
{
    // Each character is drawn independently and uniformly from the alphabet, and repeats are
    // allowed. A length of 0 gives an empty string. The alphabet must hold at least one character
    // for pick's range to be valid.
    std::string s;
    for (int i = 0; i < length; ++i)
        s += alphabet[static_cast<std::size_t>(pick(rng, 0, static_cast<int>(alphabet.size()) - 1))];
    return s;
}

std::string digits(Rng &rng, int length)
{
    // Leading zeros are kept, so digits(rng, 4) may give 0071; callers treat the result as text,
    // not as a number.
    return randomFrom(rng, "0123456789", length);
}

// qmverify's form of data: bytes outside 0x21-0x7E, and the backslash, as \xHH.
std::string escaped(const std::string &data)
{
    // Each byte becomes either one printable character or a four-character \xHH escape. For
    // example, the FNC1 byte 0x81 becomes \x81, a space becomes \x20 and a backslash becomes \x5C,
    // so a literal backslash never looks like the start of an escape.
    std::string out;
    // Room for the backslash, the x, two hex digits and the terminating NUL.
    char hex[5];
    for (const char ch : data) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 0x21 && b <= 0x7E && b != '\\') {
            out += ch;
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

std::string format(double v)
{
    // Two decimals are printed, then trailing zeros and a bare point are dropped: 3.50 gives 3.5,
    // 2.00 gives 2 and 12.3456 gives 12.35. These strings are what the frame's arguments carry.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    std::string s = text;
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// ---------------------------------------------------------------------------
// Check digits and the data forms the verifier reports.

// GS1 mod 10 over the digits, the rightmost weighted 3.
char gs1Check(const std::string &d)
{
    // Weights alternate 3, 1 from the rightmost digit, so the same function serves 7-, 11-, 12-
    // and 13-digit inputs. Example: 123456789012 sums to 92, so the check is (10 - 2) % 10 = 8,
    // giving 1234567890128. The outer % 10 turns a sum ending in 0 into the check 0.
    int sum = 0;
    for (std::size_t i = 0; i < d.size(); ++i)
        sum += (d[d.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A UPC-E number (system digit and six digits) as the UPC-A number it stands for.
std::string upceToUpca(const std::string &e)
{
    // The input is seven digits; d is the six after the system digit, and its last digit chooses
    // where the zeros go. Every branch builds ten digits, so the result is the eleven-digit UPC-A
    // without its check, which callers pass to gs1Check. Example: 0123452 ends in 2, giving 12 + 2
    // + 0000 + 345, so 01220000345.
    const std::string d = e.substr(1);
    const char last = d[5];
    std::string m;
    if (last <= '2')
        m = d.substr(0, 2) + last + "0000" + d.substr(2, 3);
    else if (last == '3')
        m = d.substr(0, 3) + "00000" + d.substr(3, 2);
    else if (last == '4')
        m = d.substr(0, 4) + "00000" + d[4];
    else
        m = d.substr(0, 5) + "0000" + last;
    return e.substr(0, 1) + m;
}

// MSI mod 10: the digits in odd places from the right, as one number,
// doubled; its digits and those in even places summed.
char msiCheck(const std::string &d)
{
    // Example: for 1234, the digits 4 and 2 (fromRight 0 and 2) go into odd as 24, and 3 + 1 go
    // into sum. Doubled is 48, which adds 12, so sum is 16 and the check is 4, giving 12344. The
    // rightmost digit always lands in odd, so odd is never empty for a non-empty input.
    std::string odd;
    int sum = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const std::size_t fromRight = d.size() - 1 - i;
        if (fromRight % 2 == 0)
            odd += d[i];
        else
            sum += d[i] - '0';
    }
    const std::string doubled = std::to_string(2 * std::stoll(odd));
    for (const char c : doubled)
        sum += c - '0';
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The Pharmacode bars of a value, from the right: narrow 1, wide 2.
std::vector<int> pharmaBars(long v)
{
    // Each step takes the bar that leaves an even remainder. Example: 5 is odd, so a narrow 1 and
    // then (5 - 1) / 2 = 2; 2 is even, so a wide 2 and then 0. The bars are {1, 2} from the right.
    // A value of 0 or less gives no bars.
    std::vector<int> bars;
    while (v > 0) {
        const int bar = v % 2 == 0 ? 2 : 1;
        bars.push_back(bar);
        v = (v - bar) / 2;
    }
    return bars;
}

long pharmaValue(const std::vector<int> &barsFromRight)
{
    // Bar i from the right weighs 2^i, which undoes pharmaBars: {1, 2} gives 1 + 4 = 5. Fed the
    // bars reversed, it gives the value a scan from the other side finds: {2, 1} gives 2 + 2 = 4.
    long v = 0;
    for (std::size_t i = 0; i < barsFromRight.size(); ++i)
        v += barsFromRight[i] * (1L << i);
    return v;
}

// GS1 element strings: (AI, value) pairs; zint's bracketed input and the
// verifier's data with its FNC1 form, which separates a variable-length
// field from the next.
struct Gs1 {
    // The (AI, value) pairs in the order they appear in the symbol; zint() and data() both keep
    // that order.
    std::vector<std::pair<std::string, std::string>> fields;

    std::string zint() const
    {
        // Example: the fields {01, 12345678901231} and {10, AB} give [01]12345678901231[10]AB.
        std::string s;
        for (const auto &f : fields)
            s += "[" + f.first + "]" + f.second;
        return s;
    }
    std::string data(const std::string &fnc1, bool leading) const
    {
        // With leading set, an FNC1 goes before the first field. After that, an FNC1 follows a
        // field only when its AI is variable-length and another field comes after it, so never at
        // the end. Example, with FNC1 written as F: {01, gtin}, {10, AB}, {21, X1} give 01 gtin
        // 10AB F 21X1, because AI 01 is predefined and needs no separator.
        std::string s = leading ? fnc1 : "";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            s += fields[i].first + fields[i].second;
            if (variableLength(fields[i].first) && i + 1 < fields.size())
                s += fnc1;
        }
        return s;
    }
    // An AI outside GS1's table of predefined lengths (by its first two
    // digits) ends at an FNC1.
    static bool variableLength(const std::string &ai)
    {
        // Only the first two characters are compared. So 3103 counts as predefined through 31, and
        // 240 counts as variable since there is no 24 entry; 10, 21 and the 90s are variable.
        static const char *const kPredefined[] = {"00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16",
                                                  "17", "18", "19", "20", "31", "32", "33", "34", "35", "36", "41"};
        return std::none_of(std::begin(kPredefined), std::end(kPredefined),
                            [&](const char *p) { return ai.compare(0, 2, p) == 0; });
    }
};

Gs1 randomGs1(Rng &rng, int most)
{
    // The element string always starts with AI 01 and a 14-digit GTIN (13 random digits and their
    // check), then 0 to most further fields. Each extra field picks one of four kinds
    // independently, so an AI can occur more than once.
    Gs1 g;
    const std::string gtin = digits(rng, 13);
    g.fields.push_back({"01", gtin + gs1Check(gtin)});
    const int more = pick(rng, 0, most);
    for (int i = 0; i < more; ++i) {
        switch (pick(rng, 0, 3)) {
        // Six digits: 2 and a digit, 0 and 1-9, then 1 and 0-9. Read as AI 17's YYMMDD, the year
        // is 20-29, the month 01-09 and the day 10-19, which is always an existing date.
        case 0: g.fields.push_back({"17", "2" + digits(rng, 1) + "0" + std::to_string(pick(rng, 1, 9)) + "1" + std::to_string(pick(rng, 0, 9))}); break;
        case 1: g.fields.push_back({"3103", digits(rng, 6)}); break;
        case 2: g.fields.push_back({"10", randomFrom(rng, "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789-", pick(rng, 1, 8))}); break;
        default: g.fields.push_back({"21", randomFrom(rng, "0123456789ABCDEFXYZ", pick(rng, 1, 10))}); break;
        }
    }
    return g;
}

// ---------------------------------------------------------------------------
// The symbologies drawn and what each frame holds.

Printed zintItem(int symbology, const std::string &data, const std::string &expected,
                 std::vector<std::string> extra = {})
{
    // Options start with -b and the symbology number, then -d and the data, then any extra
    // options. The single reading is the expected text, escaped; the other Printed lists keep
    // their defaults.
    Printed p;
    p.options = {"-b", std::to_string(symbology), "-d", data};
    p.options.insert(p.options.end(), extra.begin(), extra.end());
    p.readings = {escaped(expected)};
    return p;
}

Printed eanItem(Rng &rng, const std::string &kind, bool addOn)
{
    // data is what zint is given, without a check digit; read is what the verifier should report,
    // with the check digit appended.
    std::string data, read;
    int symbology = 13;
    if (kind == "ean13") {
        data = digits(rng, 12);
        read = data + gs1Check(data);
    } else if (kind == "ean8") {
        data = digits(rng, 7);
        read = data + gs1Check(data);
    } else if (kind == "upca") {
        symbology = 34;
        data = digits(rng, 11);
        read = data + gs1Check(data);
    } else {
        symbology = 37;
        // A UPC-E here always has number system 0, and its check digit is the one of the UPC-A it
        // expands to.
        data = "0" + digits(rng, 6);
        read = data + gs1Check(upceToUpca(data));
    }
    // An EAN-13 of leading 0 is a UPC-A: the same bars.
    std::vector<std::string> forms = {read};
    if (kind == "ean13" && read[0] == '0')
        forms.push_back(read.substr(1));
    // A UPC-A may also be reported as the 13-digit EAN with a leading 0.
    if (kind == "upca")
        forms.push_back("0" + read);
    // The add-on, drawn only when asked for, is a plus sign and 2 or 5 digits, each length at even
    // odds. The plus stays in both zint's data and the expected reading.
    const std::string add = addOn ? "+" + digits(rng, chance(rng, 0.5) ? 2 : 5) : "";
    Printed p = zintItem(symbology, data + add, read + add);
    // zintItem builds the options and one reading. The readings are then replaced by one per
    // accepted form, each with the add-on, while parts lists each form without it, i.e. the main
    // symbol read alone.
    p.readings.clear();
    for (const std::string &f : forms) {
        p.readings.push_back(escaped(f + add));
        if (addOn)
            p.parts.push_back(escaped(f));
    }
    return p;
}

// Forty-three characters, shared by the Code 39 and Code 93 makers.
const std::string kCode39Set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// ---------------------------------------------------------------------------
// The composites set.

// A component's element strings, at most `most` characters in all: AIs of
// dates, weights and texts (the 90s up to 30 characters), none twice.
Gs1 componentFields(Rng &rng, int most)
{
    // longest is the text's greatest length; 0 marks the six-digit AIs, whose values are built by
    // their own rules below.
    struct Ai {
        const char *ai;
        int longest;  // characters of a text; 0 for six digits
    };
    std::vector<Ai> pool = {{"10", 20}, {"21", 20}, {"240", 30}, {"11", 0}, {"17", 0}, {"3103", 0}, {"90", 30},
                            {"91", 30}, {"92", 30},  {"93", 30},  {"94", 30}, {"95", 30}, {"96", 30},   {"97", 30},
                            {"98", 30}, {"99", 30}};
    // The shuffle decides both which AIs are used and their order. Each pool entry is visited
    // once, so no AI repeats.
    std::shuffle(pool.begin(), pool.end(), rng);
    Gs1 g;
    int length = 0;
    for (const Ai &a : pool) {
        const std::string ai = a.ai;
        // The characters left for the value after this AI and one counted separator. Example: with
        // most 20, nothing placed yet and AI 10, room = 20 - 0 - 2 - 1 = 17, so the text is 1 to
        // 17 characters.
        const int room = most - length - static_cast<int>(ai.size()) - 1;
        // A text needs room for one character and a six-digit AI for six; an AI that doesn't fit
        // is skipped and later pool entries are still tried. The smallest most used is 10, where
        // any two-digit text AI has room 7 on an empty component, so a component always gets at
        // least one field.
        if (room < (a.longest > 0 ? 1 : 6))
            continue;
        std::string value;
        if (a.longest > 0)
            value = randomFrom(rng, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-", pick(rng, 1, std::min(a.longest, room)));
        else if (ai == "3103")
            value = digits(rng, 6);
        else
            value = "2" + digits(rng, 1) + "0" + std::to_string(pick(rng, 1, 9)) + "1" + std::to_string(pick(rng, 0, 9));
        g.fields.push_back({ai, value});
        // This counts the same way room does (AI, value and one separator per field), so length
        // never exceeds most.
        length += static_cast<int>(ai.size() + value.size()) + 1;
        // Once past half of most, each further field ends the component with probability 0.3, so
        // components range from a few fields to nearly full.
        if (2 * length > most && chance(rng, 0.3))
            break;
    }
    return g;
}

// A composite's linear part: qmrender's symbology and --primary, what the
// verifier may report for it (an EAN-13 of leading 0 as a UPC-A, a UPC-A as
// an EAN-13), whether its data ends in a field an FNC1 ends, and the height
// its bars are drawn to, in modules (0: zint's own).
struct LinearPart {
    int symbology;
    std::string primary;
    std::vector<std::string> forms;
    // True only when the primary's last field is variable-length, so the full reading needs an
    // FNC1 between it and the component's data.
    bool endsVariable;
    double height;
    // Options appended after the rest; only Expanded Stacked sets any.
    std::vector<std::string> extra;
};

LinearPart linearPart(Rng &rng, const std::string &linear)
{
    // These 13 digits are drawn first on every path, so the generator advances the same way before
    // any branch, even where the GTIN goes unused.
    const std::string gtin = digits(rng, 13);
    const std::string gtin14 = gtin + gs1Check(gtin);
    if (linear == "ean13" || linear == "ean8" || linear == "upca" || linear == "upce") {
        // Bars of a retail symbol's height, 50 to 70 modules.
        const double height = uniform(rng, 50, 70);
        if (linear == "ean13") {
            const std::string d = digits(rng, 12);
            const std::string read = d + gs1Check(d);
            std::vector<std::string> forms = {read};
            if (read[0] == '0')
                forms.push_back(read.substr(1));
            // EAN-13 and EAN-8 share symbology 130. The primary has no check digit; the forms add
            // it.
            return {130, d, forms, false, height, {}};
        }
        if (linear == "ean8") {
            const std::string d = digits(rng, 7);
            return {130, d, {d + gs1Check(d)}, false, height, {}};
        }
        if (linear == "upca") {
            const std::string d = digits(rng, 11);
            const std::string read = d + gs1Check(d);
            // A UPC-A is also accepted as the 13-digit EAN with a leading 0.
            return {135, d, {read, "0" + read}, false, height, {}};
        }
        const std::string d = "0" + digits(rng, 6);
        return {136, d, {d + gs1Check(upceToUpca(d))}, false, height, {}};
    }
    if (linear == "gs1-128")
        return {131, "[01]" + gtin14, {"\x81" "01" + gtin14}, false, uniform(rng, 25, 50), {}};
    if (linear == "databar-ltd") {
        const std::string d = std::to_string(pick(rng, 0, 1)) + digits(rng, 12);
        // Limited takes a leading 0 or 1. The reading adds AI 01 and the check over all 13 digits.
        return {133, d, {"01" + d + gs1Check(d)}, false, uniform(rng, 10, 14), {}};
    }
    if (linear == "databar" || linear == "databar-trunc")
        return {132, gtin, {"01" + gtin14}, false, linear == "databar" ? uniform(rng, 33, 40) : uniform(rng, 13, 15), {}};
    if (linear == "databar-stk" || linear == "databar-omnstk")
        return {linear == "databar-stk" ? 137 : 138, gtin, {"01" + gtin14}, false, 0, {}};
    // DataBar Expanded and Expanded Stacked: a GTIN and, on half of them, a
    // lot number, after which the component's data follows an FNC1.
    Gs1 g;
    g.fields.push_back({"01", gtin14});
    if (chance(rng, 0.5))
        g.fields.push_back({"10", randomFrom(rng, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", pick(rng, 1, 10))});
    // Expanded Stacked also gets --option2 1 to 4. endsVariable holds exactly when the lot field
    // was added, since AI 10 is the only variable-length field here.
    const bool stackedForm = linear == "databar-expstk";
    return {stackedForm ? 139 : 134,
            g.zint(),
            {g.data("\x81", false)},
            g.fields.size() > 1,
            0,
            stackedForm ? std::vector<std::string>{"--option2", std::to_string(pick(rng, 1, 4))} : std::vector<std::string>{}};
}

// The height a composite is drawn to so that its linear part's bars are
// `bars` modules high: zint gives the symbol's height less its component's
// rows and separator to the linear part's row.
double compositeHeight(const std::vector<std::string> &options, double bars)
{
    // The options are laid out through the test renderer's parser, and the first piece of the
    // first part is read. Every row but the last is summed from its first cell's height, taking
    // those rows as the component and separator above the linear row. Example: rows above
    // totalling 12 modules and bars of 60 give a height of 72.
    const qmtest::RenderCommand c = qmtest::parseRenderCommand(options);
    const qmtest::Piece &p = c.parts.at(0).symbol.pieces.at(0);
    double above = 0;
    for (int r = 0; r + 1 < p.rows; ++r)
        above += p.at(r, 0).cell.height;
    return above + bars;
}

// A composite of a component of kind 1 (CC-A), 2 (CC-B) or 3 (CC-C) over
// the linear part: the component as long as its kind holds, a CC-C of 10 to
// 250 characters.
Printed compositeOf(Rng &rng, const std::string &linear, int kind)
{
    // The linear part is drawn before the component, so for one seed the linear draws always come
    // first.
    const LinearPart l = linearPart(rng, linear);
    static const int kLongest[] = {10, 40, 120, 250};
    // CC-A holds up to 20 characters and CC-B up to 60; a CC-C holds one of 10, 40, 120 or 250,
    // each at even odds.
    const int most = kind == 1 ? 20 : kind == 2 ? 60 : kLongest[pick(rng, 0, 3)];
    const Gs1 component = componentFields(rng, most);
    Printed p;
    // The component goes in -d and the linear part's data in --primary; --option1 carries the
    // kind, 1 to 3.
    p.options = {"-b", std::to_string(l.symbology), "-d", component.zint(), "--primary", l.primary, "--option1",
                 std::to_string(kind)};
    p.options.insert(p.options.end(), l.extra.begin(), l.extra.end());
    if (l.height > 0) {
        // This needs the options built so far (primary, kind and any --option2), so the renderer
        // lays out the same component rows the final render will.
        const double height = compositeHeight(p.options, l.height);
        p.options.push_back("--height");
        p.options.push_back(format(height));
    }
    const std::string data = component.data("\x81", false);
    for (const std::string &form : l.forms) {
        // A full reading is the linear form, then an escaped FNC1 when the linear data ends in a
        // variable-length field, then the component's data. There is one such reading per accepted
        // linear form.
        p.readings.push_back(escaped(form) + (l.endsVariable ? "\\x81" : "") + escaped(data));
        // failed collects each linear form alone and, after the loop, the component's data alone.
        p.failed.push_back(escaped(form));
    }
    p.failed.push_back(escaped(data));
    return p;
}

}  // namespace

// Order matters here. An entry's index feeds its frames' seeds in allFrames, so inserting an entry
// shifts the frames of all entries after it. The composites are appended last, which makeFrame's
// choice of other symbols relies on.
std::vector<Symbology> symbologies()
{
    std::vector<Symbology> s;
    // Code 39 is expected with its start and stop asterisks around the data.
    s.push_back({"code39", false, [](Rng &r) {
                     const std::string d = randomFrom(r, kCode39Set, pick(r, 3, 12));
                     return zintItem(8, d, "*" + d + "*");
                 }});
    s.push_back({"code128", false, [](Rng &r) {
                     std::string d;
                     // Printable ASCII without the space, 3 to 16 characters.
                     for (int i = pick(r, 3, 16); i > 0; --i)
                         d += static_cast<char>(pick(r, 0x21, 0x7E));
                     return zintItem(20, d, d);
                 }});
    s.push_back({"gs1-128", false, [](Rng &r) {
                     const Gs1 g = randomGs1(r, 2);
                     // A GS1-128 reading begins with the FNC1 byte.
                     return zintItem(16, g.zint(), g.data("\x81", true));
                 }});
    // Each retail kind gets two entries, one without and one with an add-on. The lambdas keep a
    // pointer to the string literal, which lives for the whole program.
    for (const char *kind : {"ean13", "upca", "upce", "ean8"}) {
        s.push_back({kind, false, [kind](Rng &r) { return eanItem(r, kind, false); }});
        // Built once, on the first pass, mapping each kind to its add-on entry's name.
        static const std::map<std::string, const char *> addOn = {
            {"ean13", "ean13+addon"}, {"upca", "upca+addon"}, {"upce", "upce+addon"}, {"ean8", "ean8+addon"}};
        s.push_back({addOn.at(kind), false, [kind](Rng &r) { return eanItem(r, kind, true); }});
    }
    s.push_back({"itf", false, [](Rng &r) {
                     // ITF takes an even count of digits, 4 to 16.
                     const std::string d = digits(r, 2 * pick(r, 2, 8));
                     return zintItem(3, d, d);
                 }});
    s.push_back({"itf14", false, [](Rng &r) {
                     const std::string d = digits(r, 13);
                     // Zint gets 13 digits; the reading has the GS1 check as the 14th.
                     return zintItem(89, d, d + gs1Check(d));
                 }});
    s.push_back({"codabar", false, [](Rng &r) {
                     const std::string ends = "ABCD";
                     // The start and stop characters are drawn independently from A-D. The reading
                     // has them in lower case, since adding 32 turns A into a.
                     const char a = ends[pick(r, 0, 3)], b = ends[pick(r, 0, 3)];
                     const std::string body = randomFrom(r, "0123456789-$:/.+", pick(r, 3, 12));
                     return zintItem(18, a + body + b,
                                     std::string(1, static_cast<char>(a + 32)) + body + static_cast<char>(b + 32));
                 }});
    s.push_back({"code93", false, [](Rng &r) {
                     const std::string d = randomFrom(r, kCode39Set, pick(r, 3, 14));
                     return zintItem(25, d, d);
                 }});
    s.push_back({"msi", false, [](Rng &r) {
                     const std::string d = digits(r, pick(r, 3, 10));
                     // Drawn with --option2 1, and the reading ends in the MSI mod 10 check digit.
                     return zintItem(47, d, d + msiCheck(d), {"--option2", "1"});
                 }});
    s.push_back({"pharmacode", false, [](Rng &r) {
                     const long v = pick(r, 3, 131070);
                     std::vector<int> bars = pharmaBars(v);
                     const long forward = v;
                     std::reverse(bars.begin(), bars.end());
                     // Example: 5 gives the bars {1, 2} from the right, reversed to {2, 1}. So
                     // backward is 4, and the readings are F:5 R:4 and F:4 R:5.
                     const long backward = pharmaValue(bars);
                     // Read either way round: both values in the order scanned.
                     Printed p = zintItem(51, std::to_string(v),
                                          "F:" + std::to_string(forward) + " R:" + std::to_string(backward));
                     // The second reading swaps the two values, for a scan from the other side.
                     p.readings.push_back(escaped("F:" + std::to_string(backward) + " R:" + std::to_string(forward)));
                     return p;
                 }});
    s.push_back({"databar", false, [](Rng &r) {
                     const std::string d = digits(r, 13);
                     // Zint gets 13 digits; the reading adds AI 01 and the check digit.
                     return zintItem(29, d, "01" + d + gs1Check(d));
                 }});
    s.push_back({"databar-ltd", false, [](Rng &r) {
                     const std::string d = std::to_string(pick(r, 0, 1)) + digits(r, 12);
                     return zintItem(30, d, "01" + d + gs1Check(d));
                 }});
    s.push_back({"databar-exp", false, [](Rng &r) {
                     const Gs1 g = randomGs1(r, 3);
                     // Expanded's reading has no leading FNC1, unlike GS1-128's.
                     return zintItem(31, g.zint(), g.data("\x81", false));
                 }});
    s.push_back({"datamatrix", true, [](Rng &r) {
                     if (chance(r, 0.2)) {
                         const Gs1 g = randomGs1(r, 3);
                         // One in five is GS1 in mode 2, whose reading marks FNC1 with the byte
                         // 0xE8 and also starts with one.
                         return zintItem(71, g.zint(), g.data("\xe8", true), {"--mode", "2"});
                     }
                     std::string d;
                     // The empty last set stands for any printable ASCII character, space
                     // included. Each symbol draws one set and uses it for all its characters.
                     const std::string sets[] = {"0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ",
                                                 "abcdefghijklmnopqrstuvwxyz ", ""};
                     const std::string &set = sets[pick(r, 0, 3)];
                     for (int i = pick(r, 1, 40); i > 0; --i)
                         d += set.empty() ? static_cast<char>(pick(r, 0x20, 0x7E)) : set[pick(r, 0, int(set.size()) - 1)];
                     return zintItem(71, d, d);
                 }});
    s.push_back({"qr", true, [](Rng &r) {
                     if (chance(r, 0.15)) {
                         const Gs1 g = randomGs1(r, 3);
                         // GS1 QR readings separate fields with the GS byte 0x1D and also begin
                         // with one.
                         return zintItem(58, g.zint(), g.data("\x1d", true), {"--mode", "2"});
                     }
                     std::string d;
                     for (int i = pick(r, 1, 60); i > 0; --i)
                         d += static_cast<char>(pick(r, 0x20, 0x7E));
                     // The others get --option1 1 to 4.
                     return zintItem(58, d, d, {"--option1", std::to_string(pick(r, 1, 4))});
                 }});
    s.push_back({"microqr", true, [](Rng &r) {
                     // Half are 1 to 20 digits; the other half are 1 to 12 characters from the
                     // 45-character alphanumeric set.
                     const std::string d = chance(r, 0.5) ? digits(r, pick(r, 1, 20))
                                                          : randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 $%*+-./:",
                                                                       pick(r, 1, 12));
                     return zintItem(97, d, d);
                 }});
    s.push_back({"pdf417", false, [](Rng &r) {
                     const std::string d = chance(r, 0.3) ? digits(r, pick(r, 1, 60))
                                                          : randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh0123456789 -./",
                                                                       pick(r, 1, 60));
                     // 30% are digits only. Lengths run 1 to 60, with --option1 0 to 5.
                     return zintItem(55, d, d, {"--option1", std::to_string(pick(r, 0, 5))});
                 }});
    // Mode 4, zint's choice for a message without a primary: the message as it is.
    s.push_back({"maxicode", true, [](Rng &r) {
                     // 1 to 40 upper-case letters, digits and spaces, read back unchanged.
                     const std::string d = randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", pick(r, 1, 40));
                     return zintItem(57, d, d);
                 }});
    // DataBar Expanded and Expanded Stacked whose general-purpose field
    // ends in alphanumeric or ISO/IEC 646 mode: a text of AI 10, 21, 90 or
    // 4302 (after a GTIN or a first text, or alone) ending in a character
    // of one class of the 82-set and 0 to 3 digits, where the field's last
    // bits are read.
    s.push_back({"databar-exp-text", false, [](Rng &r) {
                     // Five classes: upper case, lower case, two sets of punctuation, and digits.
                     // One character of a drawn class comes after 0 to 6 mixed characters and
                     // before 0 to 3 digits, so the value can be just that character and its
                     // digits.
                     static const char *const kClasses[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                                                            "*,-./", "!\"%&'()+:;<=>?_", "0123456789"};
                     static const char *const kAis[] = {"10", "21", "90", "4302"};
                     const std::string mixed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.";
                     const std::string value = randomFrom(r, mixed, pick(r, 0, 6)) +
                                               randomFrom(r, kClasses[pick(r, 0, 4)], 1) + digits(r, pick(r, 0, 3));
                     const std::string ai = kAis[pick(r, 0, 3)];
                     std::string zint, data;
                     // Three starts at even odds: a GTIN (fixed length, so no FNC1 after it), a
                     // text of AI 21 (variable, so an FNC1 before the next field), or nothing.
                     switch (pick(r, 0, 2)) {
                     case 0: {
                         const std::string gtin = digits(r, 13);
                         zint = "[01]" + gtin + gs1Check(gtin);
                         data = "01" + gtin + gs1Check(gtin);
                         break;
                     }
                     case 1: {
                         const std::string first = randomFrom(r, mixed, pick(r, 1, 6));
                         zint = "[21]" + first;
                         data = "21" + first + "\x81";
                         break;
                     }
                     default: break;
                     }
                     zint += "[" + ai + "]" + value;
                     data += ai + value;
                     // Half are Expanded; the other half are Expanded Stacked with --option2 1 to
                     // 6. Neither reading ends in an FNC1.
                     if (chance(r, 0.5))
                         return zintItem(31, zint, data);
                     return zintItem(81, zint, data, {"--option2", std::to_string(pick(r, 1, 6))});
                 }});
    // The composites set: CC-A and CC-B on EAN/UPC and every DataBar,
    // CC-A, CC-B and CC-C on GS1-128.
    static const char *const kLinears[] = {"ean13",       "ean8",           "upca",        "upce",
                                           "databar",     "databar-trunc",  "databar-ltd", "databar-stk",
                                           "databar-omnstk", "databar-exp", "databar-expstk", "gs1-128"};
    // Indexed by kind - 1.
    static const char *const kComponents[] = {"cca", "ccb", "ccc"};
    // The vector is static, so its strings live for the program and each entry's name.c_str()
    // pointer stays valid after the function returns. GS1-128 gets all three kinds and every other
    // linear two, giving 11 × 2 + 3 = 25 names.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const char *linear : kLinears)
            for (int kind = 1; kind <= (std::string(linear) == "gs1-128" ? 3 : 2); ++kind)
                n.push_back(std::string(linear) + "+" + kComponents[kind - 1]);
        return n;
    }();
    for (const std::string &name : names) {
        const std::string linear = name.substr(0, name.find('+'));
        // The last letter gives the kind: cca is 1, ccb is 2 and ccc is 3.
        const int kind = name.back() - 'a' + 1;
        // The lambda captures linear and kind by value, so it keeps its own copies after the loop
        // moves on.
        Symbology c{name.c_str(), false, [linear, kind](Rng &r) { return compositeOf(r, linear, kind); }};
        c.composite = true;
        s.push_back(c);
    }
    return s;
}

namespace {

// Symbologies drawn also from random data codewords under valid check codewords.
bool codewordFrames(const std::string &name)
{
    // Only these three take codewords-kind frames; allFrames turns that kind into mixed for every
    // other symbology.
    return name == "datamatrix" || name == "qr" || name == "microqr";
}

// A matrix symbol of random data codewords and what it holds.
Printed codewordItem(Rng &rng, const std::string &name, std::uint32_t seed)
{
    Printed p;
    p.codewords = true;
    std::vector<std::uint8_t> cw;
    if (name == "datamatrix") {
        // Repeated sizes make the small ones likelier. The chosen size goes both to --option2 and
        // to dataMatrixDataCodewords.
        static const int kSizes[] = {1, 1, 2, 2, 3, 4, 5, 6, 8, 10, 25, 26, 27};
        const int size = kSizes[pick(rng, 0, 12)];
        // The seed given to --codewords is the one randomCodewords gets below, so the expected
        // text is computed from the codewords the render is asked to use.
        p.options = {"-b", "71", "--option2", std::to_string(size), "--codewords", "random:" + std::to_string(seed)};
        cw = qmtest::randomCodewords(qmtest::dataMatrixDataCodewords(size), seed);
        // Readings are set only when the codewords decode to text; otherwise they stay empty.
        if (const std::optional<std::string> text = qmtest::dataMatrixText(cw))
            p.readings = {escaped(*text)};
        return p;
    }
    const bool micro = name == "microqr";
    const int version = micro ? pick(rng, 1, 4) : pick(rng, 1, 6);
    // Micro QR M1 has one error correction level, M4 three, and M2 and M3 two; QR versions 1 to 6
    // get four. The level is zero-based and is passed plus one.
    const int levels = micro ? (version == 1 ? 1 : version == 4 ? 3 : 2) : 4;
    const int level = pick(rng, 0, levels - 1);
    // Masks 0 to 3 for Micro QR and 0 to 7 for QR.
    const int mask = pick(rng, 0, micro ? 3 : 7);
    p.options = {"-b", micro ? "97" : "58", "--option1", std::to_string(level + 1), "--option2", std::to_string(version),
                 "--mask", std::to_string(mask), "--codewords", "random:" + std::to_string(seed)};
    cw = qmtest::randomCodewords(qmtest::qrDataCodewords(micro, version, level), seed);
    if (const std::optional<std::string> text = qmtest::qrText(cw, micro, version, level))
        p.readings = {escaped(*text)};
    return p;
}

// Label words mixed with runs of thin or look-alike characters and punctuation: the text placed
// beside the symbols.
const char *const kWords[] = {
    "LOT", "Lot", "EXP", "Best", "before", "Batch", "Ref.", "REF", "SN", "Serial", "No.", "Made", "in", "the",
    "Net", "weight", "500g", "Keep", "cool", "and", "dry", "place", "Use", "by", "Ingredients:", "water", "sugar",
    "1111", "IIII", "lll", "0.5", "2025-11-30", "12/2026", "www.brenwix.example", "Tel", "+44", "(0)", "20",
    "Item", "Qty", "Price", "Total", "Invoice", "1234567890", "ABC-123", "HIBC", "Rx", "only", "Sterile", "EO",
    "CE", "0123", "Pack", "of", "10", "tablets", "mg", "Code", "|", "---", "===", "iiii", "1l1l1l", "MWMW"};

std::string randomText(Rng &rng)
{
    std::string text;
    const int lines = pick(rng, 1, 5);
    for (int l = 0; l < lines; ++l) {
        if (l > 0)
            text += '|';
        int width = 0;
        const int wanted = pick(rng, 6, 30);
        // Words are added until the width (each word plus one space) reaches the wanted 6 to 30. A
        // long first word can overshoot: with wanted 6, the word Ingredients: gives a one-word
        // line of width 13.
        while (width < wanted) {
            std::string w = kWords[pick(rng, 0, static_cast<int>(sizeof kWords / sizeof *kWords) - 1)];
            if (w == "|")
                w = "I";
            if (width > 0)
                text += ' ';
            text += w;
            width += static_cast<int>(w.size()) + 1;
        }
    }
    return text;
}

// ---------------------------------------------------------------------------
// Frames.

constexpr int kKindCount = sizeof kKinds / sizeof *kKinds;

// Extent of a printed item in modules (dots for text), by the renderer.
void extentOf(const std::vector<std::string> &options, double &w, double &h)
{
    // The units are those of the renderer's layout; only the first part's symbol is measured.
    const qmtest::RenderCommand c = qmtest::parseRenderCommand(options);
    w = c.parts.at(0).symbol.width;
    h = c.parts.at(0).symbol.height;
}

struct Box {
    // Corners in pixels.
    double x0, y0, x1, y1;
    bool overlaps(const Box &o, double margin) const
    {
        // Two boxes count as overlapping when the gap on both axes is under margin. Example: a box
        // ending at x 100 and one starting at 104 overlap with margin 6, since 104 - 6 < 100,
        // provided their y ranges also come within 6.
        return x0 - margin < o.x1 && o.x0 - margin < x1 && y0 - margin < o.y1 && o.y0 - margin < y1;
    }
};

// Items are written into one frame's args in call order. placed_ keeps every item's box, however
// it was placed, so each later free placement keeps clear of all earlier ones. makeFrame places
// the main symbol before texts and other symbols.
class FrameBuilder {
public:
    // Both are held by reference and must outlive the builder.
    FrameBuilder(Rng &rng, Frame &frame) : rng_(rng), frame_(frame) {}

    // Where an item goes: aimed at (the symbol being verified, near the
    // frame's middle as an operator aims), anywhere it fits beside the
    // others, or across one of the frame's edges.
    enum class Where { Aimed, Free, Left, Right, Top, Bottom };

    // Places an item; false when no free place fits it.
    bool place(const std::vector<std::string> &options, double ppm, double angle, Where where, double tiltX = 0,
               double tiltY = 0)
    {
        double w = 0, h = 0;
        extentOf(options, w, h);
        // Degrees to radians, with pi taken from acos(-1).
        const double a = angle * std::acos(-1.0) / 180;
        // The turned extent, with room for the perspective.
        const double slack = 1 + (std::fabs(tiltX) + std::fabs(tiltY)) / 60;
        // The box of the turned item. Example: at 90 degrees, a 100 by 40 module symbol at 3 ppm
        // spans 120 by 300 pixels, times slack. Tilts of 20 and 20 give slack 1 + 40/60 ≈ 1.67.
        const double bw = ppm * (std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a))) * slack;
        const double bh = ppm * (std::fabs(w * std::sin(a)) + std::fabs(h * std::cos(a))) * slack;
        double cx = kFrameWidth / 2.0, cy = kFrameHeight / 2.0;
        // Drawn on every call but used only at an edge: the centre lands within a tenth of the
        // box's extent from that edge.
        const double off = uniform(rng_, -0.1, 0.1);
        switch (where) {
        case Where::Aimed:
            // Within 40 pixels of the frame's middle on each axis.
            cx += uniform(rng_, -40, 40);
            cy += uniform(rng_, -40, 40);
            break;
        // The symbol's middle on the edge: about half of it is cut off.
        case Where::Left: cx = bw * off; break;
        case Where::Right: cx = kFrameWidth + bw * off; break;
        case Where::Top: cy = bh * off; break;
        case Where::Bottom: cy = kFrameHeight + bh * off; break;
        case Where::Free: {
            // The box needs 4 pixels to spare on each side.
            if (bw > kFrameWidth - 8 || bh > kFrameHeight - 8)
                return false;
            bool found = false;
            // Up to 60 random centres are tried, each kept 6 pixels clear of every placed box. If
            // none fits, the call returns false and leaves args unchanged.
            for (int attempt = 0; attempt < 60 && !found; ++attempt) {
                cx = uniform(rng_, bw / 2 + 4, kFrameWidth - bw / 2 - 4);
                cy = uniform(rng_, bh / 2 + 4, kFrameHeight - bh / 2 - 4);
                const Box b{cx - bw / 2, cy - bh / 2, cx + bw / 2, cy + bh / 2};
                found = std::none_of(placed_.begin(), placed_.end(), [&](const Box &o) { return b.overlaps(o, 6); });
            }
            if (!found)
                return false;
            break;
        }
        }
        // Recorded for every placement, aimed and edge ones included.
        placed_.push_back({cx - bw / 2, cy - bh / 2, cx + bw / 2, cy + bh / 2});
        std::vector<std::string> &args = frame_.args;
        // --add separates each item's options from the previous item's.
        if (!args.empty())
            args.push_back("--add");
        args.insert(args.end(), options.begin(), options.end());
        for (const std::string &s : {std::string("--ppm"), format(ppm), std::string("--centre"),
                                     format(cx) + "," + format(cy), std::string("--angle"), format(angle)})
            args.push_back(s);
        // Only a non-zero tilt adds --tilt.
        if (tiltX != 0 || tiltY != 0) {
            args.push_back("--tilt");
            args.push_back(format(tiltX) + "," + format(tiltY));
        }
        return true;
    }

    // Largest module size at which the item fits the frame at any angle.
    double fittingPpm(const std::vector<std::string> &options, double wanted)
    {
        // The diagonal bounds the extent at any angle, so the result fits within 95% of the
        // shorter side. Example: a 100 by 100 item allows at most 0.95 × 960 / 141.4 ≈ 6.45 ppm.
        double w = 0, h = 0;
        extentOf(options, w, h);
        const double diagonal = std::hypot(w, h);
        return std::min(wanted, 0.95 * std::min(double(kFrameHeight), double(kFrameWidth)) / diagonal);
    }

    void text(int count)
    {
        // Each text is placed freely and dropped when no place fits. 40% get --growth; 60% stay
        // within 4 degrees of level, and the rest take any angle.
        for (int i = 0; i < count; ++i) {
            const std::vector<std::string> options = {"--text", randomText(rng_)};
            std::vector<std::string> o = options;
            if (chance(rng_, 0.4)) {
                o.push_back("--growth");
                o.push_back(format(uniform(rng_, 0.1, 0.5)));
            }
            place(o, uniform(rng_, 1.2, 4), chance(rng_, 0.6) ? uniform(rng_, -4, 4) : uniform(rng_, 0, 360), Where::Free);
        }
    }

private:
    Rng &rng_;
    Frame &frame_;
    std::vector<Box> placed_;
};

void frameLook(Rng &rng, Frame &f, const std::string &kind, bool lightOnDark)
{
    // Look options follow every item's options: dark 8 to 60, light 150 to 235, noise, a render
    // seed, then blur. Blurred frames always get blur and other frames half the time. Mixed frames
    // draw gradient, JPEG and motion each at even odds, while a frame of one of those kinds always
    // gets its effect.
    std::vector<std::string> &a = f.args;
    const auto add = [&](const std::string &opt, const std::string &v) {
        a.push_back(opt);
        a.push_back(v);
    };
    add("--dark", std::to_string(pick(rng, 8, 60)));
    add("--light", std::to_string(pick(rng, 150, 235)));
    add("--noise", format(uniform(rng, 0.5, 4)));
    add("--seed", std::to_string(pick(rng, 1, 100000)));
    if (kind == "blurred")
        add("--blur", format(uniform(rng, 0.7, 1.2)));
    else if (chance(rng, 0.5))
        add("--blur", format(uniform(rng, 0.7, 1.3)));
    const bool mixed = kind == "mixed";
    if (kind == "gradient" || (mixed && chance(rng, 0.5)))
        add("--gradient", "3," + format(uniform(rng, 0, 360)));
    if (kind == "jpeg" || (mixed && chance(rng, 0.5)))
        add("--jpeg", std::to_string(pick(rng, 15, 60)));
    if (kind == "motion" || (mixed && chance(rng, 0.5)))
        add("--motion", format(uniform(rng, 1.5, 5)) + "," + format(uniform(rng, 0, 180)));
    if (lightOnDark)
        a.push_back("--invert");
}

// A frame of symbology s (or of text only when s is -1).
Frame makeFrame(const std::vector<Symbology> &table, int s, int index, const std::string &kind, std::uint32_t seed)
{
    // One generator per frame, so a frame follows only from seed, table, s and kind.
    Rng rng(seed);
    Frame f;
    f.symbology = s;
    f.index = index;
    f.kind = kind;
    FrameBuilder b(rng, f);
    if (s < 0) {
        // 1 to 7 texts; if none found a place, one more text is tried.
        b.text(pick(rng, 1, 7));
        if (f.args.empty())
            b.text(1);
        frameLook(rng, f, kind, false);
        return f;
    }
    const Symbology &sym = table[static_cast<std::size_t>(s)];
    // Codeword frames take their data from codewordItem with the frame's seed; every other kind
    // calls the symbology's maker.
    Printed main = kind == "codewords" ? codewordItem(rng, sym.name, seed) : sym.make(rng);
    // --quiet is added before any extent is measured, for every main symbol.
    main.options.push_back("--quiet");
    if (sym.composite) {
        // Alone, aimed at, upright or upside down within six degrees.
        const double ppm = b.fittingPpm(main.options, uniform(rng, 3, 6));
        b.place(main.options, ppm, 180 * pick(rng, 0, 1) + uniform(rng, -6, 6), FrameBuilder::Where::Aimed);
        // Composite frames skip the kind's effects, always use the plain look and leave others
        // empty.
        f.readings = main.readings;
        f.failed = main.failed;
        frameLook(rng, f, "plain", false);
        return f;
    }
    if (kind == "tiled") {
        main.options.push_back("--tile");
        // The tile option's second number is a whole number from 1 to 3 for the flagged
        // symbologies and any value from 0 to 4 for the rest.
        main.options.push_back("2x2," + format(sym.matrix ? pick(rng, 1, 3) : uniform(rng, 0, 4)));
    }
    f.codewords = main.codewords;
    const bool blurred = kind == "blurred";
    // Linear symbols mostly across the scan lines, matrix symbols at any angle.
    const double angle = blurred ? 180 * pick(rng, 0, 1) + uniform(rng, -10, 10)
                         : sym.matrix || chance(rng, 0.2) ? uniform(rng, 0, 360)
                                                          : 180 * pick(rng, 0, 1) + uniform(rng, -6, 6);
    const bool small = kind == "small" || (kind == "mixed" && chance(rng, 0.3));
    // Blurred frames use 2 to 3 ppm, small ones 1.5 to 2.2, and all others 2.2 to 6.
    const double wanted = blurred ? uniform(rng, 2, 3) : small ? uniform(rng, 1.5, 2.2) : uniform(rng, 2.2, 6);
    // The module size is never under 1.5, even where fittingPpm returns less.
    const double ppm = std::max(1.5, b.fittingPpm(main.options, wanted));
    const bool tilted = kind == "tilt" || (kind == "mixed" && chance(rng, 0.5));
    // Tilts of up to 20 on each axis, for tilt frames and half of the mixed ones.
    const double tx = tilted ? uniform(rng, -20, 20) : 0, ty = tilted ? uniform(rng, -20, 20) : 0;
    if (kind == "edge") {
        using W = FrameBuilder::Where;
        static const W kEdges[] = {W::Left, W::Right, W::Top, W::Bottom};
        b.place(main.options, ppm, angle, kEdges[pick(rng, 0, 3)], tx, ty);
    } else {
        b.place(main.options, ppm, angle, FrameBuilder::Where::Aimed, tx, ty);
    }
    f.readings = main.readings;
    // others starts with the main symbol's parts, i.e. its forms without the add-on.
    f.others = main.parts;
    if (kind == "symbols") {
        // One or two symbols of other symbologies around it, of the plain
        // ones: the composites set stands last and apart, so the default
        // frames stay those earlier runs drew.
        const int plain = static_cast<int>(std::count_if(table.begin(), table.end(),
                                                         [](const Symbology &t) { return !t.composite; }));
        for (int k = pick(rng, 1, 2); k > 0; --k) {
            // Draws from plain - 1 indices and shifts those at or past s up by one, so the main
            // symbology is never chosen. Example: with plain 30 and s 5, 0 to 4 stay and 5 to 28
            // become 6 to 29. s is always below plain here, since composite frames returned
            // earlier.
            int other = pick(rng, 0, plain - 2);
            if (other >= s)
                ++other;
            Printed o = table[static_cast<std::size_t>(other)].make(rng);
            o.options.push_back("--quiet");
            const bool turned = table[static_cast<std::size_t>(other)].matrix;
            // Other symbols are drawn at 1.8 to 4 ppm, the non-flagged ones within 8 degrees of a
            // right angle. Their readings join others only when they were placed.
            if (b.place(o.options, b.fittingPpm(o.options, uniform(rng, 1.8, 4)),
                        turned ? uniform(rng, 0, 360) : 90 * pick(rng, 0, 3) + uniform(rng, -8, 8),
                        FrameBuilder::Where::Free))
                f.others.insert(f.others.end(), o.readings.begin(), o.readings.end());
        }
        // Then 0 to 2 texts.
        b.text(pick(rng, 0, 2));
    }
    // Text and edge frames get 1 to 4 texts, placed after the main symbol.
    if (kind == "text" || kind == "edge")
        b.text(pick(rng, 1, 4));
    // Matrix symbols are also marked light on dark.
    frameLook(rng, f, kind, sym.matrix && chance(rng, 0.1));
    return f;
}

// ---------------------------------------------------------------------------
// Frames of two symbols: every pair of the symbols a composite may be read
// with or taken for, side by side, one above the other and diagonal, a few
// modules to forty modules apart, each counted against the first.

// A composite: its linear part (qmrender's --primary and the data the
// verifier may report for it: an EAN-13 of leading 0 is a UPC-A, the same
// bars) and a component of AI 90.
Printed compositeItem(Rng &rng, int symbology, int kind, const std::string &primary,
                      const std::vector<std::string> &linear)
{
    // The component is one AI 90 field of 1 to 20 characters; being last, it has no FNC1 after it.
    const std::string value = randomFrom(rng, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", pick(rng, 1, 20));
    Printed p;
    p.options = {"-b", std::to_string(symbology), "-d", "[90]" + value, "--primary", primary, "--option1",
                 std::to_string(kind)};
    // One full reading per linear form, with no FNC1 before 90, since every linear data here ends
    // in a fixed-length field. failed gets each form alone, then the component alone.
    for (const std::string &l : linear) {
        p.readings.push_back(escaped(l + "90" + value));
        p.failed.push_back(escaped(l));
    }
    p.failed.push_back(escaped("90" + value));
    return p;
}

// An EAN-13's data and, with a leading 0, its UPC-A form.
std::vector<std::string> eanForms(const std::string &ean13)
{
    // A 13-digit value starting with 0 also yields its last 12 digits.
    std::vector<std::string> forms = {ean13};
    if (ean13[0] == '0')
        forms.push_back(ean13.substr(1));
    return forms;
}

}  // namespace

std::vector<PairMember> pairMembers()
{
    // A GTIN-14: 13 random digits and their GS1 check.
    const auto gtin = [](Rng &r) {
        const std::string d = digits(r, 13);
        return d + gs1Check(d);
    };
    // Members for the pair frames. Several share names with entries of symbologies() but draw
    // narrower data; for example, Code 128 here uses only upper-case letters, digits and the
    // hyphen.
    return {
        {"ean13", [](Rng &r) { return eanItem(r, "ean13", false); }},
        {"upca", [](Rng &r) { return eanItem(r, "upca", false); }},
        {"code128", [](Rng &r) {
             const std::string d = randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-", pick(r, 3, 12));
             return zintItem(20, d, d);
         }},
        {"gs1-128", [](Rng &r) {
             const Gs1 g = randomGs1(r, 2);
             return zintItem(16, g.zint(), g.data("\x81", true));
         }},
        {"databar", [](Rng &r) {
             const std::string d = digits(r, 13);
             return zintItem(29, d, "01" + d + gs1Check(d));
         }},
        {"micropdf417", [](Rng &r) {
             const std::string d = randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", pick(r, 4, 30));
             return zintItem(84, d, d, {"--option2", std::to_string(pick(r, 1, 4))});
         }},
        {"ean13+cca", [](Rng &r) {
             const std::string d = digits(r, 12);
             return compositeItem(r, 130, 1, d, eanForms(d + gs1Check(d)));
         }},
        {"upca+ccb", [](Rng &r) {
             const std::string d = digits(r, 11);
             // The 13-digit form with its leading 0 goes through eanForms, which adds the 12-digit
             // UPC-A form.
             return compositeItem(r, 135, 2, d, eanForms("0" + d + gs1Check(d)));
         }},
        {"gs1-128+cca", [gtin](Rng &r) {
             const std::string g = gtin(r);
             // Each GS1-128 linear is read with a leading FNC1 byte.
             return compositeItem(r, 131, 1, "[01]" + g, {"\x81" "01" + g});
         }},
        {"gs1-128+ccb", [gtin](Rng &r) {
             const std::string g = gtin(r);
             return compositeItem(r, 131, 2, "[01]" + g, {"\x81" "01" + g});
         }},
        {"gs1-128+ccc", [gtin](Rng &r) {
             const std::string g = gtin(r);
             return compositeItem(r, 131, 3, "[01]" + g, {"\x81" "01" + g});
         }},
        {"databar+cca", [](Rng &r) {
             const std::string d = digits(r, 13);
             return compositeItem(r, 132, 1, d, {"01" + d + gs1Check(d)});
         }},
        {"pdf417", [](Rng &r) {
             const std::string d = randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ", pick(r, 4, 40));
             return zintItem(55, d, d);
         }},
        {"datamatrix", [](Rng &r) {
             const std::string d = randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", pick(r, 4, 30));
             return zintItem(71, d, d);
         }},
        {"qr", [](Rng &r) {
             const std::string d = randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", pick(r, 4, 30));
             return zintItem(58, d, d);
         }},
        {"aztec", [](Rng &r) {
             const std::string d = randomFrom(r, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", pick(r, 4, 30));
             return zintItem(92, d, d);
         }},
        {"postnet", [](Rng &r) {
             // 5 or 11 digits at even odds.
             const std::string d = digits(r, chance(r, 0.5) ? 5 : 11);
             return zintItem(40, d, d);
         }},
        {"imb", [](Rng &r) {
             // Barcode identifier (second digit 0-4), service type, a
             // six-digit mailer (not starting with 9) and its nine-digit
             // serial, and an 11-digit routing code; printed as its fields.
             const std::string id = digits(r, 1) + std::to_string(pick(r, 0, 4));
             const std::string service = digits(r, 3);
             // The first digit is 0 to 8.
             const std::string mailer = std::to_string(pick(r, 0, 8)) + digits(r, 5);
             const std::string serial = digits(r, 9);
             const std::string routing = digits(r, 11);
             // Zint gets the fields run together, with a hyphen before the routing code; the
             // reading separates all five with colons.
             return zintItem(85, id + service + mailer + serial + "-" + routing,
                             id + ":" + service + ":" + mailer + ":" + serial + ":" + routing);
         }},
    };
}

namespace {

// Two members drawn at one module size, the second beside, above, below
// or diagonally off the first, gap modules apart; the pair turned a few
// degrees about the frame's middle, upright or upside down.
Frame makePairFrame(int index, std::uint32_t seed)
{
    // As in makeFrame, everything follows from the seed. No FrameBuilder is used, so neither the
    // overlap check nor tilt applies.
    Rng rng(seed);
    Frame f;
    f.symbology = kPairs;
    f.index = index;
    const std::vector<PairMember> members = pairMembers();
    // The two members are drawn independently, so a member can be paired with itself.
    const PairMember &first = members[static_cast<std::size_t>(pick(rng, 0, int(members.size()) - 1))];
    const PairMember &second = members[static_cast<std::size_t>(pick(rng, 0, int(members.size()) - 1))];
    Printed a = first.make(rng);
    Printed b = second.make(rng);
    a.options.push_back("--quiet");
    b.options.push_back("--quiet");
    static const char *const kLayouts[] = {"beside", "above", "below", "diagonal"};
    const std::string layout = kLayouts[pick(rng, 0, 3)];
    // Example: pair ean13 beside qr.
    f.kind = std::string("pair ") + first.name + " " + layout + " " + second.name;
    double wa = 0, ha = 0, wb = 0, hb = 0;
    extentOf(a.options, wa, ha);
    extentOf(b.options, wb, hb);
    const double gap = uniform(rng, 2, 40);
    // Centre-to-centre offsets in modules. above gives a negative dy, putting the second member at
    // a smaller y than the first. Example: widths 100 and 60 with gap 10 give dx 90 and centres at
    // -45 and 45, so the inner edges sit at 5 and 15, 10 modules apart.
    const double dx = layout == "above" || layout == "below" ? 0 : (wa + wb) / 2 + gap;
    const double dy = layout == "beside" ? 0 : ((ha + hb) / 2 + gap) * (layout == "above" ? -1 : 1);
    // The module size at which both fit the frame, turned.
    const double spanX = std::fabs(dx) + (wa + wb) / 2, spanY = std::fabs(dy) + (ha + hb) / 2;
    // The 0.1 cross terms allow for the few degrees of turn. Example: spans of 200 by 50 give
    // min(1280 / 205, 960 / 70) ≈ 6.24, times 0.9 ≈ 5.62, so the drawn 2.2 to 4.5 value is used.
    const double ppm = std::min(uniform(rng, 2.2, 4.5),
                                0.9 * std::min(kFrameWidth / (spanX + 0.1 * spanY), kFrameHeight / (spanY + 0.1 * spanX)));
    const double angle = 180 * pick(rng, 0, 1) + uniform(rng, -4, 4);
    const double t = angle * std::acos(-1.0) / 180;
    // The pair's middle at the frame's; each symbol's centre turned about it.
    const double cx = kFrameWidth / 2.0, cy = kFrameHeight / 2.0;
    // Each offset is rotated about the frame's middle by the shared angle and scaled to pixels by
    // the shared ppm.
    const auto place = [&](const Printed &p, double ox, double oy) {
        const double x = cx + ppm * (ox * std::cos(t) - oy * std::sin(t));
        const double y = cy + ppm * (ox * std::sin(t) + oy * std::cos(t));
        if (!f.args.empty())
            f.args.push_back("--add");
        f.args.insert(f.args.end(), p.options.begin(), p.options.end());
        for (const std::string &v : {std::string("--ppm"), format(ppm), std::string("--centre"),
                                     format(x) + "," + format(y), std::string("--angle"), format(angle)})
            f.args.push_back(v);
    };
    place(a, -dx / 2, -dy / 2);
    place(b, dx / 2, dy / 2);
    // Only the first symbol's readings are the target. The second's readings and both symbols'
    // parts go to others, and both failed lists are kept.
    f.readings = a.readings;
    f.others = b.readings;
    f.others.insert(f.others.end(), a.parts.begin(), a.parts.end());
    f.others.insert(f.others.end(), b.parts.begin(), b.parts.end());
    f.failed = a.failed;
    f.failed.insert(f.failed.end(), b.failed.begin(), b.failed.end());
    frameLook(rng, f, "plain", false);
    return f;
}

// Data libzint refuses (a UPC-E number with no UPC-A form) is drawn again.
void addFrame(std::vector<Frame> &frames, const std::vector<Symbology> &table, int s, int index,
              const std::string &kind, std::uint32_t frameSeed)
{
    // Each retry moves the seed by 7919, so the frame that results is reproducible. After 21
    // failed tries the last error is rethrown; index and kind stay the same throughout.
    for (std::uint32_t attempt = 0;; ++attempt) {
        try {
            frames.push_back(makeFrame(table, s, index, kind, frameSeed + attempt * 7919u));
            return;
        } catch (const std::runtime_error &) {
            if (attempt == 20)
                throw;
        }
    }
}

}  // namespace

std::vector<Frame> allFrames(const std::vector<Symbology> &table, int perSymbology, std::uint32_t seed,
                             const std::vector<std::string> &only, const std::vector<std::string> &kinds)
{
    std::vector<Frame> frames;
    // An empty list wants everything.
    const auto wanted = [&](const std::string &name, const std::vector<std::string> &list) {
        return list.empty() || std::find(list.begin(), list.end(), name) != list.end();
    };
    // s of -1 gives the text-only frames, named text.
    for (int s = -1; s < static_cast<int>(table.size()); ++s) {
        const std::string name = s < 0 ? "text" : table[static_cast<std::size_t>(s)].name;
        if (s >= 0 && table[static_cast<std::size_t>(s)].composite) {
            // Composite frames are made only when only is given and names this symbology or
            // kCompositeSet, and kinds allows clean. A run with no only list therefore draws none
            // of them.
            if (only.empty() || !(wanted(name, only) || wanted(kCompositeSet, only)) || !wanted("clean", kinds))
                continue;
            for (int i = 0; i < perSymbology; ++i)
                addFrame(frames, table, s, i, "clean", seed * 1000003u + static_cast<std::uint32_t>((s + 1) * 10007 + i));
            continue;
        }
        if (!wanted(name, only))
            continue;
        // made rises on every pass, filtered or not. So indices 0 to perSymbology - 1 each keep
        // the kind and seed they would have in an unfiltered run.
        for (int i = 0, made = 0; made < perSymbology; ++i) {
            // The kind cycles through kKinds by index.
            std::string kind = kKinds[i % kKindCount];
            // Codeword frames are for the matrix symbols drawn from codewords;
            // the others take a mix.
            if (kind == "codewords" && !codewordFrames(name))
                kind = "mixed";
            // Text-only frames turn kinds that need a symbol into text.
            if (s < 0 && (kind == "symbols" || kind == "edge" || kind == "tiled" || kind == "codewords"))
                kind = "text";
            ++made;
            if (!wanted(kind, kinds))
                continue;
            addFrame(frames, table, s, i, kind, seed * 1000003u + static_cast<std::uint32_t>((s + 1) * 10007 + i));
        }
        // Kinds from kAskedKinds are made only when named in kinds, and never for text-only
        // frames. Their seeds add 500009, so they differ from the cycled frames' seeds.
        for (const char *kind : kAskedKinds) {
            if (s < 0 || kinds.empty() || !wanted(kind, kinds))
                continue;
            for (int i = 0; i < perSymbology; ++i)
                addFrame(frames, table, s, i, kind,
                         seed * 1000003u + static_cast<std::uint32_t>((s + 1) * 10007 + i) + 500009u);
        }
    }
    // Pair frames, twice as many as a symbology's.
    if (wanted("pairs", only) && wanted("pairs", kinds)) {
        for (int i = 0; i < 2 * perSymbology; ++i)
            frames.push_back(makePairFrame(i, seed * 1000003u + 7u * 10007u + static_cast<std::uint32_t>(i)));
    }
    return frames;
}

}  // namespace qmsweep
