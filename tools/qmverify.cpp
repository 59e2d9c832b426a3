// qmverify: verifies one camera frame with the engine, as the application's
// verifier bridge does, and prints one result line.
//
//   qmverify [--mask N] [--set NAME=VALUE]... [--user NAME] [--company NAME]
//            [--calibrated DATE] IMAGE [OUTDIR]
//
// IMAGE is a P5 PGM (maxval 255) or an 8-bit BMP of 1280 x 960 or 2048 x 1536
// pixels. The engine works in OUTDIR (default: the current folder), where
// its data files are installed and its output files are left: "report.xml",
// "tsp.dat", "print.txt", "report.html" and, with AutoSend set, "serial.txt".
// The report header carries the fixed date "01/01/2024 12:00:00", version
// "qmverify" and serial "QMVERIFY", and the operator, company and calibration
// date given. The line is
//
//   decoded=<0|1> code=<n> grade=<letter|word> value=<grade> data=<bytes>
//
// with every byte outside 0x21-0x7E, and the backslash, written as \xHH.
// A PDF417 carries its overall grade (the worse of its unused error
// correction, and its codeword grades with GradeInMatrix, and its scan
// grade); one detected but not decoded prints decoded=0.
// A Data Matrix carries its reported overall grade: a letter with its value,
// or, where a MIL-STD-130 or AS9132 outcome is reported, P (pass, value 4.0)
// or G (fail, value 0.0); a QR Code its ISO/IEC 15415 (or 29158) grade.
// An Aztec Code carries its ISO/IEC 15415 overall grade.
// A MaxiCode carries the overall grade its printed report gives. A postal
// code (PostNet, Intelligent Mail, KIX) carries its USPS-B-3200 overall
// acceptance as a word, PASS, GOOD, WARN or FAIL, with the value 4.0, 3.0,
// 2.0 or 0.0.
// Exit status: 0 decoded, 1 nothing decoded, 2 error (reason on stderr), also
// when the engine reports a decoded symbol without its symbology or data, and
// when a report or another output file could not be written (the result
// line is printed first; each file is named on stderr).
// Numbers (--mask, --set values) are decimal.

#include "tools/Qmverify.h"

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/device/EngineFiles.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/postal/PostalDriver.h"
#include "engine/postal/PostalVerify.h"
#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/MaxiVerify.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/LinearReport.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#ifndef QM_RESOURCE_DIR
#define QM_RESOURCE_DIR "resources"
#endif

