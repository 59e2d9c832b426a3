/*
 * Measures scanner and camera geometry from calibration symbols as scans arrive. info_adjust_range
 * runs once per scan: the first two scans reset and accumulate grey levels in aaInfo. Each decoded
 * scan among them goes to measure_calibration_symbol, which recognises a calibration symbol by
 * symbology, element count and decoded text. It then writes the mil factor, magnification, scan
 * centre and direction into the active setup and sets got_forward or got_reverse. Edges and widths
 * come from the decoder's globals (load_buf, run_count, qmglobal_left/right), so they must belong
 * to the scan just decoded. set_pix_mil derives a mil factor for two-dimensional symbols from the
 * pixels per module.
 */
#include "engine/device/CalSymbolMeasures.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/device/Board.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"

// Accumulates over the two measured scans; a scan_count of 0 restarts it.
AutoAdjustInfo aaInfo;
// Set to 1 once a forward or reverse scan has given its geometry; nothing here clears them.
int got_forward = 0;
int got_reverse = 0;

namespace {

// The edges and widths of the symbol just decoded, counted from its first
// element: edge k is where element k begins; positions and widths in
// sixteenths of a sample.
struct SymbolElements {
    int margin;  // index of the left margin in load_buf
    int count;   // symbol elements between the margins

    // An element counts only if it lies between the margins and its width index is still inside
    // data_len.
    bool holds(int k) const { return k >= 0 && k < count && margin + 1 + k < static_cast<int>(data_len); }
    // Edges are read one index below widths: element k's start is run_count[margin + k], its width
    // load_buf[margin + 1 + k].
    int edge(int k) const { return static_cast<int>(run_count[margin + k]); }
    int width(int k) const { return static_cast<int>(load_buf[margin + 1 + k]); }
};

bool text_is(const char *text)
{
    const size_t length = std::strlen(text);
    return num_chars == length && std::memcmp(decode_data, text, length) == 0;
}

// The 85-element GS1-128 calibration symbol: FNC1 then "00006141411234567890".
bool is_gs1_128_card()
{
    static const char digits[] = "00006141411234567890";
    // Twenty-one characters: decode_data[0] 129 is the FNC1, and the twenty digits follow.
    return num_chars == 21 && decode_data[0] == 129 && std::memcmp(decode_data + 1, digits, 20) == 0;
}

bool is_upc_card_text()
{
    // Any of these texts marks a guard-based calibration card.
    for (const char *text : {"012345678950", "012345678905", "5012345678900", "093456034569", "9934560345633"})
        if (text_is(text))
            return true;
    return false;
}

int centre_between(int e1, int e2)
{
    // Takes the rounded midpoint of two edges, converts it to whole samples with precision_bits
    // and offsets it by left_trim. For example, edges 160 and 193 give 354/2 = 177, which at four
    // bits is 11, plus left_trim.
    return left_trim + ((e1 + e2 + 1) / 2 >> precision_bits);
}

// Centre, sample count and direction of a scan that read a calibration
// symbol.
void set_scan_geometry(Settings &s, int centre)
{
    // direct 1 is the reverse scan; each direction keeps its own centre and sample count.
    if (direct == 1) {
        s.SetReverseCenter(static_cast<int16_t>(centre));
        s.SetReverseSosLen(static_cast<int16_t>(sample_len));
        got_reverse = 1;
    } else {
        s.SetCenter(static_cast<uint16_t>(centre));
        s.SetForwardSosLen(static_cast<int16_t>(sample_len));
        got_forward = 1;
    }
    // The start-of-scan polarity is the low bit of the last real sample, flipped for a reverse
    // scan before it is stored as ForwardSos. OptLeft is that value xor Spin.
    const int bit = sample_len > 0 ? real_samples[sample_len - 1] & 1 : 0;
    const int16_t forwardSos = static_cast<int16_t>(direct == 1 ? bit ^ 1 : bit);
    s.SetForwardSos(forwardSos);
    s.SetOptLeft(static_cast<uint8_t>(forwardSos ^ s.Spin()));
}

// The magnification span into the direction's fields.
void set_magnification(Settings &s, int span)
{
    if (direct == 1) {
        // The long field keeps the span in sixteenths, the short one in whole samples.
        s.SetRevLMagFactor(static_cast<uint32_t>(span));
        s.SetRevMagFactor(static_cast<uint16_t>(span >> precision_bits));
    } else {
        s.SetLmagFactor(static_cast<uint32_t>(span));
        s.SetMagFactor(static_cast<uint16_t>(span >> precision_bits));
    }
}

// The scanner's mil factor of a direction.
void set_scanner_mil_factor(Settings &s, int value)
{
    if (direct == 1)
        s.SetRevMilFactor(static_cast<int16_t>(value));
    else
        s.SetMilFactor(static_cast<uint16_t>(value));
}

void set_camera_mil_factor(Settings &s, int value)
{
    s.SetMilFactor(static_cast<uint16_t>(value));
    // Every camera mil factor also raises systemPixDimmed.
    systemPixDimmed = 1;
}

// The pixel size and scan geometry from a recognised calibration symbol; a
// symbol that is none of them, or whose edges give no span, sets nothing.
void measure_calibration_symbol()
{
    // Without margins or element buffers there is nothing to measure.
    if (qmglobal_left == nullptr || qmglobal_right == nullptr || load_buf == nullptr || run_count == nullptr)
        return;
    // count excludes both margins: right - left - 1.
    const SymbolElements e{static_cast<int>(qmglobal_left - load_buf),
                           static_cast<int>(qmglobal_right - qmglobal_left) - 1};
    Settings &s = *currentSystemSetup;
    const bool camera = s.Camera() != 0;
    const bool reverse = direct == 1;
    // Code 128 cards are recognised only with 11 or 21 decoded characters.
    const bool c128 = symbology_decoded == SYMBOLOGY_C128 && (num_chars == 11 || num_chars == 21);

    if (c128 && e.count == 85 && is_gs1_128_card() && e.holds(61)) {
        // Reverse scans take the same span one edge later: 37 to 49 instead of 36 to 48. A
        // non-positive span returns before any field is set.
        const int d = reverse ? e.edge(49) - e.edge(37) : e.edge(48) - e.edge(36);
        if (d <= 0)
            return;
        set_magnification(s, reverse ? e.edge(56) - e.edge(30) : e.edge(61) - e.edge(29));
        if (camera)
            set_camera_mil_factor(s, static_cast<int>(3660800.0 / d + 0.5));
        else
            set_scanner_mil_factor(s, (d * 52 + 220) / 440);
        set_scan_geometry(s, centre_between(e.edge(42), e.edge(43)));
        return;
    }
    if (c128 && e.count == 55 && text_is("#0123456789") && e.holds(38)) {
        const int d = e.edge(38) - e.edge(18);
        // Written to MilFactor for either direction; (d*52 + 825)/1650 rounds d*52/1650.
        s.SetMilFactor(static_cast<uint16_t>((d * 52 + 825) / 1650));
        if (camera)
            systemPixDimmed = 1;
        set_scan_geometry(s, centre_between(e.edge(27), e.edge(28)));
        return;
    }
    const int itf = symbology_decoded == SYMBOLOGY_I25 ? itf_cal_symbol() : 0;
    const int middle = e.count / 2;
    if (itf == 1 && e.holds(14)) {
        const int d = reverse ? e.edge(14) - e.edge(4) : e.edge(13) - e.edge(3);
        // Rounds d*52/640. The centre stored below is the start of the middle element.
        s.SetMilFactor(static_cast<uint16_t>((d * 52 + 320) / 640));
        if (camera)
            systemPixDimmed = 1;
        set_scan_geometry(s, left_trim + (e.edge(middle) >> precision_bits));
        return;
    }
    if (itf == 2 && e.holds(54)) {
        const int d = reverse ? e.edge(53) - e.edge(23) : e.edge(54) - e.edge(24);
        if (d <= 0)
            return;
        set_magnification(s, d);
        // A camera gets 9984000/d rounded; a scanner gets (d*52 + 600)/1200, which rounds
        // d*52/1200.
        if (camera)
            set_camera_mil_factor(s, static_cast<int>(9984000.0 / d + 0.5));
        else
            set_scanner_mil_factor(s, (d * 52 + 600) / 1200);
        set_scan_geometry(s, left_trim + (e.edge(middle) >> precision_bits));
        return;
    }
    const bool guardCard = symbology_decoded == SYMBOLOGY_UPCA || symbology_decoded == SYMBOLOGY_EAN13 ||
                           symbology_decoded == SYMBOLOGY_I25 || symbology_decoded == SYMBOLOGY_C128;
    // The elements up to index 31 and the one at count - 4 must both be present.
    if (!guardCard || !is_upc_card_text() || !e.holds(31) || !e.holds(e.count - 4))
        return;
    // The centre guard's space, bar, space: 4 modules.
    const uint16_t g = static_cast<uint16_t>(e.width(29) + 2 * e.width(30) + e.width(31));
    // g counts the centre bar twice between its two spaces; a zero sum gives no module width.
    if (g == 0)
        return;
    // g, the guard's width in sixteenths, is itself the scanner mil factor. The magnification
    // spans edge 2 to edge count - 4.
    set_scanner_mil_factor(s, g);
    set_magnification(s, e.edge(e.count - 4) - e.edge(2));
    if (camera) {
        s.SetPixelMil(130);
        // v is g/64, the module width in samples. The result rounds 6760/v (52 times the PixelMil
        // of 130 set above) with half a module added. For example, g = 640 gives v = 10 and
        // 6765/10 + 0.5 = 677.
        const double v = g * 0.25 * 0.0625;
        set_camera_mil_factor(s, static_cast<int>((6760 + v * 0.5) / v + 0.5));
    }
    set_scan_geometry(s, centre_between(e.edge(29), e.edge(30)));
}

} // namespace

