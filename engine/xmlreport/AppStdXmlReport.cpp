/*
 * Builds the data-format parts of the XML report from the application standard checker, the GS1
 * field parser, the coupon and application report lines and the encodation analysis. Each builder
 * creates its elements with new and hands them to a parent (a table to its section, a section to
 * the symbol entry), or returns its top element to the caller, null when there is nothing to show.
 * The checker and GS1 builders share gs1_check_applies, which reads the CheckUCC mode and may
 * refresh the global gs1FuncFlag. They also set the global GS1_active/GS1_passes and
 * HIBC_active/HIBC_passes verdicts. Several readers fill the shared display_string, so each text
 * is taken before the next reader runs.
 */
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
#include "engine/appstd/Gs1ReportChecker.h"
#include "engine/appstd/ApplicationFormats.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/report/AppStdReport.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

namespace {

constexpr int PHRASE_DATA_FORMAT_CHECK = 269;
constexpr int PHRASE_GS1_DATA_FORMAT = 270;
constexpr int PHRASE_GS1_HEADER = 11;
constexpr int SYMBOLOGY_CODE128 = 6;
// Phrases 0 to 19 are the field names the checker writes, in English; a
// name found among them is written as the phrase, which may be translated.
constexpr int FIELD_NAME_PHRASES = 20;
constexpr int PHRASE_GS1_ACCEPTANCE_CRITERIA = 20;
constexpr int PHRASE_ACCEPTANCE_CRITERIA = 111;
constexpr int PHRASE_DATA_FORMAT = 138;

// A field's printable data can be five times as long as the data.
constexpr size_t TEXT_SIZE = 3000;

// Under the checker's GS1 conditions (those of GS1Results): whether its data
// is GS1 data at all.
bool gs1_check_applies(const char *data, bool &gs1Data)
{
    const ANSI_Accum *accum = qm.current_accum;
    const int s = accum != nullptr ? accum->symbology : 0;
    const int m = currentSystemSetup->CheckUCC();
    // Only for Code 128 is gs1FuncFlag worked out again from the data, using empty text for null;
    // other symbologies use its current value.
    if (s == SYMBOLOGY_CODE128)
        gs1FuncFlag = fnc1_position(data != nullptr ? data : "");
    const bool fnc1First = (gs1FuncFlag & 1) != 0;
    // The decoded length is bounded by ANSI_DATA_LEN and is 0 without an accumulator; together
    // with the symbology and mode it decides whether the data is GS1 by nature.
    const size_t length = accum != nullptr ? strnlen(accum->average_profile.decoded_data, ANSI_DATA_LEN) : 0;
    const bool native = gs1_by_nature(s, m, length);
    gs1Data = fnc1First || native;
    // Modes 2 and 4 always apply, mode 3 only when the data has FNC1 first or is GS1 by nature,
    // and any other mode never. For example, mode 3 with neither gives false, though gs1Data has
    // still been set.
    return m == 2 || m == 4 || (m == 3 && (native || fnc1First));
}

std::string field_name_phrase(const std::string &name)
{
    // The first of the 20 English phrases that equals the name wins; a name matching none is
    // returned unchanged.
    for (int i = 0; i < FIELD_NAME_PHRASES; ++i)
        if (name == english_report_phrase(i))
            return report_phrase(i, english_report_phrase(i));
    return name;
}

// Columns of an application-check line.
std::string column(const std::string &line, size_t from, size_t count)
{
    // A start at or past the end gives an empty column; substr would throw for a start past it.
    if (from >= line.size())
        return std::string();
    std::string text = line.substr(from, count);
    // Trailing blanks are cut: for "AB  " the last non-blank is at 1, so the text ends after 2. An
    // all-blank column gives npos, and npos + 1 wraps to 0, which leaves it empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

void CreateApplicationStandardReport(BWXmlReport::ElementSymbolData *entry)
{
    using namespace BWXmlReport;
    // Without a checker, or when it did not check this symbol, no section is added and the GS1 and
    // HIBC flags keep their values.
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

    // Zeroed buffers start as empty strings, and the tests on element 0 below treat an empty
    // string as absent.
    std::vector<char> title(TEXT_SIZE, 0), data(TEXT_SIZE, 0), check(TEXT_SIZE, 0);
    checker.CreateHeaderString(0, title.data(), title.size());
    checker.CreateHeaderString(1, data.data(), data.size());
    checker.CreateHeaderString(2, check.data(), check.size());
    // The header row is added only when the header title is not empty; its data and check are used
    // as they are.
    if (title[0] != 0) {
        auto *row = new ElementParameter;
        row->SetName(title.data());
        row->SetData(data.data());
        row->SetCheck(check.data());
        table->AddChildElement(row);
    }
    // The getters walk fields i and their entries j through the pointers: a -1 in j ends a field's
    // entries, and a -1 in i ends everything. A row is added only for an entry with a check text,
    // and it gets a name and data only when they are non-empty.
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

    // Military printing adds the UII label and the UII itself as notes, each only when non-empty.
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

    // Warnings, then errors, are read by index until the getter sets k to -1; empty texts are
    // skipped, so the notes keep that order.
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

    // The HIBC and GS1 verdicts both follow AppStdFailed, and each is set only when its check is
    // enabled; a disabled one keeps its earlier value.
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
    // The batch or lot data goes into the global batchNumber, bounded by BATCH_NUMBER_SIZE.
    checker.GetBatchLotData(batchNumber, BATCH_NUMBER_SIZE);
    // The section joins the symbol entry only after all its notes and its table are in place.
    entry->AddChildElement(section);
}

// Returns a one-line GS1 verdict allocated with new[], which the caller owns, or null when the
// mode does not check this data.
char *GS1Results(const char *data, const char *, int symbology)
{
    bool gs1Data = false;
    // Mode 3 checks data marked as GS1 or GS1 by nature; modes 2 and 4 all.
    if (!gs1_check_applies(data, gs1Data))
        return nullptr;
    // Symbologies 15, 17, 18 and 19 count as GS1 data whatever the FNC1 flag says.
    gs1Data = gs1Data || symbology == 15 || symbology == 17 || symbology == 18 || symbology == 19;
    const int m = currentSystemSetup->CheckUCC();
    // A pass needs a checker that ran and did not fail, and data counted as GS1.
    const bool passes = applicationStdMain != nullptr && applicationStdMain->IsAppStdNotChecked() == 0 &&
                        applicationStdMain->AppStdFailed() == 0 && gs1Data;

    const char *acceptance = report_phrase(PHRASE_ACCEPTANCE_CRITERIA);
    const char *gs1 = report_phrase(PHRASE_GS1_ACCEPTANCE_CRITERIA);
    const char *format = report_phrase(PHRASE_DATA_FORMAT);
    // Sized for the longest text. ": PASS" or ": FAIL" adds 6 characters plus the terminator (7),
    // while ": FAIL (" and ")" add 9 plus the terminator (10); the GS1 PASS form needs gs1 + 7,
    // which the second bound covers.
    const size_t size = std::max(std::strlen(acceptance) + 7, std::strlen(gs1) + std::strlen(format) + 10);
    char *text = new char[size];
    // Mode 4 writes the general acceptance criteria; other modes write the GS1 criteria, adding
    // the data format phrase in brackets on failure.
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
    // Only a decoded coupon gets a table, and the caller owns the table returned.
    if (!decoded_symbol_is_coupon())
        return nullptr;
    auto *table = new ElementParameterTable(0);
    table->AddChildElement(new ElementGradeInfo("Coupon Data", "true"));
    // A line is its code in eight columns, blanks included, then its text.
    constexpr size_t CODE_COLUMNS = 8;
    // Lines are fetched by index until upca_ean13_coupon_lines returns null.
    for (int i = 0; const char *line = upca_ean13_coupon_lines(i); ++i) {
        const std::string text(line);
        auto *row = new ElementParameter;
        // For "12345678Offer" the data is "12345678" and the name "Offer"; a line of 8 characters
        // or fewer has an empty name and all of it as data.
        row->SetName(text.size() > CODE_COLUMNS ? text.substr(CODE_COLUMNS).c_str() : "");
        row->SetData(text.substr(0, CODE_COLUMNS).c_str());
        table->AddChildElement(row);
    }
    return table;
}

void EncodationAnalysisTable(BWXmlReport::ElementSymbolData *entry)
{
    using namespace BWXmlReport;
    // Nothing is added without an analysis that has codewords.
    if (encodationAnalysis == nullptr || !encodationAnalysis->HasCodewords())
        return;
    auto *section = new ElementReportSection("Encodation Analysis", report_section_type(SECTION_ENCODATION_ANALYSIS),
                                             report_section_id(SECTION_ENCODATION_ANALYSIS));
    // The section and table are attached before any rows, so an analysis whose first GetCodeword
    // ends at once still leaves a header-only table.
    entry->AddChildElement(section);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    static const char *const kColumns[] = {"Codeword", "Mode", "Result"};
    table->AddChildElement(new ElementColumnHeaders(3, kColumns));
    for (int n = 0;; ++n) {
        // GetCodeword sets n to -1 past the last codeword, and GetMode and GetResult then read the
        // same n. All three write display_string, so each text is passed to the row before the
        // next call.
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

BWXmlReport::ElementReportSection *GS1ReportSection(const char *data, const char *, int symbology)
{
    using namespace BWXmlReport;
    bool gs1Data = false;
    // Null data, or a mode that does not check this data, gives no section; GS1_active is set only
    // past this point.
    if (data == nullptr || !gs1_check_applies(data, gs1Data))
        return nullptr;
    GS1_active = 1;
    const bool headed = gs1Data || symbology == 15 || symbology == 17 || symbology == 18 || symbology == 19;
    // The checker changes the text while it runs.
    std::vector<char> text(data, data + std::strlen(data) + 1);
    parse_fields(text.data(), symbology);
    const bool error = show_parse_status() != 0;
    // The verdict needs a clean parse and headed data: data that neither counts as GS1 nor comes
    // from those symbologies fails even when it parses.
    GS1_passes = !error && headed ? 1 : 0;

    auto *section = new ElementReportSection(report_phrase(PHRASE_DATA_FORMAT_CHECK),
                                             report_section_type(SECTION_DATA_FORMAT_CHECK),
                                             report_section_id(SECTION_DATA_FORMAT_CHECK));
    auto *table = new ElementParameterTable(0);
    auto *grade = new ElementGradeInfo(report_phrase(PHRASE_GS1_DATA_FORMAT, "GS1 Data Format"), "true");
    grade->SetCheck(GS1_passes != 0 ? "PASS" : "FAIL");
    table->AddChildElement(grade);
    section->AddChildElement(table);
    auto row = [&](const std::string &value, const std::string &name, const char *check) {
        auto *parameter = new ElementParameter;
        parameter->SetData(value.c_str());
        parameter->SetName(name.c_str());
        parameter->SetCheck(check);
        table->AddChildElement(parameter);
    };

    const char *header = report_phrase(PHRASE_GS1_HEADER, "GS1 Header");
    if (!headed) {
        // Data that does not begin with FNC1 fails at its first character.
        row(std::string(text.data(), text[0] != '\0' ? 1 : 0), header, "FAIL");
        return section;
    }
    const bool fnc1First = (gs1FuncFlag & 1) != 0;
    // The <F1> row appears for FNC1-first data and those symbologies; data that is GS1 only by
    // nature gets no header row.
    if (fnc1First || symbology == 15 || symbology == 17 || symbology == 18 || symbology == 19)
        row("<F1>", header, "PASS");

    // init_parser, the verify_data loop and cleanup_parser run in this order on the same buffer.
    init_parser(text.data(), symbology, GS1_XML_LAYOUT);
    while (const char *line = verify_data()) {
        const std::string fields(line);
        // A line holds value, name and status, and the code steps two characters past each
        // separator. With first = 2 and second = 8, the value is characters 0-1, the name is the 4
        // from 4 to 7, and the status starts at 10. Lines without two separators are dropped.
        const size_t first = fields.find(xmlSeparator);
        const size_t second = first == std::string::npos ? first : fields.find(xmlSeparator, first + 2);
        if (second == std::string::npos)
            continue;
        const std::string status = fields.substr(second + 2);
        row(fields.substr(0, first), field_name_phrase(fields.substr(first + 2, second - first - 2)),
            status.c_str());
    }
    cleanup_parser(text.data(), symbology);

    // print_error_msg leaves its text in display_string; an empty text adds no note.
    print_error_msg();
    if (display_string[0] != '\0')
        section->AddNote(display_string);
    if (check_warning() != 0) {
        print_warning_msg();
        section->AddNote(display_string);
    }
    // Only FNC1-first Code 128 data that did not begin with Start C gets this warning.
    if (symbology == SYMBOLOGY_CODE128 && fnc1First && c128_start_char_was != C128_START_C)
        section->AddNote("Warning: Symbol Start Character should be 'Start-C'.");
    if (check_coupon_8110() != 0) {
        section->AddNote("Coupon Interpretation: ");
        section->AddNote(print_coupon_interpretation());
    }
    return section;
}

BWXmlReport::ElementReportSection *ApplicationSpecificationReport()
{
    using namespace BWXmlReport;
    // Each line: data in columns 0-15, name 16-26, value 27-37, check from 38.
    constexpr size_t NAME_COLUMN = 16, VALUE_COLUMN = 27, CHECK_COLUMN = 38;
    const int mode = currentSystemSetup->CheckUCC();
    // No section is built when the report lines give no title line, or in CheckUCC modes 2 to 4.
    if (application_report_lines(0) == 0 || (mode >= 2 && mode <= 4))
        return nullptr;
    // application_report_lines(0) left the title in display_string, and it is copied here before
    // the loop below overwrites it.
    const std::string title(display_string);
    std::vector<std::string> lines;
    for (int n = 1; application_report_lines(n) != 0; ++n)
        lines.emplace_back(display_string);
    // Even when a title line was found, an empty title with no lines gives no section.
    if (title.empty() && lines.empty())
        return nullptr;

    auto *section = new ElementReportSection(title.empty() ? "Application Specification" : title.c_str(),
                                             report_section_type(SECTION_APPLICATION_SPECIFICATION),
                                             report_section_id(SECTION_APPLICATION_SPECIFICATION));
    // HIBC_active is set for every section built, but HIBC_passes is only raised to 1, and only
    // when the title contains "PASSES"; otherwise it keeps its earlier value.
    HIBC_active = 1;
    if (title.find("PASSES") != std::string::npos)
        HIBC_passes = 1;
    // The first line becomes the Code note; only the lines after it become rows.
    if (!lines.empty())
        section->AddNote(("Code: " + lines[0]).c_str());
    auto *table = new ElementParameterTable(0);
    for (size_t i = 1; i < lines.size(); ++i) {
        auto *parameter = new ElementParameter;
        // A 20-character line gives data from columns 0-15 and a name from 16-19, with an empty
        // value and check.
        parameter->SetData(column(lines[i], 0, NAME_COLUMN).c_str());
        parameter->SetName(column(lines[i], NAME_COLUMN, VALUE_COLUMN - NAME_COLUMN).c_str());
        parameter->SetValue(column(lines[i], VALUE_COLUMN, CHECK_COLUMN - VALUE_COLUMN).c_str());
        parameter->SetCheck(column(lines[i], CHECK_COLUMN, std::string::npos).c_str());
        table->AddChildElement(parameter);
    }
    section->AddChildElement(table);
    return section;
}
