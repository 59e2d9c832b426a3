#include "engine/report/SerialResultOutput.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/Clock.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/SerialOutput.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrModuleValues.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/ByteNames.h"
#include "engine/report/DmxReport.h"
#include "engine/report/GeneralCharacteristicsReport.h"
#include "engine/report/LegacyResultDisplay.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "engine/report/PrintableData.h"
#include "engine/report/QrReport.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/report/ScanGridReport.h"
#include "engine/report/StackedReport.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "engine/xmlreport/ReportStrings.h"

namespace {

constexpr const char *kSeparator = ", ";
constexpr int kSymbologyPdf = 15;
constexpr int kSymbologyMicroPdf = 16;
constexpr int kPauseBits = 0x7F;
// AutoSend bit that adds the per-scan records of a linear symbol and the
// picture step of a two-dimensional one.
constexpr int kScansAndPictureBit = 0x80;
// AutoSend bit that adds the module modulation records.
constexpr int kModulationBit = 0x40;
// Room for the rendered data field.
constexpr int kRenderedDataSize = 3000;
// Report phrase of the Data Matrix record's symbology field.
constexpr int kPhraseDataMatrix = 258;

}  // namespace

namespace serial_record {

void send(const char *text)
{
    rs232_send(text, -1);
}

void send_field(const char *text)
{
    send((std::string(text) + kSeparator).c_str());
}

void send_date_time(const char *end)
{
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const struct tm *now = rtc_time();
    const int month = now->tm_mon >= 0 && now->tm_mon < 12 ? now->tm_mon : 0;
    char field[48];
    std::snprintf(field, sizeof field, "Date: %02d-%s-%d%s", now->tm_mday, kMonths[month], now->tm_year + 1900, end);
    send(field);
    std::snprintf(field, sizeof field, "Time: %02d:%02d:%02d%s", now->tm_hour, now->tm_min, now->tm_sec, end);
    send(field);
}

void send_references()
{
    char field[32];
    std::snprintf(field, sizeof field, "V0:%d", currentSystemSetup->BlackRef());
    send_field(field);
    std::snprintf(field, sizeof field, "V1:%d", currentSystemSetup->WhiteRef());
    send_field(field);
}

void send_firmware(int fill)
{
    char field[48];
    std::snprintf(field, sizeof field, "Firmware: %s", SERIAL_FIRMWARE);
    send_field(field);
    if (fill > 0)
        rs232_fillup(fill);
    send("\r\n");
}

}  // namespace serial_record

using namespace serial_record;

