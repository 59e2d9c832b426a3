#include "engine/xmlreport/AppStdXmlReport.h"

#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/appstd/EncodationAnalysis.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

namespace {

constexpr int PHRASE_DATA_FORMAT_CHECK = 269;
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

// pending: the GS1 acceptance result of the application-standard XML
// section; until then no GS1 acceptance applies.
char *GS1Results(const char *, const char *, int)
{
    return nullptr;
}

// pending: the coupon XML table ("coupons.dat" value codes); until then no
// symbol is a coupon.
BWXmlReport::ElementParameterTable *CouponXmlReport()
{
    return nullptr;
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
