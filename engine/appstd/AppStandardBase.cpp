/*
 * Holds one parser per data format and sends each check and each report query to the parsers that
 * the stored settings select. RunFormatParser, or InitHIBCStandard followed by CheckHIBCStandard,
 * stores the settings and message and runs the chosen parsers. Later getters rebuild the same
 * parser list through AskedParsers, so they must follow a run, with the settings unchanged. The
 * text getters call every listed parser with one shared output buffer and cursor pair, while the
 * flag getters ask only the first listed parser. Before any run, setup is null and every getter
 * finds no parser.
 */
#include "engine/appstd/AppStandardBase.h"

#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/appstd/DataParserGS1.h"
#include "engine/appstd/DataParserHIBC.h"
#include "engine/appstd/DataParserISO15434.h"

// Sets the cursor to -1, which ends a report loop; j may be null because the warning and error
// getters carry a single cursor.
void end_cursors(int *i, int *j)
{
    *i = -1;
    if (j != nullptr)
        *j = -1;
}

bool gs1_check_on(const Settings *setup)
{
    const int mode = setup->CheckUCC();
    // Only CheckUCC modes 2, 3 and 4 select a GS1 check; 0, 1 and any other value do not.
    return mode == 2 || mode == 3 || mode == 4;
}

AppStandardBase::AppStandardBase()
    : gs1Parser(std::make_unique<DataParserGS1>()),
      isoParser(std::make_unique<DataParserISO15434>()),
      hibcParser(std::make_unique<DataParserHIBC>())
{
}

AppStandardBase::~AppStandardBase() = default;

void AppStandardBase::RunFormatParser(Settings *s, const AppStdMessage &msg, const IdentifierTable &identifiers,
                                      char **phrases)
{
    setup = s;
    symbologyCode = msg.code;
    message = msg.data;
    // Resets the HIBC routing, so a form chosen by InitHIBCStandard stops steering AskedParsers
    // once this runs.
    hibcForm = 0;
    if (gs1_check_on(s)) {
        // The GS1 parser runs only when InitParser accepts the message, but AskedParsers lists it
        // whenever the GS1 mode is on.
        if (gs1Parser->InitParser(msg.data, msg.length, msg.code, msg.code2, identifiers, s->UpcSupp(), msg.data2,
                                  msg.length2, msg.flags, msg.flags2, phrases, s->CheckUCC()))
            gs1Parser->RunParserGS1();
    }
    if (s->PrintMil() != 0 || s->EnableISO15434() != 0) {
        // Either setting brings in the envelope parser, and the EnableISO15434 value is passed to
        // the run; the HIBC parser is not run here.
        if (isoParser->InitParser(msg.data, msg.length, msg.code, identifiers, msg.flags, phrases))
            isoParser->RunParserISO15434(s->EnableISO15434());
    }
}

int AppStandardBase::AskedParsers(DataParserBase *asked[3])
{
    int n = 0;
    if (setup == nullptr)
        return 0;
    if (gs1_check_on(setup))
        asked[n++] = gs1Parser.get();
    if (setup->PrintMil() != 0 || setup->EnableISO15434() != 0)
        asked[n++] = isoParser.get();
    // The HIBC slot follows hibcForm: 1 reuses the ISO parser and 2 the GS1 parser. The same
    // parser can then be listed and asked twice, and no more than three entries are ever written.
    if (setup->CheckHIBC() != 0) {
        if (hibcForm == 1)
            asked[n++] = isoParser.get();
        else if (hibcForm == 2)
            asked[n++] = gs1Parser.get();
        else
            asked[n++] = hibcParser.get();
    }
    return n;
}

DataParserBase *AppStandardBase::FirstParser()
{
    DataParserBase *asked[3];
    // With GS1 on, the first parser is GS1; otherwise ISO; otherwise the parser in the HIBC slot.
    return AskedParsers(asked) > 0 ? asked[0] : nullptr;
}

template <typename Call>
void AppStandardBase::AskAll(int *i, int *j, Call call)
{
    DataParserBase *asked[3];
    const int n = AskedParsers(asked);
    for (int k = 0; k < n; ++k)
        call(*asked[k]);
    // Cursors are ended only when nothing was listed; otherwise the parsers receive i and j and
    // move them.
    if (n == 0 && i != nullptr)
        end_cursors(i, j);
}

void AppStandardBase::GetReportString(int *i, int *j, const char *format, char *out, size_t size)
{
    AskAll(i, j, [&](DataParserBase &p) { p.CreateReportString(i, j, format, out, size); });
}

void AppStandardBase::GetFieldTitleString(int *i, int *j, char *out, size_t size)
{
    AskAll(i, j, [&](DataParserBase &p) { p.GetFieldTitleString(i, j, out, size); });
}