namespace {

// "Data:" and the data rendered as the XML report renders it.
void send_rendered_data(const char *data, int length)
{
    std::vector<char> rendered(kRenderedDataSize);
    xmlFormatOutputData(data, length, rendered.data(), kRenderedDataSize);
    send("Data:");
    send(rendered.data());
}

// The decoded data field by the SendBinary byte: the block form (2), the raw
// bytes (1), or the rendered data.
void send_data_field(const char *data, int length)
{
    const Settings &s = *currentSystemSetup;
    const int n = data != nullptr && length > 0 ? length : 0;
    if (s.SendBinary() == 2) {
        const int count = count_chars_send(reinterpret_cast<const unsigned char *>(data), 0, n);
        char header[96];
        std::snprintf(header, sizeof header, "Data:[<B:%d><BL:%d><JIS:%d><BF:2>]", count, count / 256 + 1,
                      s.ShiftJis() != 0 ? 1 : 0);
        send(header);
        // Tabs break the digits into the port's blocks; the count starts with
        // the header, "Data:" included.
        int l = static_cast<int>(std::strlen(header));
        for (int i = 0; i < n; ++i) {
            const unsigned v = static_cast<unsigned char>(data[i]);
            const char hundreds[2] = {static_cast<char>('0' + v / 100), '\0'};
            const char tens[2] = {static_cast<char>('0' + (v / 10) % 10), '\0'};
            const char units[2] = {static_cast<char>('0' + v % 10), '\0'};
            send("/");
            if (l == 253) {
                send("\t");
                l = 1;
            } else {
                l += 2;
            }
            if (v / 10 > 9) {
                send(hundreds);
                if (l == 254) {
                    send("\t");
                    l = 0;
                }
            } else {
                l -= 1;
            }
            send(tens);
            if (l == 253) {
                send("\t");
                send(units);
                l = 1;
            } else {
                send(units);
                if (l == 252) {
                    send("\t");
                    l = 0;
                } else {
                    l += 2;
                }
            }
        }
    } else if (s.SendBinary() == 1) {
        char header[32];
        std::snprintf(header, sizeof header, "Data:[%d]", n);
        send(header);
        if (s.ShiftJis() != 0)
            rs232_send_jis(data, n);
        else if (n > 0)
            rs232_send(data, n);
    } else {
        send_rendered_data(data, n);
    }
    send(kSeparator);
}

// "Overall <standard> Grade: L(g.0/aa/wavelength" closed by "/90) " in
// specular mode, else by the lighting name and ") " when asked, or ") ".
void send_grade_field(const char *standard, char letter, bool dpmPrefix, bool lighting)
{
    const Settings &s = *currentSystemSetup;
    char field[160];
    std::snprintf(field, sizeof field, "Overall %s Grade: %c(%s%d.0/%02d/%d", standard, letter,
                  dpmPrefix ? "DPM " : "", letter_to_value(letter), (GetDecodedAperture() + 5) / 10, s.Wavelength());
    const size_t used = std::strlen(field);
    if (s.SpecularMode() != 0)
        std::snprintf(field + used, sizeof field - used, "/90) ");
    else if (lighting)
        std::snprintf(field + used, sizeof field - used, "/%s) ", GetDPMLighting(selectedLights, ""));
    else
        std::snprintf(field + used, sizeof field - used, ") ");
    send_field(field);
}

// The ISO/IEC 15415 grade, or its ISO/IEC 29158 form under the
// direct-part-mark method, with the lighting.
void send_iso_grade_field(char letter)
{
    const bool dpm = currentSystemSetup->NewGrade() != 0;
    send_grade_field(dpm ? "ISO29158" : "ISO15415", letter, dpm, true);
}

// A report line cut to 16 characters, before its pass mark; a grade column
// that reads N/A is kept whole.
void send_cut_line(const char *line)
{
    const bool notApplicable = std::strlen(line) >= 18 && std::strncmp(line + 15, "N/A", 3) == 0;
    char field[19];
    std::snprintf(field, sizeof field, "%.*s", notApplicable ? 18 : 16, line);
    send_field(field);
}

// The record names the contrast, modulation and average grade lines of the
// direct-part-mark method as ISO/IEC 15415 does: "CC:" becomes "SC:",
// "CMOD:" "MOD:" and "DDG:" "AG:".
void use_iso_names(char *line, int type)
{
    if (type == 1)
        line[2] = 'S';
    else if (type == 2)
        std::memcpy(line + 3, "MOD: ", 5);
    else if (std::strncmp(line + 3, "DDG:", 4) == 0)
        std::memcpy(line + 3, "AG:  ", 5);
}

// The quality lines of a two-dimensional symbol, each cut to 16 characters,
// the light and dark reflectances in whole percent after the contrast line.
void send_quality_lines(char *(*quality_line)(int), bool isoNames)
{
    for (int k = 0; char *line = quality_line(k); ++k) {
        if (isoNames)
            use_iso_names(line, k);
        send_cut_line(line);
        if (k == 1) {
            char field[48];
            std::snprintf(field, sizeof field, "Rl/Rd:%d/%d", graded_reflectance_tenths(gtmax) / 10,
                          graded_reflectance_tenths(gtmin) / 10);
            send_field(field);
        }
    }
}

// The acceptance criterion of the application standard, colons as blanks;
// false when no criterion applies.
bool send_acceptance_field()
{
    if (applicationStdMain == nullptr || applicationStdMain->IsAcceptanceCriteriaValid() == 0)
        return false;
    char field[512];
    std::snprintf(field, sizeof field, "Acceptance Criteria: %s", applicationStdMain->GetAcceptanceCriteriaStr());
    ReplaceCharacter(field + std::strlen("Acceptance Criteria:"), ':', ' ');
    send_field(field);
    return true;
}

// The MIL-STD-130 verdict on the data's format and the unique item
// identifier it holds.
void send_uid_fields()
{
    send_field(applicationStdMain->AppStdFailed() != 0 ? "UID Format: FAIL " : "UID Format: PASS ");
    char uii[512] = "";
    applicationStdMain->GetUIIString(uii);
    send((std::string("UII:") + uii + kSeparator).c_str());
}

// One record per module row from first to last, numbered from 1, each module
// of the columns first to lastColumn with its decoded colour and
// modulation; the port's "R" that paces the rows comes at once here.
void send_modulation_records(int first, int lastRow, int lastColumn, int (*modulation)(int row, int column))
{
    std::this_thread::sleep_for(std::chrono::seconds(1));
    send_field("Modulation Values");
    send("\r\n");
    rs232_get();
    char field[32];
    for (int row = first; row <= lastRow; ++row) {
        std::snprintf(field, sizeof field, "Mod Row#:%d, ", row - first + 1);
        send(field);
        for (int column = first; column <= lastColumn; ++column) {
            std::snprintf(field, sizeof field, "Value: %c:%d", dmx_new_color_of_module(column, row) != 0 ? 'B' : 'W',
                          modulation(row, column));
            send_field(field);
        }
        send("\r\n");
        rs232_get();
    }
}

// The picture step: the camera image, unless the instrument is secure, then
// the record file itself; neither is transferred on this device.
void send_picture()
{
    if (op_settings1.Secure() == 0)
        send_file("symbol.jpg");
    send_file(SERIAL_OUTPUT_FILE);
}

// The steps after the record's CR LF that AutoSend asks for: the module
// modulation records (bit 6) and the picture (bit 7).
void send_record_extras(int first, int lastRow, int lastColumn, int (*modulation)(int row, int column))
{
    const int autoSend = currentSystemSetup->AutoSend();
    if ((autoSend & kModulationBit) != 0)
        send_modulation_records(first, lastRow, lastColumn, modulation);
    if ((autoSend & kScansAndPictureBit) != 0)
        send_picture();
}

// A parameter line of the linear record: cut to 18 characters, before its
// pass mark, with '%' at column 13 for a percentage, sent from character
// from, followed by a comma.
void send_linear_line(char *line, int type, int from)
{
    constexpr size_t kCut = 18;
    if (std::strlen(line) > kCut)
        line[kCut] = '\0';
    if (linear_percent_line(type))
        put_percent_column(line);
    send((std::string(line + from) + ",").c_str());
}

// The Code 128 symbol characters: function characters as "<F1>" to "<F4>",
// control bytes by their two letters and the code-set marks in hexadecimal,
// all in angle brackets; the slash doubled and the comma as "/<CM>", so that
// the field holds no separator.
void send_code128_characters()
{
    std::string field = "Data:";
    for (int i = 0; i < c128_serial_num_chars && i < C128_SERIAL_LEN; ++i) {
        const unsigned char b = c128_serial_data[i];
        char name[BYTE_NAME_SIZE];
        if (b == '/')
            field += "//";
        else if (b == ',')
            field += "/<CM>";
        else if (b >= C128_FNC1 && b <= C128_FNC4)
            field += "<F" + std::to_string(b - C128_FNC1 + 1) + ">";
        else if (b < 32 || b >= 128)
            field.append(name, static_cast<size_t>(plain_byte_name(name, b)));
        else
            field += static_cast<char>(b);
    }
    send_field(field.c_str());
}

// The linear data field by the SendBinary bits: the raw text with its own
// comma (bit 0), the Code 128 symbol characters (bit 1), or the rendered
// data.
void send_linear_data_field(const ANSI_Accum &accum)
{
    const int sendBinary = currentSystemSetup->SendBinary();
    const char *data = accum.average_profile.decoded_data;
    if ((sendBinary & 1) != 0) {
        send((std::string("Data:") + data + ",").c_str());
    } else if (accum.symbology == SYMBOLOGY_C128 && (sendBinary & 2) != 0) {
        send_code128_characters();
    } else {
        send_rendered_data(data, static_cast<int>(strnlen(data, ANSI_DATA_LEN)));
        send(kSeparator);
    }
}

// One record per scan: its number and row, its nine parameter lines without
// their numbers, and its two quiet zones. The row advances where the
// accumulator's next section (a row of a stacked symbol) begins.
void send_scan_records(const ANSI_Accum &accum)
{
    int section = 0;
    for (int s = 0; s < linear_scan_count(&accum); ++s) {
        if (section + 1 < accum.num_sections && s == accum.sections[section].last_scan + 1)
            ++section;
        char field[48];
        std::snprintf(field, sizeof field, "Scan#:%d (Row-%d), ", s + 1, section + 1);
        send(field);
        for (int type = 0; char *line = ansi_scan_text_lines(type, s); ++type)
            send_linear_line(line, type, 2);
        const ANSI_Profile &p = *linear_scan_profile(&accum, s);
        std::snprintf(field, sizeof field, "LEFT_QZ=:%d, ", p.qz_left_size);
        send(field);
        std::snprintf(field, sizeof field, "RIGHT_QZ=:%d, ", p.qz_right_size);
        send(field);
        send("\r\n");
    }
}

bool two_dimensional_tried()
{
    return try_dmx != 0 || try_qr != 0 || try_aztec != 0 || try_maxi != 0;
}

// The pause between the two components of a composite symbol: the low 7
// bits of AutoSend divided by 10, in whole seconds; the display asks to wait
// after half of it.
void composite_pause()
{
    const int seconds = (currentSystemSetup->AutoSend() & kPauseBits) / 10;
    const auto half = std::chrono::milliseconds(seconds * 500);
    std::this_thread::sleep_for(half);
    lcd_puts_at("Sending Composite", 0, 0);
    lcd_puts_at("Please Wait", 1, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(seconds * 1000) - half);
}

void make_current(Quilmark *record, ANSI_Accum *accum)
{
    record->current_accum = accum;
    set_this_ANSI(accum);
}

void send_record(Quilmark *record)
{
    const ANSI_Accum *accum = record->current_accum;
    const int symbology = accum != nullptr ? accum->symbology : 0;
    if (d_decoded != nullptr) {
        send_dmx_results();
    } else if (q_decoded != nullptr) {
        send_qr_results();
    } else if (az_decoded != nullptr) {
        send_aztec_results();
    } else if (maxi_decoded != nullptr) {
        send_maxi_results();
    } else if (verification_aborted()) {
        // A cancelled verification that read nothing: the linear record would
        // send the measures of scans the abandoned pass never graded.
        send_non_decoded_info();
    } else if (c_detected != 0 && stand_alone_composite == 0) {
        make_current(record, record->primary_accum);
        send_linear_results(record, 0);
        make_current(record, record->component_accum);
        composite_pause();
        send_linear_results(record, 1);
        make_current(record, record->primary_accum);
    } else if (p_detected != 0 || u_detected != 0 || symbology == kSymbologyPdf ||
               symbology == kSymbologyMicroPdf) {
        send_pdf_results(record, 0);
    } else if (two_dimensional_tried() && !Is1DDecoded()) {
        send_non_decoded_info();
    } else {
        send_linear_results(record, 0);
    }
}

}  // namespace

