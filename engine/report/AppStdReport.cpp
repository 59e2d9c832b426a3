#include "engine/report/AppStdReport.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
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

// pending: the coupon report text ("coupons.dat" value codes); until then no
// symbol is reported as a coupon.
void print_coupon_report(Quilmark *) {}
