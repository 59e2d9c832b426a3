#include "engine/report/AppStdReport.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/report/CouponValues.h"
#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"

namespace {

// The field's title in 16 columns, its data in 18, then the verdict.
const char *const TABLE_FORMAT = "%-16s%-18s%s";
// A field's printable data can be five times as long as the data.
constexpr size_t LINE_SIZE = 3000;

}  // namespace

void CreateApplicationStandardReport()
{
    if (applicationStdMain == nullptr || applicationStdMain->IsAppStdNotChecked() != 0)
        return;
    ApplicationStdMain &checker = *applicationStdMain;
    std::vector<char> line(LINE_SIZE, 0);
    print_buffer(" ");
    printer_emphasized_type(1);
    std::snprintf(line.data(), line.size(), "%s: %s", checker.GetAppStdHeader(),
                  checker.AppStdFailed() != 0 ? "FAIL" : "PASS");
    print_buffer(line.data());
    printer_emphasized_type(0);
    print_buffer(" ");

    line[0] = 0;
    checker.CreateHeaderString(TABLE_FORMAT, line.data(), line.size());
    if (line[0] != 0)
        print_buffer(line.data());
    for (int i = 0; i != -1;) {
        int j = 0;
        for (;;) {
            line[0] = 0;
            checker.GetReportString(&i, &j, TABLE_FORMAT, line.data(), line.size());
            if (i == -1 || j == -1)
                break;
            if (line[0] != 0)
                print_buffer(line.data());
            ++j;
        }
        if (i != -1)
            ++i;
    }

    if (currentSystemSetup != nullptr && currentSystemSetup->PrintMil() != 0) {
        line[0] = 0;
        checker.GetUIILabel(line.data());
        if (line[0] != 0)
            print_buffer(line.data());
        line[0] = 0;
        checker.GetUIIString(line.data());
        if (line[0] != 0)
            print_buffer(line.data());
    }

    for (int k = 0; k != -1; ++k) {
        line[0] = 0;
        checker.GetWarningString(&k, line.data(), line.size());
        if (k != -1 && line[0] != 0)
            print_buffer(line.data());
        if (k == -1)
            break;
    }
    for (int k = 0; k != -1; ++k) {
        line[0] = 0;
        checker.GetErrorString(&k, line.data(), line.size());
        if (k != -1 && line[0] != 0)
            print_buffer(line.data());
        if (k == -1)
            break;
    }
    if (checker.IsCoupon8110() != 0) {
        print_buffer(" ");
        printer_emphasized_type(1);
        print_buffer("Coupon Interpretation:");
        printer_emphasized_type(0);
        std::vector<unsigned char> sentence(LINE_SIZE, 0);
        checker.CouponInterpretation(sentence.data(), sentence.size());
        const char *text = reinterpret_cast<const char *>(sentence.data());
        word_wrap_print(text, static_cast<int>(std::strlen(text)));
    }
    checker.GetBatchLotData(batchNumber, BATCH_NUMBER_SIZE);
    print_buffer(" ");
}

// pending: the report text of the application checks (the application check
// lines); until then nothing is printed.
void print_application_specification_report() {}

namespace {

// The digits of a coupon's table: the last eleven of the main data.
constexpr size_t COUPON_DIGITS = 11;

// The decoded symbol's main data: the text before an add-on's '+'.
std::string coupon_main_data()
{
    if (this_accum == nullptr)
        return std::string();
    const char *data = this_accum->average_profile.decoded_data;
    const std::string text(data, strnlen(data, sizeof this_accum->average_profile.decoded_data));
    return text.substr(0, text.find('+'));
}

}  // namespace

bool decoded_symbol_is_coupon()
{
    const std::string data = coupon_main_data();
    if (data.size() < COUPON_DIGITS)
        return false;
    return (symbology_decoded == SYMBOLOGY_UPCA && data.compare(0, 1, "5") == 0) ||
           (symbology_decoded == SYMBOLOGY_EAN13 && data.compare(0, 2, "99") == 0);
}

const char *upca_ean13_coupon_lines(int index)
{
    const std::string data = coupon_main_data();
    if (data.size() < COUPON_DIGITS || index < 0 || index > 5)
        return nullptr;
    const size_t n = data.size();
    const char *format = "%-8s%-s";
    switch (index) {
    case 0:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format, "Digits", "Meaning of these Digits");
        break;
    case 1:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format,
                      symbology_decoded == SYMBOLOGY_EAN13 ? "99" : "5", "This is a Coupon");
        break;
    case 2:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format, data.substr(n - 11, 5).c_str(),
                      "Digits 2-6 of Mfg UCC Prefix");
        break;
    case 3:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format, data.substr(n - 6, 3).c_str(),
                      "Family code of discounted items");
        break;
    case 4: {
        const std::string code = data.substr(n - 3, 2);
        std::string value;
        find_value_code(code.c_str(), value);
        if (value.empty())
            std::snprintf(display_string, DISPLAY_STRING_SIZE, format, code.c_str(), "Value Code");
        else
            std::snprintf(display_string, DISPLAY_STRING_SIZE, "%-8sValue = %s", code.c_str(), value.c_str());
        break;
    }
    default:
        std::snprintf(display_string, DISPLAY_STRING_SIZE, format, data.substr(n - 1, 1).c_str(), "Check Digit");
        break;
    }
    return display_string;
}

const char *ean128_coupon_lines()
{
    return nullptr;
}

void print_coupon_report(Quilmark *)
{
    if (laser_display_flag != 0 || !decoded_symbol_is_coupon())
        return;
    printer_emphasized_type(1);
    printer_double_height(1);
    print_buffer("Coupon Code Detected");
    printer_emphasized_type(0);
    printer_double_height(0);
    printer_pitch(12);
    print_buffer(" ");
    for (int i = 0; upca_ean13_coupon_lines(i) != nullptr; ++i) {
        const bool bold = i == 0 || i == 4;
        if (bold)
            printer_emphasized_type(1);
        if (i == 4)
            printer_double_height(1);
        print_buffer(display_string);
        if (i == 4)
            printer_double_height(0);
        if (bold)
            printer_emphasized_type(0);
    }
    print_buffer(" ");
    printer_pitch(16);
}
