#pragma once

// The report phrase table filled and installed as inputReportStrings for the
// life of the object, as the facade's constructor does.

#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/xmlreport/ReportStrings.h"

class PhraseTable {
public:
    PhraseTable() : buffers(kReportStringCount, std::vector<char>(kReportStringSize, 0))
    {
        for (auto &b : buffers)
            table.push_back(b.data());
        SetReportStrings(table.data());
        inputReportStrings = table.data();
    }
    ~PhraseTable() { inputReportStrings = nullptr; }
    PhraseTable(const PhraseTable &) = delete;
    PhraseTable &operator=(const PhraseTable &) = delete;

    const char *operator[](int index) const { return table[static_cast<size_t>(index)]; }

private:
    std::vector<std::vector<char>> buffers;
    std::vector<char *> table;
};