void AppStandardBase::GetFieldDataString(int *i, int *j, char *out, size_t size)
{
    AskAll(i, j, [&](DataParserBase &p) { p.GetFieldDataString(i, j, out, size); });
}

void AppStandardBase::GetFieldPassFailString(int *i, int *j, char *out, size_t size)
{
    AskAll(i, j, [&](DataParserBase &p) { p.GetFieldPassFailString(i, j, out, size); });
}

void AppStandardBase::GetWarningString(int *i, char *out, size_t size)
{
    AskAll(i, nullptr, [&](DataParserBase &p) { p.GetWarningString(i, out, size); });
}

void AppStandardBase::GetErrorString(int *i, char *out, size_t size)
{
    AskAll(i, nullptr, [&](DataParserBase &p) { p.GetErrorString(i, out, size); });
}

void AppStandardBase::CreateHeaderString(const char *format, char *out, size_t size)
{
    AskAll(nullptr, nullptr, [&](DataParserBase &p) { p.CreateHeaderString(format, out, size); });
}

void AppStandardBase::CreateHeaderString(int part, char *out, size_t size)
{
    AskAll(nullptr, nullptr, [&](DataParserBase &p) { p.CreateHeaderString(part, out, size); });
}

void AppStandardBase::CouponInterpretation(unsigned char *out, size_t size)
{
    AskAll(nullptr, nullptr, [&](DataParserBase &p) { p.CouponInterpretation(out, size); });
}

void AppStandardBase::GetBatchLotData(char *out, size_t size)
{
    AskAll(nullptr, nullptr, [&](DataParserBase &p) { p.GetBatchLotData(out, size); });
}

uint64_t AppStandardBase::AppStdFailed()
{
    DataParserBase *parser = FirstParser();
    if (parser == nullptr)
        return 0;
    // For example, with GS1 mode 2 and ISO enabled, the GS1 mask is joined by the ISO mask; with
    // only ISO on, the ISO mask stands alone.
    uint64_t mask = parser->AppStdFailed();
    // Data checked both as GS1 and as an envelope fails when either fails.
    if (gs1_check_on(setup) && (setup->PrintMil() != 0 || setup->EnableISO15434() != 0))
        mask |= isoParser->AppStdFailed();
    return mask;
}

int AppStandardBase::IsFormatCheckAutoValid()
{
    DataParserBase *parser = FirstParser();
    return parser != nullptr ? parser->IsFormatCheckAutoValid() : 0;
}

int AppStandardBase::IsCoupon8110()
{
    DataParserBase *parser = FirstParser();
    return parser != nullptr ? parser->IsCoupon8110() : 0;
}

void AppHIBCStandard::InitHIBCStandard(const AppStdMessage &msg, float f1, float f2, float f3)
{
    // True only for an index inside the message with a nonzero flag, so a one-byte message tests
    // flag 0 alone, and null flags give false.
    const auto flag = [&msg](int k) { return msg.flags != nullptr && k < msg.length && msg.flags[k] != 0; };
    // A message starting with the bytes [)> goes to the envelope parser. Otherwise a flag on
    // either of the first two characters selects GS1, and anything else is plain HIBC.
    if (msg.data != nullptr && msg.length >= 3 && std::memcmp(msg.data, "[)>", 3) == 0)
        hibcForm = 1;
    else if (flag(0) || flag(1))
        hibcForm = 2;
    else
        hibcForm = 0;
    hibcValues[0] = f1;
    hibcValues[1] = f2;
    hibcValues[2] = f3;
}

void AppHIBCStandard::CheckHIBCStandard(Settings *s, const AppStdMessage &msg, const IdentifierTable &identifiers,
                                        char **phrases)
{
    setup = s;
    symbologyCode = msg.code;
    message = msg.data;
    // Must follow InitHIBCStandard for the same message, because its hibcForm picks exactly one
    // parser to run; the envelope run is passed 0 instead of the EnableISO15434 setting.
    if (hibcForm == 1) {
        isoParser->InitParser(msg.data, msg.length, msg.code, identifiers, msg.flags, phrases);
        isoParser->RunParserISO15434(0);
    } else if (hibcForm == 2) {
        if (gs1Parser->InitParser(msg.data, msg.length, msg.code, msg.code2, identifiers, s->UpcSupp(), msg.data2,
                                  msg.length2, msg.flags, msg.flags2, phrases, s->CheckUCC()))
            gs1Parser->RunParserGS1();
    } else if (hibcParser->InitParser(msg.data, msg.length, msg.code, identifiers, msg.flags, phrases)) {
        hibcParser->RunParserHIBC();
    }
}
