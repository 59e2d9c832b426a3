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
#include "QuilmarkCore/Verify1D.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/Clock.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/SerialOutput.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrModuleValues.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/DmxReport.h"
#include "engine/report/LegacyResultDisplay.h"
#include "engine/report/LinearReport.h"
#include "engine/report/PrintableData.h"
#include "engine/report/QrReport.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/StackedReportServices.h"

namespace {

constexpr const char *kSeparator = ", ";
constexpr int kSymbologyPdf = 15;
constexpr int kSymbologyMicroPdf = 16;
constexpr int kPauseBits = 0x7F;
// AutoSend bit that adds the picture step.
constexpr int kPictureBit = 0x80;
// AutoSend bit that adds the module modulation records.
constexpr int kModulationBit = 0x40;
// Room for the rendered data field.
constexpr int kRenderedDataSize = 3000;

void send(const char *text)
{
    rs232_send(text, -1);
}

// A field and its separator go in one piece: the port truncates "serial.txt"
// on every piece until the first comma of the run has been sent.
void send_field(const char *text)
{
    send((std::string(text) + kSeparator).c_str());
}

// Date and time of the record, each followed by end, in the C locale's form
// whatever locale the program runs in.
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

// V0 and V1 are the black and white references (bytes 34 and 32).
void send_references()
{
    char field[32];
    std::snprintf(field, sizeof field, "V0:%d", currentSystemSetup->BlackRef());
    send_field(field);
    std::snprintf(field, sizeof field, "V1:%d", currentSystemSetup->WhiteRef());
    send_field(field);
}

// The firmware field and the record's CR LF.
void send_firmware()
{
    char field[48];
    std::snprintf(field, sizeof field, "Firmware: %s", SERIAL_FIRMWARE);
    send_field(field);
    send("\r\n");
}

// The decoded data field by the SendBinary byte: the block form (2), the raw
// bytes (1), or the data rendered as the XML report renders it.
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
        std::vector<char> rendered(kRenderedDataSize);
        xmlFormatOutputData(data, n, rendered.data(), kRenderedDataSize);
        send("Data:");
        send(rendered.data());
    }
    send(kSeparator);
}

// "Overall ISO15415 Grade: L(g.0/aa/wavelength/lighting) " or its ISO/IEC
// 29158 form.
void send_iso_grade_field(char letter)
{
    const Settings &s = *currentSystemSetup;
    const bool dpm = s.NewGrade() != 0;
    char field[160];
    std::snprintf(field, sizeof field, "Overall %s Grade: %c(%s%d.0/%02d/%d", dpm ? "ISO29158" : "ISO15415", letter,
                  dpm ? "DPM " : "", letter_to_value(letter), (GetDecodedAperture() + 5) / 10, s.Wavelength());
    const size_t used = std::strlen(field);
    if (s.SpecularMode() != 0)
        std::snprintf(field + used, sizeof field - used, "/90) ");
    else
        std::snprintf(field + used, sizeof field - used, "/%s) ", GetDPMLighting(selectedLights, ""));
    send_field(field);
}

// A report line cut to 16 characters, before its pass mark; a grade column
// that reads N/A is kept whole.
void send_cut_line(const char *line)
{
    const bool notApplicable = std::strlen(line) >= 18 && std::strncmp(line + 15, "N/A", 3) == 0;
    char field[19];
    std::snprintf(field, notApplicable ? 19 : 17, "%s", line);
    send_field(field);
}

// The acceptance criterion of the application standard, colons as blanks.
void send_acceptance_field()
{
    if (applicationStdMain == nullptr || applicationStdMain->IsAcceptanceCriteriaValid() == 0)
        return;
    char field[512];
    std::snprintf(field, sizeof field, "Acceptance Criteria: %s", applicationStdMain->GetAcceptanceCriteriaStr());
    ReplaceCharacter(field + std::strlen("Acceptance Criteria:"), ':', ' ');
    send_field(field);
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

// pending: the linear record (grade, ISO/IEC 15416 result lines, general
// information, per-scan records), which needs the linear report lines.
void send_linear_results(Quilmark *, int) {}

// pending: the PDF417 record, which needs the stacked report lines.
void send_pdf_results(Quilmark *, int) {}

// pending: the Data Matrix record, which needs the Data Matrix report lines.
void send_dmx_results() {}

namespace {

// One record per module row, each module's decoded colour and modulation;
// the port's "R" that paces the rows comes at once here.
void send_qr_modulation_records()
{
    std::this_thread::sleep_for(std::chrono::seconds(1));
    send_field("Modulation Values");
    send("\r\n");
    rs232_get();
    const int size = GetQrSize();
    char field[32];
    for (int row = 0; row < size; ++row) {
        std::snprintf(field, sizeof field, "Mod Row#:%d, ", row + 1);
        send(field);
        for (int column = 0; column < size; ++column) {
            std::snprintf(field, sizeof field, "Value: %c:%d", dmx_new_color_of_module(column, row) != 0 ? 'B' : 'W',
                          GetQRModValue(row, column));
            send_field(field);
        }
        send("\r\n");
        rs232_get();
    }
}

}  // namespace

void send_qr_results()
{
    char field[48];
    std::snprintf(field, sizeof field, "Symbology: %s", IsMicroQR() != 0 ? "uQR" : "QR");
    send_field(field);
    send_data_field(GetQRMessage(), GetQRMessageLength());
    send_iso_grade_field(qr_iso_overall_letter());
    for (int k = 0; const char *line = qr_general_char(k); ++k)
        send_field(line);
    for (int k = 0; const char *line = qr_grade_lines(k); ++k) {
        send_cut_line(line);
        if (k == 1) {
            std::snprintf(field, sizeof field, "Rl/Rd:%d/%d", dmx_reflectance_tenths(gtmax) / 10,
                          dmx_reflectance_tenths(gtmin) / 10);
            send_field(field);
        }
    }
    send_acceptance_field();
    send_date_time(",");
    send_references();
    send_firmware();
    if ((currentSystemSetup->AutoSend() & kModulationBit) != 0)
        send_qr_modulation_records();
    if ((currentSystemSetup->AutoSend() & kPictureBit) != 0) {
        if (op_settings1.Secure() == 0)
            send_file("symbol.jpg");
        send_file(SERIAL_OUTPUT_FILE);
    }
}

void send_non_decoded_info()
{
    const Settings *s = currentSystemSetup;
    if (s->QrEnabled() != 0 && IsQRModel1() == 1)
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