void InitTransferProtocol()
{
    InitTransProt(op_settings1.ComPort());
}

void send_results(Quilmark *record)
{
    const int keptScreen = subscreen;
    subscreen = 1;
    send_flag = 1;
    lcd_puts_at("Sending Results", 0, 0);
    lcd_puts_at("using RS232", 1, 0);
    if (record != nullptr && record->current_accum != nullptr) {
        select_trad_profile(record->current_accum);
        setup_element_info(record);
    }
    const int port = op_settings1.ComPort();
    if (record != nullptr && port >= SERIAL_FIRST_PORT && port <= SERIAL_LAST_PORT && rs232_init() != 0) {
        send_record(record);
        rs232_close(port);
    }
    send_flag = 0;
    subscreen = keptScreen;
}

void send_linear_results(Quilmark *record, int flag)
{
    const ANSI_Accum *accum = record != nullptr ? record->current_accum : nullptr;
    if (accum == nullptr)
        return;
    const int code = accum->symbology;
    send((std::string("Symbology:") + show_symbology_name(code, 1) + ",").c_str());
    send_linear_data_field(*accum);
    send((std::string("SYMBOL ANSI GRADE:") + print_text_ansi_grade(record) + ",").c_str());
    for (int type = 0; char *line = ansi_results_text_lines(type); ++type)
        send_linear_line(line, type, 0);
    for (int type = 0; char *line = general_info_text_lines(type, flag); ++type)
        send_field(line[0] != '\0' ? line : "*");
    for (int type = 0; char *line = trad_text_lines(type); ++type)
        send_field(line);
    if (code == SYMBOLOGY_C128)
        send(c128_link != 0 ? "LinkFlag: Y," : "LinkFlag: N,");
    else if (code >= SYMBOLOGY_RSS14 && code <= SYMBOLOGY_RSSE)
        send(supplementFlag != 0 ? "LinkFlag: Y," : "LinkFlag: N,");
    send_acceptance_field();
    send_date_time(",");
    send_references();
    send_firmware();
    if ((currentSystemSetup->AutoSend() & kScansAndPictureBit) != 0)
        send_scan_records(*accum);
}