namespace {

constexpr int EXIT_DECODED = 0;
constexpr int EXIT_NOT_DECODED = 1;
constexpr int EXIT_ERROR = 2;

// Result codes of the two-dimensional symbologies.
constexpr int CODE_DATAMATRIX = 20;
constexpr int CODE_AZTEC = 21;
constexpr int CODE_QR = 22;
constexpr int CODE_MAXICODE = 23;
constexpr int CODE_POSTAL = 24;

// Data files the engine reads at start, installed when the resources hold them.
const char *const kDataFiles[] = {"DTDIST.DAT", "RTDIST.DAT", "aitable.dat", "coupons.dat",
                                  "qmset.txt",  "qmset2.txt", "qmcal.txt",   "qmcal2.txt"};

struct Failure {
    std::string reason;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

void usage()
{
    std::fputs("usage: qmverify [--mask N] [--set NAME=VALUE]... [--user NAME] [--company NAME]\n"
               "                [--calibrated DATE] IMAGE [OUTDIR]\n",
               stderr);
}

// No supported frame comes in a larger file: a 2048 x 1536 BMP with its
// palette, or a PGM, with room for any header. Reading stops past it, so a
// file that keeps growing is refused, never read for ever.
constexpr size_t kLargestImageFile = 2048u * 1536u + 64u * 1024u;

bool supported_size(int64_t width, int64_t height)
{
    return (width == 1280 && height == 960) || (width == 2048 && height == 1536);
}

// One header field of a PGM: skips blanks and comments, reads a decimal.
long pgm_number(const std::vector<unsigned char> &file, size_t &at)
{
    for (;;) {
        while (at < file.size() && std::isspace(file[at]))
            ++at;
        if (at < file.size() && file[at] == '#') {
            while (at < file.size() && file[at] != '\n')
                ++at;
            continue;
        }
        break;
    }
    if (at >= file.size() || !std::isdigit(file[at]))
        throw Failure{"malformed PGM header"};
    long value = 0;
    while (at < file.size() && std::isdigit(file[at])) {
        value = value * 10 + (file[at] - '0');
        if (value > 100000)
            throw Failure{"malformed PGM header: number too large"};
        ++at;
    }
    return value;
}

// The pixels stay in the file's buffer, moved down over the header: a frame
// is not copied on its way to the engine.
Image read_pgm(std::vector<unsigned char> &&file)
{
    size_t at = 2;
    Image image;
    image.width = static_cast<int>(pgm_number(file, at));
    image.height = static_cast<int>(pgm_number(file, at));
    const long maxval = pgm_number(file, at);
    if (maxval != 255)
        throw Failure{"PGM maxval " + std::to_string(maxval) + " is not 8-bit (255)"};
    if (at >= file.size() || !std::isspace(file[at]))
        throw Failure{"malformed PGM header"};
    ++at;
    if (!supported_size(image.width, image.height))
        throw Failure{"unsupported size " + std::to_string(image.width) + " x " + std::to_string(image.height)};
    const size_t need = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    if (file.size() - at < need)
        throw Failure{"truncated PGM: " + std::to_string(file.size() - at) + " of " + std::to_string(need) +
                      " pixel bytes"};
    file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
    file.resize(need);
    image.pixels = std::move(file);
    return image;
}

uint32_t le(const std::vector<unsigned char> &file, size_t at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | file[at + static_cast<size_t>(i)];
    return value;
}

Image read_bmp(const std::vector<unsigned char> &file)
{
    if (file.size() < 54)
        throw Failure{"truncated BMP header"};
    const uint32_t offset = le(file, 10, 4);
    const uint32_t infoSize = le(file, 14, 4);
    const int64_t width = static_cast<int32_t>(le(file, 18, 4));
    // A top-down file gives its height negated; kept wide, even -2^31 negates.
    const int64_t rawHeight = static_cast<int32_t>(le(file, 22, 4));
    const uint32_t bits = le(file, 28, 2);
    const uint32_t compression = le(file, 30, 4);
    if (bits != 8)
        throw Failure{"BMP of " + std::to_string(bits) + " bits per pixel is not 8-bit"};
    if (compression != 0)
        throw Failure{"compressed BMP"};
    const bool topDown = rawHeight < 0;
    const int64_t height = topDown ? -rawHeight : rawHeight;
    if (!supported_size(width, height))
        throw Failure{"unsupported size " + std::to_string(width) + " x " + std::to_string(height)};
    const size_t stride = (static_cast<size_t>(width) + 3) & ~static_cast<size_t>(3);
    if (offset < 14 + infoSize || offset > file.size() || file.size() - offset < stride * static_cast<size_t>(height))
        throw Failure{"truncated BMP pixel data"};
    // An 8-bit file maps its indices through the palette after the header.
    unsigned char grey[256];
    const size_t palette = 14 + infoSize;
    for (int i = 0; i < 256; ++i) {
        const size_t entry = palette + 4 * static_cast<size_t>(i);
        grey[i] = entry + 2 < offset ? file[entry + 1] : static_cast<unsigned char>(i);
    }
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int r = 0; r < height; ++r) {
        const int source = topDown ? r : height - 1 - r;
        const unsigned char *row = file.data() + offset + stride * static_cast<size_t>(source);
        for (int c = 0; c < width; ++c)
            image.pixels[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(c)] = grey[row[c]];
    }
    return image;
}

// What a file that is not a regular file is, for the message refusing it.
const char *special_kind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

// The whole IMAGE file, read up to the largest a supported frame can take.
// Only a regular file is read: it is opened without blocking, so a FIFO
// with no writer cannot hold the tool, and refused once its kind is known.
std::vector<unsigned char> read_image_file(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw Failure{"cannot open " + path + ": " + std::strerror(errno)};
    struct stat st {};
    std::string failure;
    std::vector<unsigned char> file;
    const int status = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0)
        failure = "cannot read " + path + ": " + std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        failure = path + " is " + special_kind(st.st_mode);
    else if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        failure = "cannot read " + path + ": " + std::strerror(errno);
    else if (st.st_size > 0)
        file.reserve(std::min(static_cast<size_t>(st.st_size), kLargestImageFile));
    unsigned char chunk[64 * 1024];
    while (failure.empty()) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failure = "cannot read " + path + ": " + std::strerror(errno);
        else if (n == 0)
            break;
        else if (static_cast<size_t>(n) > kLargestImageFile - file.size())
            failure = path + " is larger than any supported frame";
        else
            file.insert(file.end(), chunk, chunk + n);
    }
    close(fd);
    if (!failure.empty())
        throw Failure{failure};
    return file;
}

