/*
 * Holds the one checker that picks an application standard for each decoded message and forwards
 * the report queries to it. The constructor reads the identifier table once.
 * InitApplicationStdMain resets the per-symbol flags before an attempt. RunApplicationStandard
 * stores the settings and phrase table, fills an AppStdMessage, runs the chosen parser and builds
 * the header text. The getters work the active standard out again from the stored settings, in the
 * run's order (GS1 or ISO 15434, then MIL-STD-130, then HIBC), so they answer for the last run;
 * before any run, setup is null and they find no standard.
 */
#include "engine/appstd/ApplicationStdMain.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Settings.h"

// Null until an instance is assigned; the free functions in ApplicationStdRun.cpp skip their call
// while it is null.
ApplicationStdMain *applicationStdMain = nullptr;

namespace {

// Read once, by the constructor, into identifiers.
const char *const IDENTIFIER_FILE = "aitable.dat";

// Indexes into the phrase table given to RunApplicationStandard; CreateAppStdHeader uses its
// English fallback when the table or the entry is null.
constexpr int PHRASE_GS1_FORMAT = 300;
constexpr int PHRASE_ISO_FORMAT = 301;
constexpr int PHRASE_HIBC_FORMAT = 302;

}  // namespace

// One AppStandardBase serves both GS1 and ISO 15434; MIL and HIBC have their own parsers.
ApplicationStdMain::ApplicationStdMain()
    : gs1IsoStandard(std::make_unique<AppStandardBase>()),
      milStandard(std::make_unique<AppMilStandard>()),
      hibcStandard(std::make_unique<AppHIBCStandard>())
{
    LoadIdentifiersFromFile(IDENTIFIER_FILE);
}

ApplicationStdMain::~ApplicationStdMain()
{
    gs1IsoStandard.reset();
    milStandard.reset();
    hibcStandard.reset();
    FreeIdentifierTable(identifiers);
}

void ApplicationStdMain::LoadIdentifiersFromFile(const char *path)
{
    LoadIdentifierTable(path, identifiers);
}

void ApplicationStdMain::InitApplicationStdMain()
{
    // Starting from 1 means a report read after an attempt with no run says the data was not
    // checked.
    notChecked = 1;
    acceptanceValid = 0;
    // The unique item identifier is always read from the MIL-STD-130
    // standard, which runs only for some setups: an attempt never shows the
    // one of an earlier symbol.
    milStandard->InitMilStandard();
}

void ApplicationStdMain::RunApplicationStandard(Settings *s, int code, int code2, int length, int length2,
                                                const unsigned char *data, const unsigned char *data2,
                                                const unsigned char *flags, const unsigned char *flags2,
                                                char **phraseTable, float f1, float f2, float f3)
{
    setup = s;
    phrases = phraseTable;
    // Cleared here, then set back to 1 when no standard applies or when the GS1/ISO auto check is
    // not valid.
    notChecked = 0;
    AppStdMessage msg;
    msg.code = code;
    msg.code2 = code2;
    // A null buffer gives length 0 whatever the caller passed; the second length also needs code2
    // > 0, so a non-composite symbol with a stray data2 is read as a single part.
    msg.length = data != nullptr ? length : 0;
    msg.length2 = data2 != nullptr && code2 > 0 ? length2 : 0;
    msg.data = data;
    msg.data2 = data2;
    msg.flags = flags;
    msg.flags2 = flags2;
    // The parsers take their own copy of the table's pairs for the run.
    const IdentifierTable runTable = identifiers;
    // Precedence: GS1 or ISO wins, so with PrintMil and CheckHIBC both on as well, only the
    // GS1/ISO parser runs; ActiveStandard must keep this same order.
    if (gs1_check_on(s) || s->EnableISO15434() != 0) {
        gs1IsoStandard->RunFormatParser(s, msg, runTable, phraseTable);
        if (!gs1IsoStandard->IsFormatCheckAutoValid())
            notChecked = 1;
    } else if (s->PrintMil() != 0) {
        // Reset right before its parse as well, so the UII and fields of this run start empty.
        milStandard->InitMilStandard();
        milStandard->RunFormatParser(s, msg, runTable, phraseTable);
    } else if (s->CheckHIBC() != 0) {
        hibcStandard->InitHIBCStandard(msg, f1, f2, f3);
        hibcStandard->CheckHIBCStandard(s, msg, runTable, phraseTable);
    } else {
        notChecked = 1;
    }
    // Built after the parse, so IsGS1HIBC already reflects this message.
    CreateAppStdHeader();
}

// Mirrors the branches of RunApplicationStandard; if one order changes without the other, the
// getters would ask a standard that did not run.
AppStandardBase *ApplicationStdMain::ActiveStandard()
{
    if (setup == nullptr)
        return nullptr;
    if (gs1_check_on(setup) || setup->EnableISO15434() != 0)
        return gs1IsoStandard.get();
    if (setup->PrintMil() != 0)
        return milStandard.get();
    if (setup->CheckHIBC() != 0)
        return hibcStandard.get();
    return nullptr;
}

