// The MIL-STD-130 unique item identifier standard: which construct the
// identifiers of an envelope make, what is missing or ambiguous, and the
// unique item identifier (UII) text with the label of its construct.

#include <cstring>

#include "QuilmarkCore/Settings.h"
#include "engine/appstd/AppStandardBase.h"
#include "engine/appstd/DataParserISO15434.h"

namespace {

// At most this many characters of the cleaned UII text are copied into uii, and longer text is
// cut.
constexpr size_t UII_CHARS = 99;
// Text longer than this raises APPSTD_ERR_UII_LENGTH, but up to UII_CHARS characters are still
// stored.
constexpr int LONGEST_UII = 50;
constexpr size_t LONGEST_DATA = 500;

// These texts are what GetUIILabel returns for the construct that CreateUIILabel chose.
const char *const LABEL_COMPLETE = "Complete UII";
const char *const LABEL_IUID = "IUID Equivalent";
const char *const LABEL_DI_1 = "Construct#1 - Serialization within enterprise using DI.";
const char *const LABEL_DI_2 = "Construct#2 - Serialization within the original PIN or LOT or BATCH number using DI.";
const char *const LABEL_CURRENT_PART = "Current Part Number";
const char *const LABEL_TEI_CAGE = "Construct#1 - Serial within CAGE using TEI";
const char *const LABEL_TEI_1 = "Construct#1 - Serialization within the enterprise using TEI.";
const char *const LABEL_TEI_2 = "Construct#2 - Serialization within the original PIN or LOT or BATCH number using TEI.";
// This label is set while labelMade stays 0. ConstructUII therefore does not run, yet GetUIILabel
// still returns this text.
const char *const LABEL_CONFLICT = "Conflict between Construct#1 and Construct#2 - UII cannot be formed.";

// The data of an identifier: the values of its lines other than the title
// line, joined.
std::string ConcatSubFieldsToOne(const SingleIdentifier &id)
{
    // Fields are joined in list order. A field is skipped when its title contains "DI:", "TEI:" or
    // "AI:" anywhere, not only at the start.
    std::string joined;
    for (const auto &field : id.fields) {
        const std::string &t = field->title;
        if (t.find("DI:") != std::string::npos || t.find("TEI:") != std::string::npos ||
            t.find("AI:") != std::string::npos)
            continue;
        joined += field->value;
    }
    // The joined data is cut to its first 500 characters.
    if (joined.size() > LONGEST_DATA)
        joined.resize(LONGEST_DATA);
    return joined;
}

}  // namespace

// This must run before each RunFormatParser. ValidateIdentifiers only sets the flags to 1 and
// never clears them, so flags left from an earlier message would carry over.
void AppMilStandard::InitMilStandard()
{
    label.clear();
    std::memset(uii, 0, sizeof uii);
    enterprise = part = serial = 0;
    has18S = has25S = has22S = has30P = has1T = has1P = hasPNO = hasSER = 0;
    labelMade = 0;
    uiiLength = 0;
}

// The steps run in order: ISO/IEC 15434 parse, identifier flags, the missing or ambiguous check,
// the label, then the UII. Each step runs only when the earlier ones have not failed, but the
// warning and error lists are prepared in every case.
void AppMilStandard::RunFormatParser(Settings *s, const AppStdMessage &msg, const IdentifierTable &identifiers,
                                     char **phrases)
{
    setup = s;
    symbologyCode = msg.code;
    message = msg.data;
    isoParser->InitParser(msg.data, msg.length, msg.code, identifiers, msg.flags, phrases);
    isoParser->RunParserISO15434(s->EnableISO15434());
    if (isoParser->AppStdFailed() == 0) {
        ValidateIdentifiers();
        if (isoParser->AppStdFailed() == 0) {
            // When there is neither 18S nor 25S, having both 1P and 1T is ambiguous. Otherwise the
            // UII is missing unless 30P or 22S is present, or enterprise, part and serial are all
            // set.
            if (has18S == 0 && has25S == 0) {
                if (has1P != 0 && has1T != 0)
                    isoParser->AddErrors(APPSTD_ERR_UII_AMBIGUOUS);
                else if (has30P == 0 && has22S == 0 && (enterprise == 0 || part == 0 || serial == 0))
                    isoParser->AddErrors(APPSTD_ERR_UII_MISSING);
            }
            // The label is made even after the errors above are added. The UII is built only when
            // a label was made.
            CreateUIILabel();
            if (labelMade != 0)
                ConstructUII();
        }
    }
    isoParser->PrepareWarningList();
    isoParser->PrepareErrorList();
}

