/*
 * Prints the verification report and the reports of symbols that were not decoded.
 * print_verification_report sets error_status to the ready value and prints the banner and header,
 * stopping early if either leaves a different status. Otherwise print_report_body hands the record
 * to the report of whichever decoder has a result, and endPrintout closes with the highlighted bar
 * and a paper advance. The header holds the date, software version, serial, calibration date, an
 * optional operator line and a company or certificate file. PrintHeader with PrintOverallReport
 * gives a short Data Matrix or not-decoded summary, and print_non_decoded_report is the full page
 * for an undecoded symbol.
 */
#include "engine/report/VerificationReport.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DotPeenSearch.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Reflectance.h"
#include "engine/postal/PostalDriver.h"
#include "engine/postal/PostalReport.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/DmxReport.h"
#include "engine/report/GuiResults.h"
#include "engine/report/LinearReport.h"
#include "engine/report/OutputSink.h"
#include "engine/report/QrReport.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/report/StackedReport.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/StackedReportServices.h"

namespace {

constexpr int kPrinterReady = 144;
constexpr int kSymbologyMicroPdf = 16;
constexpr char kBanner[] = "  Brenwix Quilmark ";
constexpr char kClosingBar[] = "                                ";

// Printer reset up to the bold header; the verification report also sets the
// line spacing.
void report_opening(bool lineSpacing)
{
    printer_reset();
    printer_pitch(12);
    printer_hilite(1);
    printer_double_width(1);
    printer_emphasized_type(1);
    // Only the full verification report sets line spacing 0, between the emphasized start and the
    // banner.
    if (lineSpacing)
        printer_line_spacing(0);
    print_nl();
    printer_double_height(1);
    print_mem(kBanner, 0);
    print_nl();
    printer_emphasized_type(0);
    printer_hilite(0);
    printer_double_width(0);
    printer_double_height(0);
    printer_pitch(16);
}

void print_blank_line()
{
    print_buffer(" ");
}

// The operator is printed only when every byte is below 128; control bytes
// are dropped so that nothing in a user name can drive the printer.
bool printable_operator(char *out, size_t size)
{
    size_t n = 0;
    // The scan stops at the first NUL or at the end of userName, whichever comes first.
    for (const char *p = userName; *p != '\0' && p < userName + sizeof userName; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        if (b >= 128)
            return false;
        // Bytes below 32 are skipped and at most size - 1 characters are kept; out is
        // NUL-terminated whenever true is returned, so size must be at least 1.
        if (b >= 32 && n + 1 < size)
            out[n++] = *p;
    }
    out[n] = '\0';
    return true;
}

void print_report_body(Quilmark *record)
{
    const ANSI_Accum *accum = record->current_accum;
    const int symbology = accum != nullptr ? accum->symbology : 0;
    // The first decoder with a result wins, in this order: Data Matrix, QR, Aztec, MaxiCode,
    // pn_decoded, then the composite, stacked and linear cases.
    if (d_decoded != nullptr) {
        print_dmx_report(record);
    } else if (q_decoded != nullptr) {
        print_qr_report(record);
    } else if (az_decoded != nullptr) {
        print_aztec_report();
    } else if (maxi_decoded != nullptr) {
        print_maxi_report();
    } else if (pn_decoded != nullptr) {
        print_pn_report();
    } else if (c_detected != 0 && stand_alone_composite == 0) {
        print_composite_report(record);
    } else if (stand_alone_composite != 0 && (symbology != kSymbologyMicroPdf || ccb_found() || ccc_found())) {
        print_failed_composite(symbology);
        printing_composite = 1;
        print_pdf_report(record);
        printing_composite = 0;
    } else if (symbology == kSymbologyMicroPdf || p_detected != 0 || u_detected != 0) {
        print_pdf_report(record);
    } else {
        // A linear symbol that announces a component not found with it gets the failed-composite
        // lines before its report.
        if (component_announced(symbology))
            print_failed_composite(symbology);
        print_linear_report(record);
    }
}

}  // namespace

void print_verification_report(Quilmark *record)
{
    // 144 is the ready status; any other value after the opening or the header ends the report
    // with no body and no closing bar.
    error_status = kPrinterReady;
    lcd_puts_at("Sending Report", 0, 0);
    lcd_puts_at("to Printer", 1, 0);
    report_opening(true);
    if (error_status != kPrinterReady)
        return;
    printer_emphasized_type(1);
    print_header_info();
    if (error_status != kPrinterReady)
        return;
    if (record != nullptr)
        print_report_body(record);
    // The composite report leaves its component current, so the primary is made current again for
    // whatever reads the record after printing.
    if (record != nullptr && record->primary_accum != nullptr) {
        record->current_accum = record->primary_accum;
        set_this_ANSI(record->primary_accum);
    }
    endPrintout();
}

void print_report_date()
{
    print_buffer(timeStamp);
}

void print_version_number()
{
    char line[64];
    std::snprintf(line, sizeof line, "Software Version: %s", unitSoftwareVersion);
    print_buffer(line);
}

void printUnitSerialNumber()
{
    char line[64];
    std::snprintf(line, sizeof line, "Unit Serial: %s", unitSerialNumber);
    print_buffer(line);
}

void printUnitLastCalDate()
{
    char line[64];
    std::snprintf(line, sizeof line, "Calibration Date: %s", unitLastCalDate);
    print_buffer(line);
}