void send_pdf_results(Quilmark *record, int flag)
{
    const ANSI_Accum *accum = record != nullptr ? record->current_accum : nullptr;
    if (accum == nullptr)
        return;
    const bool micro = p_detected == 0 || u_decoded != 0;
    send(micro ? "Symbology:MicroPDF417," : "Symbology:PDF417,");
    const StackedData data = stacked_report_data(record);
    if (currentSystemSetup->SendBinary() != 0) {
        char header[32];
        std::snprintf(header, sizeof header, "Data:[%d]", data.data != nullptr ? data.length : 0);
        send(header);
        if (data.data != nullptr && data.length > 0)
            rs232_send(data.data, data.length);
    } else if (data.data == nullptr) {
        send("Data:PDF417 was detected but did not decode");
    } else {
        send_rendered_data(data.data, data.length);
    }
    send(kSeparator);

    int32_t whole = 0;
    int32_t tenth = 0;
    pdf_overall_grade_value(record, &whole, &tenth);
    send((std::string("SYMBOL ANSI GRADE: ") + print_text_ansi_grade_from_num(whole, tenth) + ",").c_str());
    for (int type = 0; char *line = ansi_results_text_lines(type); ++type) {
        // Line 0 is the unused error correction, a percentage here.
        if (type == 0) {
            pad_line(line, 14);
            line[13] = '%';
        }
        send_linear_line(line, type, 0);
    }
    char field[128];
    std::snprintf(field, sizeof field, "%s SRP Grade: %c,", micropdf_found(record) ? "RAP" : "Start/Stop",
                  pdf_rap_letter());
    send(field);
    std::snprintf(field, sizeof field, "UEC Grade: %c,", pdf_uec_letter());
    send(field);
    std::snprintf(field, sizeof field, "Rows:%d, Cols: %d,", numrows, numcols);
    send(field);
    const StackedBudget figures = stacked_error_budget();
    std::snprintf(field, sizeof field, "Sec Level: %d, Sec CWs: %d, Budget: %d, Err: %d, ND: %d,", figures.level,
                  figures.budget + 2, figures.budget, num_errors, num_erasures);
    send(field);
    send("Codewords:");
    for (int i = 0; const char *line = codeword_text_lines(i, 0, nullptr, nullptr); ++i)
        send(line);
    send(kSeparator);
    for (int type = 0; char *line = general_info_text_lines(type, flag); ++type)
        send_field(line[0] != '\0' ? line : "*");
    for (int type = 0; char *line = trad_text_lines(type); ++type)
        send_field(line);
    const int ratio = pdf_aspect_ratio();
    if (ratio >= 0) {
        std::snprintf(field, sizeof field, "Aspect Ratio = %d.%d", ratio / 10, ratio % 10);
        send_field(field);
    }
    send_acceptance_field();
    send_date_time(",");
    send_firmware();
}