void AppMilStandard::ValidateIdentifiers()
{
    const bool gs1 = isoParser->FormatKind() == ISO_FORMAT_GS1;
    for (auto &entry : isoParser->Identifiers()) {
        SingleIdentifier &id = *entry;
        const std::string &code = id.code;
        if (code.empty())
            continue;
        // TEI codes are compared with their trailing space, as in "CAG ".
        if (SingleIdentifier::IsOneOf(code, {"17V", "7L", "12V", "3V", "18V", "CAG ", "MFR ", "SPL ", "DUN ", "EUC "})) {
            enterprise = 1;
        } else if (code == "1P") {
            part = has1P = 1;
        } else if (code == "1T") {
            part = has1T = 1;
        } else if (code == "2P") {
            part = 1;
        } else if (code == "P") {
            part = 1;
            // A P sets part but also marks the identifier and the parser with the customer part
            // number error.
            id.errorMask |= APPSTD_ERR_CUSTOMER_PN;
            isoParser->AddErrors(APPSTD_ERR_CUSTOMER_PN);
        } else if (code == "S" || code == "SEQ ") {
            serial = 1;
        } else if (SingleIdentifier::IsOneOf(code, {"I", "USN ", "UST ", "PNR ", "UID "})) {
            enterprise = part = serial = 1;
        } else if (code == "18S") {
            has18S = 1;
        } else if (code == "25S") {
            has25S = 1;
        } else if (code == "22S") {
            has22S = 1;
        } else if (code == "30P") {
            has30P = 1;
        } else if (SingleIdentifier::IsOneOf(code, {"PNO ", "LOT ", "BII ", "LTN "})) {
            part = 1;
            // The PNO with SER warning fires for whichever of the two comes second. For example,
            // with SER before PNO, hasSER is already 1 when PNO is seen.
            if (code == "PNO ") {
                hasPNO = 1;
                if (hasSER != 0)
                    isoParser->AddWarnings(APPSTD_WARN_PNO_WITH_SER);
            }
        } else if (code == "SER " || code == "UCN ") {
            part = serial = hasSER = 1;
            if (hasPNO != 0)
                isoParser->AddWarnings(APPSTD_WARN_PNO_WITH_SER);
        } else if (gs1) {
            enterprise = part = serial = 1;
        }
    }
}