int itf_cal_symbol()
{
    if (symbology_decoded != SYMBOLOGY_I25)
        return 0;
    // Counts the elements between the margins, or 0 without them.
    const int elements =
        qmglobal_left != nullptr && qmglobal_right != nullptr ? static_cast<int>(qmglobal_right - qmglobal_left) - 1 : 0;
    // Type 1 needs the 77-element symbol and its text; type 2 needs only the text.
    if (elements == 77 && text_is("10614141000415"))
        return 1;
    if (text_is("00614141012343"))
        return 2;
    return 0;
}

void show_info()
{
    // Working values 0 and 1 show as gain and offset, and read 0 without a board.
    const int gain = the_board != nullptr ? the_board->working_value[0] : 0;
    const int offset = the_board != nullptr ? the_board->working_value[1] : 0;
    char line[48];
    // Shows bottom, top, gain and offset on one display line.
    std::snprintf(line, sizeof line, "%3ld %3ld %4d %4d", long(aaInfo.bottom), long(aaInfo.top), gain, offset);
    lcd_puts(line);
}

int info_adjust_range(int max, int min, int marginDiff, int decoded)
{
    const int s = aaInfo.scan_count;
    // A count of 0 starts a measurement: the previous values are shown first, then cleared.
    if (s == 0) {
        show_info();
        aaInfo.white_sum = 0;
        aaInfo.black_sum = 0;
        aaInfo.top = 0;
        aaInfo.bottom = 0;
        aaInfo.margin_sum = 0;
        aaInfo.decoded_scans = 0;
    }
    if (s < 2) {
        // A decoded scan adds its extremes to the white and black sums and to top and bottom. An
        // undecoded scan adds only mid_max and mid_min to top and bottom.
        if (decoded != 0 && symbology_decoded != SYMBOLOGY_NONE) {
            aaInfo.white_sum += max;
            aaInfo.top += max;
            aaInfo.black_sum += min;
            aaInfo.bottom += min;
            aaInfo.margin_sum += marginDiff;
            ++aaInfo.decoded_scans;
            measure_calibration_symbol();
        } else {
            aaInfo.top += mid_max;
            aaInfo.bottom += mid_min;
        }
    }
    aaInfo.scan_count = s + 1;
    // After the second scan, white and black become means over the decoded scans, and top and
    // bottom become halves of both scans' sums. For example, decoded maxima of 200 and 210 give
    // white_v 205.
    if (s == 1) {
        if (aaInfo.decoded_scans > 0) {
            aaInfo.white_sum /= aaInfo.decoded_scans;
            aaInfo.black_sum /= aaInfo.decoded_scans;
        }
        aaInfo.top /= 2;
        aaInfo.bottom /= 2;
        // With no decoded scan the white and black sums stay 0, so top and bottom stand in for
        // them.
        white_v = aaInfo.white_sum != 0 ? aaInfo.white_sum : aaInfo.top;
        black_v = aaInfo.black_sum != 0 ? aaInfo.black_sum : aaInfo.bottom;
        aaInfo.margin_sum /= 2;
        // decoded_scans becomes a percentage of the two scans: 1 gives 50, 2 gives 100.
        aaInfo.decoded_scans *= 50;
        // Later scans measure nothing until the count is reset.
        aaInfo.scan_count = 3;
    }
    return 0;
}

void set_pix_mil()
{
    const float p = dmx_pix_per_module();
    // A non-positive or NaN module size leaves the mil factor unchanged.
    if (!(p > 0.0f))
        return;
    Settings &s = *currentSystemSetup;
    s.SetMilFactor(static_cast<uint16_t>(s.PixelMil() * 52));
    // MilFactor becomes PixelMil x 52 divided by the pixels per module, with the division rounded.
    // For example, PixelMil 130 and p = 10 give (6760 + 5)/10, truncated to 676.
    float factor = static_cast<float>(static_cast<int>(s.MilFactor() + p * 0.5f));
    factor = static_cast<float>(static_cast<int>(factor / p));
    // Clamped to 65535 before the 16-bit store.
    s.SetMilFactor(static_cast<uint16_t>(factor < 65535.0f ? factor : 65535.0f));
}