void send_dmx_results()
{
    const Settings &s = *currentSystemSetup;
    char field[96];
    std::snprintf(field, sizeof field, "Symbology: %s", report_phrase(kPhraseDataMatrix, "DataMatrix"));
    send_field(field);
    send_data_field(reinterpret_cast<const char *>(dm_out()), dm_len());
    if (s.PrintAve() != 0)
        send_iso_grade_field(dmx_iso_overall_letter());
    if (s.PrintAim() != 0)
        send_grade_field("AIM (ISO16022)", dmx_aim_overall_letter(), false, false);
    const bool as9132 = s.PrintAiqg() != 0 && as9132valid != 0;
    if (as9132) {
        std::snprintf(field, sizeof field, "AS9132 Grade: %s ", iaqg_overall_letter() == 'A' ? "PASS" : "FAIL");
        send_field(field);
    }
    // The record leaves out the encoded characters, the data codewords, the
    // error capacity used and the error correction type.
    for (int type = 0; const char *line = dmx_general_info_lines(type, 0, 1); ++type)
        if (type != 3 && type != 5 && type != 8 && type != 9)
            send_field(line);
    if (s.PrintAve() != 0)
        send_quality_lines(dmx_grade_lines, s.NewGrade() != 0);
    if (s.PrintAim() != 0)
        for (int type = 0; const char *line = dmx_aim_lines(type); ++type)
            send_cut_line(line);
    if (as9132) {
        // The dot-peen lines without the module count; the centre offset and
        // ovality only for dot-peened marks.
        const unsigned last = s.DotPeen() != 0 ? 8 : 6;
        for (unsigned line = 1; line <= last; ++line) {
            if (line == 3)
                continue;
            dot_peen_params(line);
            send_field(display_string);
        }
    }
    if (send_acceptance_field() && s.PrintMil() != 0)
        send_uid_fields();
    send_date_time(kSeparator);
    send_references();
    send_firmware();
    send_record_extras(-1, dmx_total_symbol_rows(0), dmx_total_symbol_cols(0), GetModulationValue);
}

