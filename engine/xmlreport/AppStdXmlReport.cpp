#include "engine/xmlreport/AppStdXmlReport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/appstd/EncodationAnalysis.h"
#include "engine/linear/Accumulator.h"
#include "engine/report/AppStdReport.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

namespace {

constexpr int PHRASE_DATA_FORMAT_CHECK = 269;
constexpr int PHRASE_GS1_ACCEPTANCE_CRITERIA = 20;
constexpr int PHRASE_ACCEPTANCE_CRITERIA = 111;
constexpr int PHRASE_DATA_FORMAT = 138;

// A field's printable data can be five times as long as the data.
constexpr size_t TEXT_SIZE = 3000;

}  // namespace

void CreateApplicationStandardReport(BWXmlReport::ElementSymbolData *entry)
{
    using namespace BWXmlReport;
    if (applicationStdMain == nullptr || applicationStdMain->IsAppStdNotChecked() != 0)
        return;
    ApplicationStdMain &checker = *applicationStdMain;
    auto *section = new ElementReportSection(report_phrase(PHRASE_DATA_FORMAT_CHECK),
                                             report_section_type(SECTION_DATA_FORMAT_CHECK),
                                             report_section_id(SECTION_DATA_FORMAT_CHECK));
    auto *table = new ElementParameterTable(0);
    auto *grade = new ElementGradeInfo(checker.GetAppStdHeader(), "true");
    grade->SetCheck(checker.AppStdFailed() != 0 ? "FAIL" : "PASS");
    table->AddChildElement(grade);
    static const char *const kColumns[] = {"Name", "Data", "Check"};
    table->AddChildElement(new ElementColumnHeaders(3, kColumns));

    std::vector<char> title(TEXT_SIZE, 0), data(TEXT_SIZE, 0), check(TEXT_SIZE, 0);
    checker.CreateHeaderString(0, title.data(), title.size());
    checker.CreateHeaderString(1, data.data(), data.size());
    checker.CreateHeaderString(2, check.data(), check.size());
    if (title[0] != 0) {
        auto *row = new ElementParameter;
        row->SetName(title.data());
        row->SetData(data.data());
        row->SetCheck(check.data());
        table->AddChildElement(row);
    }
    for (int i = 0; i != -1;) {
        int j = 0;
        for (;;) {
            checker.GetFieldTitleString(&i, &j, title.data(), title.size());
            checker.GetFieldDataString(&i, &j, data.data(), data.size());
            checker.GetFieldPassFailString(&i, &j, check.data(), check.size());
            if (i == -1 || j == -1)
                break;
            if (check[0] != 0) {
                auto *row = new ElementParameter;
                if (title[0] != 0)
                    row->SetName(title.data());
                if (data[0] != 0)
                    row->SetData(data.data());
                row->SetCheck(check.data());
                table->AddChildElement(row);
            }
            ++j;
        }
        if (i != -1)
            ++i;
    }

    if (currentSystemSetup->PrintMil() != 0) {
        title[0] = 0;
        checker.GetUIILabel(title.data());
        if (title[0] != 0)
            section->AddNote(title.data());
        title[0] = 0;
        checker.GetUIIString(title.data());
        if (title[0] != 0)
            section->AddNote(title.data());
    }

    for (int k = 0; k != -1; ++k) {
        title[0] = 0;
        checker.GetWarningString(&k, title.data(), title.size());
        if (k == -1)
            break;
        if (title[0] != 0)
            section->AddNote(title.data());
    }
    for (int k = 0; k != -1; ++k) {
        title[0] = 0;
        checker.GetErrorString(&k, title.data(), title.size());
        if (k == -1)
            break;
        if (title[0] != 0)
            section->AddNote(title.data());
    }
    section->AddChildElement(table);

    if (currentSystemSetup->CheckHIBC() != 0) {
        HIBC_active = 1;
        HIBC_passes = checker.AppStdFailed() == 0 ? 1 : 0;
    }

    if (checker.IsCoupon8110() != 0) {
        section->AddNote("Coupon Interpretation: ");
        std::vector<unsigned char> sentence(TEXT_SIZE, 0);
        checker.CouponInterpretation(sentence.data(), sentence.size());
        section->AddNote(reinterpret_cast<const char *>(sentence.data()));
    }
    if (currentSystemSetup->CheckUCC() != 0) {
        GS1_active = 1;
        GS1_passes = checker.AppStdFailed() == 0 ? 1 : 0;
    }
    checker.GetBatchLotData(batchNumber, BATCH_NUMBER_SIZE);
    entry->AddChildElement(section);
}

