#pragma once

// Reaches the parser core's protected state, so that its steps can be
// tested one at a time on a prepared message.

#include <string>

#include "engine/appstd/DataParserBase.h"

class DataParserTestAccess {
public:
    // A message with flags (one per byte; empty for none) and the FNC1 byte.
    static void Prepare(DataParserBase &p, const std::string &data, const std::string &flags = std::string(),
                        unsigned char fnc1 = 0)
    {
        p.SetMessage(reinterpret_cast<const unsigned char *>(data.data()), static_cast<int>(data.size()),
                     flags.empty() ? nullptr : reinterpret_cast<const unsigned char *>(flags.data()));
        p.fnc1Char = fnc1;
        p.state = PARSE_NEW_ID;
    }
    static void UseTable(DataParserBase &p, const IdentifierTable &table, char **phrases)
    {
        p.table = table;
        p.phrases = phrases;
    }
    static void NewIdentifier(DataParserBase &p, const std::string &code, const std::string &description)
    {
        p.NewCurrentIdentifier(code, description);
    }
    static void AddField(DataParserBase &p, const std::string &title, uint64_t mask)
    {
        p.AddField(title, "d", mask);
    }
    static void Close(DataParserBase &p) { p.AddCurrentIdToList(); }
    static void SetMasks(DataParserBase &p, uint64_t errors, uint64_t warnings, int checkDigit, char checkChar)
    {
        p.errorMask = errors;
        p.warningMask = warnings;
        p.checkDigit = checkDigit;
        p.expectedCheckChar = checkChar;
    }
    static void SetHeader(DataParserBase &p, const std::string &title, const std::string &text)
    {
        p.headerTitle = title;
        p.headerText = text;
        p.hasHeader = true;
    }
    static int &State(DataParserBase &p) { return p.state; }
    static void SetWantedKind(DataParserBase &p, int kind) { p.wantedKind = kind; }
};