void send_qr_results()
{
    char field[48];
    std::snprintf(field, sizeof field, "Symbology: %s", IsMicroQR() != 0 ? "uQR" : "QR");
    send_field(field);
    send_data_field(GetQRMessage(), GetQRMessageLength());
    send_iso_grade_field(qr_iso_overall_letter());
    for (int k = 0; const char *line = qr_general_char(k); ++k)
        send_field(line);
    send_quality_lines(qr_grade_lines, false);
    send_acceptance_field();
    send_date_time(",");
    send_references();
    send_firmware();
    const int size = GetQrSize();
    send_record_extras(0, size - 1, size - 1, GetQRModValue);
}

void send_aztec_results()
{
    const Settings &s = *currentSystemSetup;
    send_field(IsCompactAztec() != 0 ? "Symbology: Aztec Compact Code" : "Symbology: Aztec Code");
    send_data_field(AztecMsg(), AztecMsgLen());
    if (s.PrintAve() != 0)
        send_iso_grade_field(aztec_iso_overall_letter());
    // The record leaves out the encoded characters, the data codewords, the
    // data errors corrected and the mode unused error correction.
    for (unsigned type = 0; const char *line = aztec_general_chars(type, 0, 0); ++type)
        if (type != 3 && type != 5 && type != 8 && type != 14)
            send_field(line);
    if (s.PrintAve() != 0)
        send_quality_lines([](int k) { return aztec_iso_params(static_cast<unsigned>(k)); }, s.NewGrade() != 0);
    send_acceptance_field();
    send_date_time(kSeparator);
    send_references();
    send_firmware(40);
    if ((s.AutoSend() & kScansAndPictureBit) != 0)
        send_picture();
}

void send_non_decoded_info()
{
    const Settings *s = currentSystemSetup;
    if (verification_aborted())
        send_field("Symbology: Verification Aborted");
    else if (s->QrEnabled() != 0 && IsQRModel1() == 1)
        send_field("Symbology: QR Model 1 NOT Supported");
    else
        send_field("Symbology: SYMBOL NOT DECODED");
    const int rl = ad_to_refl(static_cast<int>(gtmax)) / 10;
    const int rd = ad_to_refl(static_cast<int>(gtmin)) / 10;
    char field[48];
    std::snprintf(field, sizeof field, "Rl/Rd: %d/%d", rl, rd);
    send_field(field);
    std::snprintf(field, sizeof field, "SC: %d%%", rl - rd);
    send_field(field);
    send_references();
    if (s->CheckUCC() == 2 || s->CheckUCC() == 4 || s->CheckHIBC() != 0 || s->PrintMil() != 0)
        send_field("Acceptance Criteria: F(0.0) FAIL");
    send_date_time(kSeparator);
    send_firmware();
}

int count_chars_send(const unsigned char *data, int mode, int length)
{
    if (data == nullptr || length <= 0)
        return 0;
    int count = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char b = data[i];
        if (mode == 0)
            count += b < 100 ? 3 : 4;
        else if (mode == 1)
            count += b == 0 || b == '\t' || b == ',' || b == '/' ? 3 : b > 31 ? 1 : 0;
        else
            return 0;
    }
    return count;
}

void send_file(const char *) {}