Image read_image(const std::string &path)
{
    std::vector<unsigned char> file = read_image_file(path);
    if (file.empty())
        throw Failure{path + " is empty"};
    if (file.size() >= 2 && file[0] == 'P' && file[1] == '5')
        return read_pgm(std::move(file));
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M')
        return read_bmp(file);
    throw Failure{path + " is neither a P5 PGM nor a BMP"};
}

// Values are written in decimal, as the settings show them: an optional minus
// sign and digits, a real number with an optional fraction. No sign "+", no
// blank, no base prefix: "010" is ten and "0x10" is refused.
bool decimal_text(const std::string &text, bool fraction)
{
    size_t at = text.size() > 1 && text[0] == '-' ? 1 : 0;
    size_t digits = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        ++at;
        ++digits;
    }
    if (fraction && at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            ++digits;
        }
    }
    return digits > 0 && at == text.size();
}

bool parse_integer(const std::string &text, long &value)
{
    if (!decimal_text(text, false))
        return false;
    char *end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

bool parse_number(const std::string &text, double &value)
{
    if (!decimal_text(text, true))
        return false;
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// A value the field cannot hold is refused, never narrowed into another.
template <typename T>
bool assign(T &target, const std::string &text)
{
    if (std::is_floating_point<T>::value) {
        double v = 0;
        if (!parse_number(text, v) || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<T>::max())
            return false;
        target = static_cast<T>(v);
        return true;
    }
    long v = 0;
    if (!parse_integer(text, v) || v < static_cast<long>(std::numeric_limits<T>::lowest()) ||
        v > static_cast<long>(std::numeric_limits<T>::max()))
        return false;
    target = static_cast<T>(v);
    return true;
}

// The values a field of type T takes, for the message of a refused one.
template <typename T>
std::string value_range()
{
    if (std::is_floating_point<T>::value)
        return "a finite decimal number";
    return "a decimal number from " + std::to_string(static_cast<long>(std::numeric_limits<T>::lowest())) + " to " +
           std::to_string(static_cast<long>(std::numeric_limits<T>::max()));
}

// --set NAME=VALUE: the system field of that name, or else the field of both
// contexts.
void apply_setting(QuilmarkSettings &settings, const std::string &assignment)
{
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        throw Failure{"--set needs NAME=VALUE: " + assignment};
    const std::string name = assignment.substr(0, eq);
    const std::string text = assignment.substr(eq + 1);
    bool known = false;
    bool valid = true;
    std::string range;
#define QM_SET_SYSTEM(T, NAME, DEFAULT)                                      \
    if (!known && name == #NAME) {                                           \
        known = true;                                                        \
        T value{};                                                           \
        valid = assign(value, text);                                         \
        range = value_range<T>();                                            \
        if (valid)                                                           \
            settings.systemSettings->SetSystem##NAME(value);                 \
    }
    QM_SYSTEM_SETTINGS_FIELDS(QM_SET_SYSTEM)
#undef QM_SET_SYSTEM
#define QM_SET_CONTEXT(T, NAME, DEFAULT)                                     \
    if (!known && name == #NAME) {                                           \
        known = true;                                                        \
        T value{};                                                           \
        valid = assign(value, text);                                         \
        range = value_range<T>();                                            \
        if (valid) {                                                         \
            settings.contextSettings1->SetContext##NAME(value);              \
            settings.contextSettings2->SetContext##NAME(value);              \
        }                                                                    \
    }
    QM_CONTEXT_SETTINGS_FIELDS(QM_SET_CONTEXT)
#undef QM_SET_CONTEXT
    if (!known)
        throw Failure{"no setting named " + name};
    // The engine takes the camera's scale from 1 to 65535 and refuses any
    // other factor the field holds.
    if (name == "MilFactor")
        range = "a decimal number from 1 to 65535";
    if (!valid)
        throw Failure{"setting " + name + " needs " + range + ", not \"" + text + "\""};
}

// Installed through the engine's file layer: a link or a FIFO under one of
// the names in OUTDIR is refused, never written through or waited on.
void install_data_files()
{
    for (const char *name : kDataFiles) {
        const std::string source = std::string(QM_RESOURCE_DIR) + "/" + name;
        std::ifstream in(source, std::ios::binary);
        if (!in)
            continue;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::FILE *out = begin_file_replacement(name);
        if (out == nullptr)
            throw Failure{std::string("cannot install ") + name};
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        if (!commit_file_replacement(out, name))
            throw Failure{std::string("cannot install ") + name};
    }
}

std::string escaped(const unsigned char *data, size_t length)
{
    std::string out;
    char hex[5];
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = data[i];
        if (b >= 0x21 && b <= 0x7E && b != '\\') {
            out += static_cast<char>(b);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

struct Result {
    int decoded = 0;
    int code = 0;
    char letter = 'F';
    std::string word;  // printed instead of the letter when set
    int tenths = 0;
    std::string data;
};

// A decode the engine reports without its symbology or its data is refused:
// the probe never prints a success without data.
Result decoded_result(const char *kind, int code, const char *text, size_t length)
{
    if (code == 0 || text == nullptr || length == 0)
        throw Failure{std::string("the engine reported a decoded ") + kind + " symbol without " +
                      (code == 0 ? "its symbology" : "its data")};
    Result r;
    r.decoded = 1;
    r.code = code;
    r.data = escaped(reinterpret_cast<const unsigned char *>(text), length);
    return r;
}

// The grade the printed report gives the symbol of accumulator a, by the
// same rules: a required add-on that is missing or a failing magnification
// make it F; a stacked code takes its error correction into account.
void grade_as_reported(ANSI_Accum *a, Result &r)
{
    ANSI_Accum *const reported = qm.current_accum;
    qm.current_accum = a;
    const std::string grade = print_text_ansi_grade(&qm);
    qm.current_accum = reported;
    char letter = 'F';
    int whole = 0;
    int tenth = 0;
    if (std::sscanf(grade.c_str(), "%c(%d.%d)", &letter, &whole, &tenth) != 3)
        throw Failure{"the engine's grade text \"" + grade + "\" has no grade"};
    r.letter = letter;
    r.tenths = 10 * whole + tenth;
}

Result linear_result()
{
    const ANSI_Accum *a = qm.primary_accum;
    if (a == nullptr)
        throw Failure{"the engine reported a decoded linear symbol without its accumulator"};
    const ANSI_Profile &average = a->average_profile;
    // A PDF417's data may hold any byte, NUL included: it comes whole from
    // the decoder.
    Result r = a->symbology == SYMBOLOGY_PDF417
                   ? decoded_result("PDF417", a->symbology, reinterpret_cast<const char *>(GetPDFDataBuffer()),
                                    static_cast<size_t>(GetPDFDataBufferLength()))
                   : decoded_result("linear", a->symbology, average.decoded_data,
                                    strnlen(average.decoded_data, sizeof average.decoded_data));
    grade_as_reported(qm.primary_accum, r);
    if (component_announced(a->symbology)) {
        r.letter = 'F';
        r.tenths = 0;
    }
    return r;
}

bool is_component_code(int code)
{
    return code == SYMBOLOGY_UPDF || code == SYMBOLOGY_CCA;
}

bool holds_data(const ANSI_Accum *a)
{
    return a != nullptr && a->symbology != 0 && a->average_profile.decoded_data[0] != '\0';
}

std::string accum_data(const ANSI_Accum *a)
{
    const ANSI_Profile &average = a->average_profile;
    return std::string(average.decoded_data, strnlen(average.decoded_data, sizeof average.decoded_data));
}

// The FNC1 the engine reports in GS1 element strings.
constexpr char kFnc1 = '\x81';

// Whether the last element string of a linear part's GS1 data runs to its
// end with a length of its own: a GS1-128 or DataBar Expanded whose last
// application identifier is not one of the predefined lengths (EAN/UPC
// and the other DataBars hold a GTIN alone).
bool ends_in_variable_field(int symbology, const std::string &data)
{
    if (symbology != SYMBOLOGY_C128 && symbology != SYMBOLOGY_RSSE)
        return false;
    // The element strings of predefined length by the first two digits of
    // their AI, AI included.
    static const struct {
        const char *prefix;
        size_t length;
    } kPredefined[] = {{"00", 20}, {"01", 16}, {"02", 16}, {"03", 16}, {"04", 18}, {"11", 8},
                       {"12", 8},  {"13", 8},  {"14", 8},  {"15", 8},  {"16", 8},  {"17", 8},
                       {"18", 8},  {"19", 8},  {"20", 4},  {"31", 10}, {"32", 10}, {"33", 10},
                       {"34", 10}, {"35", 10}, {"36", 10}, {"41", 16}};
    size_t at = 0;
    while (at < data.size() && data[at] == kFnc1)
        ++at;
    while (at < data.size()) {
        size_t length = 0;
        for (const auto &p : kPredefined)
            if (data.compare(at, 2, p.prefix) == 0)
                length = p.length;
        if (length != 0) {
            at += length;
            continue;
        }
        const size_t separator = data.find(kFnc1, at);
        if (separator == std::string::npos)
            return true;
        at = separator + 1;
    }
    return false;
}

// A composite as one symbol: the linear part's code, the linear data
// followed by the component's, the lower of the two parts' grades. An FNC1
// ends a last element string of the linear part that has no predefined
// length, as it would end it before another in one symbol.
Result joined_result(ANSI_Accum *linear, ANSI_Accum *component)
{
    const std::string linearData = accum_data(linear);
    const std::string separator = ends_in_variable_field(linear->symbology, linearData) ? std::string(1, kFnc1) : "";
    const std::string data = linearData + separator + accum_data(component);
    Result r = decoded_result("composite", linear->symbology, data.data(), data.size());
    Result part;
    grade_as_reported(linear, r);
    grade_as_reported(component, part);
    if (part.tenths < r.tenths) {
        r.letter = part.letter;
        r.tenths = part.tenths;
    }
    return r;
}

// A MicroPDF417, or a composite as one symbol: the linear part's code, the
// lower of the two parts' grades, and the linear part's data followed by the
// component's, whichever accumulator holds which part. A component without
// its linear part keeps its own code and data, with grade F.
Result composite_result()
{
    ANSI_Accum *component = nullptr;
    ANSI_Accum *linear = nullptr;
    for (ANSI_Accum *a : {qm.primary_accum, qm.component_accum}) {
        if (!holds_data(a))
            continue;
        ANSI_Accum *&part = is_component_code(a->symbology) ? component : linear;
        if (part == nullptr)
            part = a;
    }
    if (component == nullptr)
        return linear_result();
    if (linear == nullptr || !c_detected) {
        const std::string data = accum_data(component);
        Result r = decoded_result("MicroPDF417 or composite", component->symbology, data.data(), data.size());
        if (component->symbology == SYMBOLOGY_UPDF) {
            grade_as_reported(component, r);
        } else {
            r.letter = 'F';
            r.tenths = 0;
        }
        return r;
    }
    return joined_result(linear, component);
}

// A CC-C composite, read on the PDF417 road: the engine keeps the linear
// part in the primary accumulator and the component, its bit field decoded,
// in the component's. The linear part's code, the lower grade, the linear
// data followed by the component's; a CC-C whose bit field does not decode
// is no component, and one without its linear part keeps the component's
// data with grade F.
Result ccc_result()
{
    ANSI_Accum *linear = qm.primary_accum;
    if (!c_detected) {
        ANSI_Accum *component = qm.primary_accum;
        if (!p_decoded || !holds_data(component))
            return Result{};
        const std::string data = accum_data(component);
        Result r = decoded_result("CC-C", SYMBOLOGY_CCA, data.data(), data.size());
        r.letter = 'F';
        r.tenths = 0;
        return r;
    }
    if (!holds_data(linear))
        throw Failure{"the engine reported a CC-C composite without its linear part's data"};
    if (p_decoded)
        return joined_result(linear, qm.component_accum);
    const std::string data = accum_data(linear);
    Result r = decoded_result("composite", linear->symbology, data.data(), data.size());
    r.letter = 'F';
    r.tenths = 0;
    return r;
}

// The first decoded two-dimensional symbology with its text.
Result two_dimensional_result()
{
    // The Data Matrix text may hold NUL bytes: its length comes with it.
    if (d_decoded != nullptr) {
        Result r = decoded_result("Data Matrix", CODE_DATAMATRIX, reinterpret_cast<const char *>(dm_out()),
                                  static_cast<size_t>(dm_len() > 0 ? dm_len() : 0));
        const char overall = dmx_overall_letter();
        r.letter = overall == DMX_PASS_CODE ? 'P' : overall;
        r.tenths = overall == DMX_PASS_CODE ? 40 : overall == DMX_FAIL_CODE ? 0 : 10 * letter_to_value(overall);
        return r;
    }
    // The Aztec message may hold NUL bytes: its length comes with it.
    if (az_decoded != nullptr) {
        Result r = decoded_result("Aztec", CODE_AZTEC, AztecMsg(), static_cast<size_t>(std::max(AztecMsgLen(), 0)));
        r.letter = aztec_iso_overall_letter();
        r.tenths = 10 * letter_to_value(r.letter);
        return r;
    }
    if (q_decoded != nullptr) {
        // The QR flag is no text; its message may hold NUL bytes.
        const int length = GetQRMessageLength();
        Result r = decoded_result("QR Code", CODE_QR, GetQRMessage(), static_cast<size_t>(length > 0 ? length : 0));
        r.letter = qr_iso_overall_letter();
        r.tenths = 10 * letter_to_value(r.letter);
        return r;
    }
    // The MaxiCode text may hold NUL bytes (code set E): its length comes
    // with it.
    if (maxi_decoded != nullptr && maxiDecoder != nullptr) {
        Result r = decoded_result("MaxiCode", CODE_MAXICODE, maxi_decoded,
                                  static_cast<size_t>(maxiDecoder->messageLength > 0 ? maxiDecoder->messageLength : 0));
        const int grade = maxiReportedGrade(*maxiDecoder);
        r.letter = letterg(grade);
        r.tenths = 10 * grade;
        return r;
    }
    if (pn_decoded != nullptr) {
        const postal::PostNetResults *const postal = postal::postNetResults.get();
        const std::string empty;
        const std::string &text = postal != nullptr ? postal->decodedText : empty;
        Result r = decoded_result("postal", CODE_POSTAL, text.c_str(), text.size());
        const postal::PostNetAcceptanceValue overall = postal->grades.overallAcceptance;
        r.word = postal::ConvertAccpetanceToString(overall);
        r.tenths = 10 * static_cast<int>(overall);
        return r;
    }
    throw Failure{"the engine reported a decoded two-dimensional symbol but no symbology"};
}

// Report header texts that the verifier bridge takes from the configuration.
struct Identity {
    std::string user;
    std::string company;
    std::string calibrated;
};

// The verifier bridge's order: start, settings and identity, report set-up,
// one verification, report close.
// The facade of the process, made and started for the first frame's size, or
// earlier by qmverify_start. It lives until the process ends, which tears the
// engine down.
QuilmarkCore &started_facade(unsigned rows, unsigned columns)
{
    static const std::unique_ptr<QuilmarkCore> core = [&] {
        auto facade = std::make_unique<QuilmarkCore>();
        facade->InitQuilmark(rows, columns);
        return facade;
    }();
    if (!engine_is_started())
        throw Failure{"engine start-up failed with status " + std::to_string(engine_start_status)};
    return *core;
}

Result verify(const Image &image, const std::vector<std::string> &sets, unsigned short mask, const Identity &identity)
{
    QuilmarkCore *const core =
        &started_facade(static_cast<unsigned>(image.height), static_cast<unsigned>(image.width));
    // The device searches for the linear symbol within the area it passes
    // (the whole frame); --set LinearAutoDetect=0 grades the area's lines.
    core->settingsHolder->contextSettings1->SetContextLinearAutoDetect(1);
    for (const std::string &s : sets)
        apply_setting(*core->settingsHolder, s);
    core->SetVerifyDateTime("01/01/2024", "12:00:00");
    core->SetUnitSerial("QMVERIFY");
    core->SetSoftwareVersion("qmverify");
    core->SetLastCalibrationDate(identity.calibrated.c_str());
    core->SetUserData(identity.user.c_str(), identity.company.c_str(), "", "", "", "");
    core->CloseReportFiles();
    core->PreScan(0, 0, 0);
    core->InitSrp(0, 1);
    if (!core->PrepareCameraImage(image.pixels.data(), static_cast<unsigned>(image.height),
                                  static_cast<unsigned>(image.width)))
        throw Failure{"the engine refused the frame"};
    // The whole frame with exclusive ends, as the application's verifier
    // passes it.
    const unsigned bottom = static_cast<unsigned>(image.height);
    const unsigned right = static_cast<unsigned>(image.width);
    core->InitializeReport();
    core->ResetSymbolDecodeInfoList(1);
    abort_verification = 0;
    if (!core->VerifySymbol(false, bottom, 0, 0, 0, bottom, 0, right, false, mask, mask))
        throw Failure{"the engine refused the verification"};
    core->AddVerificationResultsToReport();
    core->FinalizeReport();
    // A PDF417 detected but not decoded is reported, with no data.
    if (cca_updf_decoded != 0)
        return composite_result();
    if (p_detected && GetIsCCC())
        return ccc_result();
    if (core->Decoded1D() != 0 && !(p_detected && (!p_decoded || GetIsCCC())))
        return linear_result();
    if (core->Decoded2D() != 0)
        return two_dimensional_result();
    return Result{};
}

}  // namespace

bool qmverify_start(const char *folder, unsigned rows, unsigned columns)
{
    try {
        if (chdir(folder) != 0)
            return false;
        install_data_files();
        started_facade(rows, columns);
        return true;
    } catch (const Failure &) {
        return false;
    }
}

int qmverify_main(int argc, char **argv)
{
    unsigned short mask = 3;
    std::vector<std::string> sets;
    Identity identity;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--mask" && i + 1 < argc) {
            long value = 0;
            if (!parse_integer(argv[++i], value) || value < 0 || value > 0xFFFF) {
                std::fprintf(stderr, "qmverify: --mask needs a number\n");
                return EXIT_ERROR;
            }
            mask = static_cast<unsigned short>(value);
        } else if (arg == "--set" && i + 1 < argc) {
            sets.push_back(argv[++i]);
        } else if (arg == "--user" && i + 1 < argc) {
            identity.user = argv[++i];
        } else if (arg == "--company" && i + 1 < argc) {
            identity.company = argv[++i];
        } else if (arg == "--calibrated" && i + 1 < argc) {
            identity.calibrated = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            usage();
            return EXIT_ERROR;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty() || positional.size() > 2) {
        usage();
        return EXIT_ERROR;
    }
    try {
        const Image image = read_image(positional[0]);
        if (positional.size() == 2) {
            const std::string &dir = positional[1];
            if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
                throw Failure{"cannot create " + dir + ": " + std::strerror(errno)};
            if (chdir(dir.c_str()) != 0)
                throw Failure{"cannot work in " + dir + ": " + std::strerror(errno)};
        }
        install_data_files();
        // The engine's own messages go to standard error: standard output
        // carries the result line alone.
        std::fflush(stdout);
        const int savedOut = dup(STDOUT_FILENO);
        if (savedOut < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            throw Failure{"cannot redirect the engine's output"};
        Result r;
        try {
            r = verify(image, sets, mask, identity);
        } catch (...) {
            std::fflush(stdout);
            dup2(savedOut, STDOUT_FILENO);
            close(savedOut);
            throw;
        }
        std::fflush(stdout);
        dup2(savedOut, STDOUT_FILENO);
        close(savedOut);
        if (!r.decoded)
            std::printf("decoded=0 code=0 grade=F value=0.0 data=\n");
        else
            std::printf("decoded=1 code=%d grade=%s value=%d.%d data=%s\n", r.code,
                        r.word.empty() ? std::string(1, r.letter).c_str() : r.word.c_str(), r.tenths / 10,
                        r.tenths % 10, r.data.c_str());
        std::fflush(stdout);
        // The verification's result stands, but a report it could not leave
        // behind is a failure of the run.
        for (const std::string &name : unwritten_engine_files())
            std::fprintf(stderr, "qmverify: could not write %s\n", name.c_str());
        if (!unwritten_engine_files().empty())
            return EXIT_ERROR;
        return r.decoded ? EXIT_DECODED : EXIT_NOT_DECODED;
    } catch (const Failure &f) {
        std::fprintf(stderr, "qmverify: %s\n", f.reason.c_str());
        return EXIT_ERROR;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qmverify: %s\n", e.what());
        return EXIT_ERROR;
    }
}