char *GS1Results(const char *data, const char *, int symbology)
{
    const ANSI_Accum *accum = qm.current_accum;
    const int s = accum != nullptr ? accum->symbology : 0;
    const int m = currentSystemSetup->CheckUCC();
    if (s == 6)
        gs1FuncFlag = fnc1_position(data != nullptr ? data : "");
    const bool fnc1First = (gs1FuncFlag & 1) != 0;
    const size_t length = accum != nullptr ? strnlen(accum->average_profile.decoded_data, ANSI_DATA_LEN) : 0;
    const bool native = gs1_by_nature(s, m, length);
    // Mode 3 checks data marked as GS1 or GS1 by nature; modes 2 and 4 all.
    if (!(m == 2 || m == 4 || (m == 3 && (native || fnc1First))))
        return nullptr;
    const bool gs1Data =
        fnc1First || native || symbology == 15 || symbology == 17 || symbology == 18 || symbology == 19;
    const bool passes = applicationStdMain != nullptr && applicationStdMain->IsAppStdNotChecked() == 0 &&
                        applicationStdMain->AppStdFailed() == 0 && gs1Data;

    const char *acceptance = report_phrase(PHRASE_ACCEPTANCE_CRITERIA);
    const char *gs1 = report_phrase(PHRASE_GS1_ACCEPTANCE_CRITERIA);
    const char *format = report_phrase(PHRASE_DATA_FORMAT);
    const size_t size = std::max(std::strlen(acceptance) + 7, std::strlen(gs1) + std::strlen(format) + 10);
    char *text = new char[size];
    if (m == 4)
        std::snprintf(text, size, passes ? "%s: PASS" : "%s: FAIL", acceptance);
    else if (passes)
        std::snprintf(text, size, "%s: PASS", gs1);
    else
        std::snprintf(text, size, "%s: FAIL (%s)", gs1, format);
    return text;
}

BWXmlReport::ElementParameterTable *CouponXmlReport()
{
    using namespace BWXmlReport;
    if (!decoded_symbol_is_coupon())
        return nullptr;
    auto *table = new ElementParameterTable(0);
    table->AddChildElement(new ElementGradeInfo("Coupon Data", "true"));
    // A line is its code in eight columns, blanks included, then its text.
    constexpr size_t CODE_COLUMNS = 8;
    for (int i = 0; const char *line = upca_ean13_coupon_lines(i); ++i) {
        const std::string text(line);
        auto *row = new ElementParameter;
        row->SetName(text.size() > CODE_COLUMNS ? text.substr(CODE_COLUMNS).c_str() : "");
        row->SetData(text.substr(0, CODE_COLUMNS).c_str());
        table->AddChildElement(row);
    }
    return table;
}

void EncodationAnalysisTable(BWXmlReport::ElementSymbolData *entry)
{
    using namespace BWXmlReport;
    if (encodationAnalysis == nullptr || !encodationAnalysis->HasCodewords())
        return;
    auto *section = new ElementReportSection("Encodation Analysis", report_section_type(SECTION_ENCODATION_ANALYSIS),
                                             report_section_id(SECTION_ENCODATION_ANALYSIS));
    entry->AddChildElement(section);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    static const char *const kColumns[] = {"Codeword", "Mode", "Result"};
    table->AddChildElement(new ElementColumnHeaders(3, kColumns));
    for (int n = 0;; ++n) {
        encodationAnalysis->GetCodeword(&n, display_string, DISPLAY_STRING_SIZE);
        if (n == -1)
            break;
        auto *row = new ElementParameter;
        row->SetName(display_string);
        encodationAnalysis->GetMode(&n, display_string, DISPLAY_STRING_SIZE);
        row->SetValue(display_string);
        encodationAnalysis->GetResult(&n, display_string, DISPLAY_STRING_SIZE);
        row->SetData(display_string);
        table->AddChildElement(row);
    }
}