void print_header_info()
{
    print_report_date();
    print_version_number();
    printUnitSerialNumber();
    printUnitLastCalDate();
    print_blank_line();
    char name[sizeof userName];
    // The operator line needs printVerifiedBy exactly 1 and a name with no byte of 128 or above.
    if (printVerifiedBy == 1 && printable_operator(name, sizeof name)) {
        char line[sizeof userName + 16];
        std::snprintf(line, sizeof line, "Verified by: %s", name);
        print_buffer(line);
        print_blank_line();
    }
    // The company file takes precedence; the certificate file is printed only when company info is
    // off.
    if (currentSystemSetup->PrintCompanyInfo() != 0)
        print_company_info(COMPANY_INFO_FILE);
    else if (currentSystemSetup->PrintCertif() != 0)
        print_company_info(CERTIFICATE_INFO_FILE);
}

void print_company_info(const char *path)
{
    // A file that cannot be opened prints nothing; otherwise every byte goes to the printer as
    // read, control bytes included.
    std::FILE *file = open_engine_file(path, "rb");
    if (file == nullptr)
        return;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        const char byte = static_cast<char>(c);
        print_mem(&byte, 1);
    }
    std::fclose(file);
}

void endPrintout()
{
    printer_hilite(1);
    // Exactly 32 bytes of the bar are printed in highlight before the paper is advanced.
    print_mem(kClosingBar, 32);
    print_nl();
    printer_hilite(0);
    advance_paper();
}

int linear_report_aperture(const Quilmark *record)
{
    const ANSI_Accum *a = record->current_accum;
    // Symbology 0 uses the frame's read aperture; any other symbology uses the record's aperture.
    return a != nullptr && a->symbology == 0 ? frame_read_aperture() : record->aperture;
}

void measure_undecoded_extremes()
{
    // Without the camera nothing is measured here, and gtmax and gtmin are left as they were.
    if (currentSystemSetup->Camera() == 0)
        return;
    if (currentSystemSetup->NewGrade() != 0)
        symbol_contrast();
    else
        FindRmaxRmin(frame_read_aperture());
}

void PrintHeader()
{
    report_opening(false);
    printer_emphasized_type(1);
    print_header_info();
}

void PrintOverallReport()
{
    const Settings &s = *currentSystemSetup;
    const bool dpm = s.NewGrade() != 0;
    char line[160];
    printer_pitch(16);
    print_blank_line();
    print_blank_line();
    if (d_decoded != nullptr) {
        std::snprintf(line, sizeof line, "Symbology: %s", (gs1FuncFlag & 1) != 0 ? "GS1 DataMatrix" : "Data Matrix");
        print_buffer(line);
        print_buffer("Data:");
        // A negative length from dm_len prints as empty data.
        wrap_print(reinterpret_cast<const char *>(dm_out()), dm_len() > 0 ? dm_len() : 0);
        print_blank_line();
        printer_double_height(1);
        const char letter = dmx_iso_overall_letter();
        // Letters map to 69 minus their character code: A 4, B 3, C 2, D 1; F is set to 0
        // directly, since 69 - 'F' would be -1. A B prints as B(3.0).
        const int value = letter == 'F' ? 0 : 69 - letter;
        std::snprintf(line, sizeof line, "%s: %c(%d.%d)", dpm ? "Overall ISO29158 Grade" : "Overall Grade", letter,
                      value, 0);
        print_buffer(line);
        if (dpm)
            formal_grade_line(line, sizeof line, value, true, true);
        else
            formal_grade_form(line, sizeof line, value, false);
        print_buffer(line);
    } else {
        print_buffer(verification_aborted() ? "Symbology: Scan Aborted" : "Symbology: Symbol Not Decoded");
        printer_double_height(1);
        print_buffer("Overall Grade: F(0.0)");
        // The aperture is in tenths, so 60 prints as APERTURE:6.0.
        std::snprintf(line, sizeof line, "APERTURE:%.1f", frame_read_aperture() / 10.0);
        print_buffer(line);
        if (dpm) {
            std::snprintf(line, sizeof line, "Light Configuration: %s", formal_lighting_name());
            print_buffer(line);
        }
    }
    printer_emphasized_type(0);
    printer_double_height(0);
}

void print_non_decoded_report()
{
    PrintHeader();

    print_blank_line();
    if (verification_aborted())
        print_buffer("Symbology: Verification Aborted");
    else if (currentSystemSetup->QrEnabled() != 0 && IsQRModel1() == 1)
        print_buffer("Symbology: QR Model 1 NOT Supported");
    else
        print_buffer("Symbology: Symbol Not Decoded");
    print_blank_line();
    print_blank_line();
    printer_emphasized_type(0);
    printer_double_height(0);

    measure_undecoded_extremes();
    const int rl = ad_to_refl(static_cast<int>(gtmax));
    const int rd = ad_to_refl(static_cast<int>(gtmin));
    char line[64];
    std::snprintf(line, sizeof line, "APERTURE:%.1f", frame_read_aperture() / 10.0);
    print_buffer(line);
    print_blank_line();
    // Each reflectance is divided by 10 before the subtraction: 823 and 95 give SC:73% and
    // Rl:82/Rd:9.
    std::snprintf(line, sizeof line, "SC:%d%%", rl / 10 - rd / 10);
    print_buffer(line);
    print_blank_line();
    std::snprintf(line, sizeof line, "Rl:%d/Rd:%d", rl / 10, rd / 10);
    print_buffer(line);
    print_blank_line();
    print_blank_line();

    std::snprintf(guiResults.primary.data, sizeof guiResults.primary.data, "(RMax: %d, RMin: %d)", rl / 10,
                  rd / 10);
    // An aborted scan leaves overallGrade as it was; an undecoded one sets it to F(0.0).
    if (verification_aborted()) {
        std::snprintf(guiResults.primary.symbology, sizeof guiResults.primary.symbology, "Scan Aborted");
    } else {
        std::snprintf(guiResults.primary.symbology, sizeof guiResults.primary.symbology, "No Decode");
        std::snprintf(guiResults.overallGrade, sizeof guiResults.overallGrade, "F(0.0)");
    }
    endPrintout();
}