void AppMilStandard::CreateUIILabel()
{
    const auto &ids = isoParser->Identifiers();
    // With marked true, an identifier counts only when its mark1 is non-zero.
    const auto exists = [&ids](const char *code, bool marked) {
        for (const auto &id : ids)
            if (id->code == code && (!marked || id->mark1 != 0))
                return true;
        return false;
    };
    // Sets the construct kind, the label and labelMade together.
    const auto made = [this](int kind, const char *text) {
        isoParser->SetUiiConstructKind(kind);
        label = text;
        labelMade = 1;
    };
    const int format = isoParser->FormatKind();
    const int kind = isoParser->UiiConstructKind();
    if (kind == UII_COMPLETE) {
        made(UII_COMPLETE, LABEL_COMPLETE);
        // has25S is recomputed here to whether a marked 25S exists, after RunFormatParser's check
        // has already used it.
        has25S = exists("25S", true) ? 1 : 0;
    } else if (kind == UII_IUID_EQUIVALENT) {
        made(UII_IUID_EQUIVALENT, LABEL_IUID);
    } else if (format == ISO_FORMAT_DI) {
        // Only enterprise is cleared here; part and serial keep the values ValidateIdentifiers
        // set. Only marked identifiers are walked.
        enterprise = 0;
        for (const auto &id : ids) {
            if (id->mark1 == 0)
                continue;
            const std::string &code = id->code;
            if (SingleIdentifier::IsOneOf(code, {"17V", "12V", "3V", "7L", "18V"})) {
                enterprise = 1;
            } else if (code == "1P" || code == "1T") {
                part = 1;
            } else if (code == "S") {
                serial = 1;
            } else if (code == "18S") {
                made(UII_CONSTRUCT_1, LABEL_DI_1);
                break;
            }
        }
        // This runs even after 18S chose construct 1, so when enterprise, part and serial are all
        // set, the label becomes construct 2.
        if (enterprise != 0 && part != 0 && serial != 0)
            made(UII_CONSTRUCT_2, LABEL_DI_2);
        // The current part fallback needs only a 30P, marked or not.
        if (labelMade == 0 && exists("30P", false))
            made(UII_CURRENT_PART, LABEL_CURRENT_PART);
    } else if (format == ISO_FORMAT_TEI) {
        // The walk starts from the parser's construct kind. SER or UCN moves it to construct 1,
        // while PNO, LOT, LTN, BII or SEQ moves it to construct 2, and a move against the current
        // side is a conflict. For example, with MFR, PNO then SER, the PNO sets 2 and the SER
        // finds 2, which is a conflict.
        enterprise = part = serial = 0;
        int walk = kind;
        bool conflict = false;
        bool ended = false;
        // When the PNO with SER warning was raised, PNO is ignored here. MFR, PNO, SER then gives
        // construct 1 with only serial set, which is LABEL_TEI_1.
        const bool pnoWithSer = (isoParser->WarningMask() & APPSTD_WARN_PNO_WITH_SER) != 0;
        for (const auto &id : ids) {
            if (id->mark1 == 0)
                continue;
            const std::string &code = id->code;
            // USN or UST labels construct 1 and stops the walk.
            if (code == "USN " || code == "UST ") {
                walk = UII_CONSTRUCT_1;
                made(UII_CONSTRUCT_1, LABEL_TEI_CAGE);
                ended = true;
            } else if (SingleIdentifier::IsOneOf(code, {"MFR ", "SPL ", "CAG ", "DUN ", "EUC "})) {
                enterprise = 1;
            } else if (code == "SER " || code == "UCN ") {
                conflict = walk == UII_CONSTRUCT_2;
                walk = UII_CONSTRUCT_1;
                serial = 1;
            } else if ((code == "PNO " && !pnoWithSer) || SingleIdentifier::IsOneOf(code, {"LOT ", "LTN ", "BII "})) {
                conflict = walk == UII_CONSTRUCT_1;
                walk = UII_CONSTRUCT_2;
                part = 1;
            } else if (code == "SEQ ") {
                conflict = walk == UII_CONSTRUCT_1;
                walk = UII_CONSTRUCT_2;
                serial = 1;
            }
            if (conflict || ended)
                break;
        }
        if (conflict) {
            isoParser->SetUiiConstructKind(UII_NONE);
            label = LABEL_CONFLICT;
            labelMade = 0;
            enterprise = part = serial = 0;
            return;
        }
        // The walked kind is stored even when none of the cases below makes a label.
        isoParser->SetUiiConstructKind(walk);
        if (enterprise != 0) {
            // Enterprise with part but no serial makes no label here.
            if (serial != 0 && part == 0 && walk == UII_CONSTRUCT_1)
                made(UII_CONSTRUCT_1, LABEL_TEI_1);
            else if (part != 0 && serial != 0 && walk == UII_CONSTRUCT_2)
                made(UII_CONSTRUCT_2, LABEL_TEI_2);
            else if (part != 0 && serial != 0 && walk == UII_CONSTRUCT_1)
                made(UII_CONSTRUCT_1, LABEL_TEI_1);
        }
        if (labelMade == 0 && exists("PNR ", false))
            made(UII_CURRENT_PART, LABEL_CURRENT_PART);
    } else if (format == ISO_FORMAT_GS1) {
        // For GS1, only a 240 makes a label in this branch.
        if (exists("240", false))
            made(UII_CURRENT_PART, LABEL_CURRENT_PART);
    }
}

