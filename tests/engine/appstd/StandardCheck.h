#pragma once

// One message checked under the ISO/IEC 15434, MIL-STD-130 or HIBC
// standard with the shipped identifier table; every setting the checker
// reads is set here, and the active setup record is restored afterwards.

#include <string>

#include "QuilmarkCore/Settings.h"
#include "tests/engine/appstd/Gs1Check.h"

struct StandardChoice {
    int iso = 0;
    int mil = 0;
    int hibc = 0;
    int checkUCC = 0;
};

constexpr StandardChoice ISO_CHECK{1, 0, 0, 0};
constexpr StandardChoice MIL_CHECK{0, 1, 0, 0};
constexpr StandardChoice HIBC_CHECK{0, 0, 1, 0};

inline Gs1Outcome check_standard(Gs1Checker &c, StandardChoice choice, int code, const std::string &data,
                                 const std::string &flags = std::string())
{
    Settings *saved = currentSystemSetup;
    currentSystemSetup = &c.setup;
    c.setup.SetEnableISO15434(static_cast<int8_t>(choice.iso));
    c.setup.SetPrintMil(static_cast<int8_t>(choice.mil));
    c.setup.SetCheckHIBC(static_cast<int8_t>(choice.hibc));
    c.setup.SetGrMil130m(4);
    Gs1Message m;
    m.code = code;
    m.data = data;
    m.flags = flags;
    m.checkUCC = choice.checkUCC;
    const Gs1Outcome o = c.check(m);
    currentSystemSetup = saved;
    return o;
}

// The checker's unique item identifier label and text; "-" where it left
// the buffer alone.
inline std::string uii_label(Gs1Checker &c)
{
    char out[200] = "-";
    c.checker->GetUIILabel(out);
    return out;
}

inline std::string uii_text(Gs1Checker &c)
{
    char out[200] = "-";
    c.checker->GetUIIString(out);
    return out;
}