int ApplicationStdMain::AppStdFailed()
{
    AppStandardBase *standard = ActiveStandard();
    return standard != nullptr && standard->AppStdFailed() != 0 ? 1 : 0;
}

// Unlike the other getters, this asks the GS1/ISO standard whatever standard ran.
int ApplicationStdMain::IsFormatCheckAutoValid()
{
    return gs1IsoStandard->IsFormatCheckAutoValid();
}

bool ApplicationStdMain::IsGS1HIBC() const
{
    return hibcStandard != nullptr && hibcStandard->IsGS1HIBC();
}

int ApplicationStdMain::IsCoupon8110()
{
    AppStandardBase *standard = ActiveStandard();
    return standard != nullptr ? standard->IsCoupon8110() : 0;
}

void ApplicationStdMain::CouponInterpretation(unsigned char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->CouponInterpretation(out, size);
}

void ApplicationStdMain::GetBatchLotData(char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->GetBatchLotData(out, size);
}

void ApplicationStdMain::GetReportString(int *i, int *j, const char *format, char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->GetReportString(i, j, format, out, size);
    else
        end_cursors(i, j);
}

void ApplicationStdMain::GetFieldTitleString(int *i, int *j, char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->GetFieldTitleString(i, j, out, size);
    else
        end_cursors(i, j);
}

void ApplicationStdMain::GetFieldDataString(int *i, int *j, char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->GetFieldDataString(i, j, out, size);
    else
        end_cursors(i, j);
}

void ApplicationStdMain::GetFieldPassFailString(int *i, int *j, char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->GetFieldPassFailString(i, j, out, size);
    else
        end_cursors(i, j);
}

void ApplicationStdMain::GetWarningString(int *i, char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->GetWarningString(i, out, size);
    else
        end_cursors(i, nullptr);
}

void ApplicationStdMain::GetErrorString(int *i, char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->GetErrorString(i, out, size);
    else
        end_cursors(i, nullptr);
}

void ApplicationStdMain::CreateHeaderString(const char *format, char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->CreateHeaderString(format, out, size);
}

void ApplicationStdMain::CreateHeaderString(int part, char *out, size_t size)
{
    if (AppStandardBase *standard = ActiveStandard())
        standard->CreateHeaderString(part, out, size);
}

// The UII always comes from the MIL standard, even when another standard ran; then it holds what
// the last InitMilStandard left.
void ApplicationStdMain::GetUIILabel(char *out)
{
    milStandard->GetUIILabel(out);
}

void ApplicationStdMain::GetUIIString(char *out)
{
    milStandard->GetUIIString(out);
}

void ApplicationStdMain::SetAcceptanceCriteriaStr(const unsigned char *text)
{
    // snprintf keeps at most 299 characters; a null text leaves the string empty but still marks
    // it valid.
    std::memset(acceptance, 0, sizeof acceptance);
    if (text != nullptr)
        std::snprintf(acceptance, sizeof acceptance, "%s", reinterpret_cast<const char *>(text));
    acceptanceValid = 1;
}

void ApplicationStdMain::CreateAppStdHeader()
{
    std::memset(header, 0, sizeof header);
    const auto phrase = [this](int number, const char *fallback) {
        return phrases != nullptr && phrases[number] != nullptr ? phrases[number] : fallback;
    };
    const char *text = nullptr;
    if (setup->CheckUCC() != 0) {
        text = phrase(PHRASE_GS1_FORMAT, "GS1 Application Data Format");
    } else if (setup->EnableISO15434() != 0) {
        text = phrase(PHRASE_ISO_FORMAT, "ISO15434 Application Data Format");
    } else if (setup->CheckHIBC() != 0) {
        text = IsGS1HIBC() ? phrase(PHRASE_GS1_FORMAT, "GS1 Application Data Format")
                           : phrase(PHRASE_HIBC_FORMAT, "HIBC Application Data Format");
    } else if (setup->PrintMil() != 0) {
        // The revision comes from currentSystemSetup when present, else from the run's settings.
        // For example 4 gives "MIL-STD-130M", and any unlisted value, 0 included, gives
        // "MIL-STD-130N".
        const int revision = currentSystemSetup != nullptr ? currentSystemSetup->GrMil130m() : setup->GrMil130m();
        text = revision == 1    ? "MIL-STD-130L Application Data Format"
               : revision == 2  ? "MIL-STD-130L-ch1 Application Data Format"
               : revision == 4  ? "MIL-STD-130M Application Data Format"
               : revision == 8  ? "MIL-STD-130M-ch1 Application Data Format"
               : revision == 32 ? "MIL-STD-130N-ch1 Application Data Format"
                                : "MIL-STD-130N Application Data Format";
    }
    // When no branch matched, the header stays empty from the memset above.
    if (text != nullptr)
        std::snprintf(header, sizeof header, "%s", text);
}