void AppMilStandard::ConstructUII()
{
    const auto &ids = isoParser->Identifiers();
    const int format = isoParser->FormatKind();
    const int kind = isoParser->UiiConstructKind();
    std::string text;
    // This takes the first identifier in list order with a matching code and uses its joined data
    // as the text. If none matches, the text stays empty.
    const auto first = [&ids, &text](std::initializer_list<const char *> codes, bool marked) {
        for (const auto &id : ids) {
            if ((marked && id->mark1 == 0) || !SingleIdentifier::IsOneOf(id->code, codes))
                continue;
            text = ConcatSubFieldsToOne(*id);
            return;
        }
    };
    // One pass over the marked identifiers: an enterprise code replaces
    // the text behind its prefix, the other items are appended.
    const auto pass = [&ids, &text](std::initializer_list<const char *> codes) {
        for (const auto &id : ids) {
            if (id->mark1 == 0 || !SingleIdentifier::IsOneOf(id->code, codes))
                continue;
            const std::string &code = id->code;
            const std::string data = ConcatSubFieldsToOne(*id);
            // Example: 17V "12345", then 1P "ABC", then S "99" build "D12345", then "D12345ABC",
            // then "D12345ABC99".
            if (SingleIdentifier::IsOneOf(code, {"17V", "MFR ", "SPL ", "CAG ", "USN ", "UST "}))
                text = "D" + data;
            else if (code == "12V" || code == "DUN ")
                text = "UN" + data;
            else if (code == "7L")
                text = "LD" + data;
            else if (SingleIdentifier::IsOneOf(code, {"3V", "18V", "EUC "}))
                text = data;
            else
                text += data;
            // USN or UST ends the pass right after its own data, so the identifiers after it add
            // nothing.
            if (code == "USN " || code == "UST ")
                return;
        }
    };
    if (kind == UII_COMPLETE) {
        first({"25S", "UID "}, true);
    } else if (kind == UII_IUID_EQUIVALENT) {
        first({"22S", "I", "8002", "8003", "8004"}, true);
    } else if (kind == UII_CURRENT_PART) {
        first({"PNR ", "30P", "240"}, false);
    } else if (format == ISO_FORMAT_DI && kind == UII_CONSTRUCT_1) {
        // The D prefix is added even when no marked 18S was found.
        first({"18S"}, true);
        text = "D" + text;
    } else if (format == ISO_FORMAT_DI && kind == UII_CONSTRUCT_2) {
        // Three passes fix the order enterprise, part, serial, whatever the order of the
        // identifiers in the list.
        pass({"17V", "12V", "3V", "18V", "7L"});
        pass({"1P", "1T"});
        pass({"S"});
    } else if (format == ISO_FORMAT_TEI && kind == UII_CONSTRUCT_1) {
        pass({"USN ", "UST ", "MFR ", "SPL ", "CAG ", "DUN ", "EUC ", "SER ", "UCN "});
    } else if (format == ISO_FORMAT_TEI && kind == UII_CONSTRUCT_2) {
        pass({"MFR ", "SPL ", "CAG ", "DUN ", "EUC "});
        pass({"PNO ", "LOT ", "LTN ", "BII "});
        pass({"SEQ "});
    }
    std::string clean;
    // Letters are uppercased, and only digits, letters, '-' and '/' are kept, so "d12 3-a/b.c"
    // becomes "D123-A/BC".
    for (unsigned char c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-' || c == '/')
            clean.push_back(static_cast<char>(c));
    }
    // The length is counted before the cut, so the length error reflects the whole cleaned text.
    uiiLength = static_cast<int>(clean.size());
    if (uiiLength > LONGEST_UII)
        isoParser->AddErrors(APPSTD_ERR_UII_LENGTH);
    // uii is zeroed first, so every byte after the copied text is zero.
    std::memset(uii, 0, sizeof uii);
    std::memcpy(uii, clean.data(), clean.size() < UII_CHARS ? clean.size() : UII_CHARS);
}

void AppMilStandard::GetUIIString(char *out)
{
    // out is left unchanged when there is no UII. Otherwise it must hold strlen(uii) + 1 bytes.
    if (uii[0] != 0)
        std::memcpy(out, uii, std::strlen(uii) + 1);
}

void AppMilStandard::GetUIILabel(char *out)
{
    // out is left unchanged when there is no label. Otherwise it receives the label with its
    // terminating zero.
    if (!label.empty())
        std::memcpy(out, label.c_str(), label.size() + 1);
}
