/*
 * Builds a fresh application-standard checker around the shipped identifier table and turns one
 * checked message into plain strings and counts that tests can compare directly. The constructor
 * copies resources/aitable.dat from the directory named by QM_SOURCE_DIR into the working
 * directory under its bare name, zeroes the settings and creates the checker. check() applies the
 * message's mode and add-on settings, reinitialises the checker and runs it over the primary and
 * secondary data. It then reads the results back in a fixed order: counts, header, field rows,
 * warnings, errors, and finally the batch/lot text. Gs1Message carries the inputs with their
 * defaults; Gs1Outcome carries the results.
 */
#pragma once

// One message checked through the application-standard checker with the
// shipped identifier table, and what the report writers read back.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/support/TempDir.h"

struct Gs1Outcome {
    std::vector<std::string> rows;  // "title|data|PASS"
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::string headerRow;  // "title|text|PASS", empty without a header
    std::string header;
    // Copied from IsAppStdNotChecked() and AppStdFailed(); the tests expect each to be 0 or 1.
    int notChecked = 0;
    int failed = 0;
    std::string batchLot;
};

struct Gs1Message {
    int code = 0;
    std::string data{};
    std::string flags{};  // one byte per data byte; empty for none
    // Passed to SetCheckUCC as an int8_t. With the default 2, the tests expect a message without a
    // header to fail; with 3 it is reported as not checked.
    int checkUCC = 2;
    int upcSupp = 0;
    // A second symbol, checked after the primary as in the composite test; left at 0 and empty, it
    // is passed through with length 0.
    int code2 = 0;
    std::string data2{};
    std::string flags2{};
};

// A byte string with flag 1 at each listed position.
inline std::string flags_at(size_t length, std::initializer_list<size_t> positions, char value = 1)
{
    // Positions must be below length, and every unlisted byte stays 0. Example: flags_at(5, {0,
    // 3}) gives the bytes 1,0,0,1,0. The QR cases pass value 2 instead of 1.
    std::string flags(length, '\0');
    for (size_t p : positions)
        flags[p] = value;
    return flags;
}

class Gs1Checker {
public:
    Gs1Checker()
    {
        // The checker and the tests refer to aitable.dat by this relative name, so the shipped
        // copy is written first. QM_SOURCE_DIR must be set, because getenv's result goes straight
        // into std::string.
        qmtest::writeFile("aitable.dat",
                          qmtest::readFile(std::string(std::getenv("QM_SOURCE_DIR")) + "/resources/aitable.dat"));
        // Settings start all zero; check() later sets only the mode and the add-on flag.
        std::memset(setup.bytes, 0, sizeof setup.bytes);
        checker = new ApplicationStdMain();
    }
    ~Gs1Checker() { delete checker; }
    // The class owns checker through a raw pointer that the destructor deletes, so a copy would
    // delete it twice.
    Gs1Checker(const Gs1Checker &) = delete;
    Gs1Checker &operator=(const Gs1Checker &) = delete;

    Gs1Outcome check(const Gs1Message &m)
    {
        setup.SetCheckUCC(static_cast<int8_t>(m.checkUCC));
        setup.SetUpcSupp(static_cast<int8_t>(m.upcSupp));
        // Called before every run; the composite test reuses one checker for two messages.
        checker->InitApplicationStdMain();
        const auto bytes = [](const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); };
        // The lengths come from std::string sizes, so a NUL inside the data counts as a character.
        // An empty flag string becomes a null pointer rather than a zero-length buffer.
        checker->RunApplicationStandard(&setup, m.code, m.code2, static_cast<int>(m.data.size()),
                                        static_cast<int>(m.data2.size()), bytes(m.data), bytes(m.data2),
                                        m.flags.empty() ? nullptr : bytes(m.flags),
                                        m.flags2.empty() ? nullptr : bytes(m.flags2), inputReportStrings, 0, 0, 0);
        Gs1Outcome o;
        o.notChecked = checker->IsAppStdNotChecked();
        o.failed = checker->AppStdFailed();
        o.header = checker->GetAppStdHeader();
        char a[600], b[600], c[600];
        // Indices 0, 1 and 2 fill the title, text and status of the header row. An empty title
        // means no header, and headerRow then stays empty.
        checker->CreateHeaderString(0, a);
        checker->CreateHeaderString(1, b);
        checker->CreateHeaderString(2, c);
        if (a[0] != 0)
            o.headerRow = std::string(a) + "|" + b + "|" + c;
        // Rows are addressed by a group index i and an entry index j, and each getter may rewrite
        // both. A value of -1 in either ends the walk. guard is shared by both loops, so it caps
        // the total number of calls at 1000.
        int i = 0;
        for (int guard = 0; guard < 1000 && i != -1; ++guard) {
            int j = 0;
            for (; guard < 1000; ++guard) {
                checker->GetFieldTitleString(&i, &j, a, sizeof a);
                checker->GetFieldDataString(&i, &j, b, sizeof b);
                checker->GetFieldPassFailString(&i, &j, c, sizeof c);
                if (i == -1 || j == -1)
                    break;
                o.rows.push_back(std::string(a) + "|" + b + "|" + c);
                // Moves to the next entry in the same group; the getters report the end of a group
                // through j.
                ++j;
            }
            // Once a group runs out, i advances to the next group, unless i == -1 already
            // signalled the end of all rows.
            if (i != -1)
                ++i;
        }
        // Each getter sets k to -1 when no string is left at that index; the loop stops at 1000
        // strings.
        for (int k = 0; k != -1 && k < 1000; ++k) {
            checker->GetWarningString(&k, a);
            if (k == -1)
                break;
            o.warnings.push_back(a);
        }
        for (int k = 0; k != -1 && k < 1000; ++k) {
            checker->GetErrorString(&k, a);
            if (k == -1)
                break;
            o.errors.push_back(a);
        }
        // Zero-filled, so an empty result reads back as "". The buffer size is passed to bound the
        // copy.
        char lot[50] = {};
        checker->GetBatchLotData(lot, sizeof lot);
        o.batchLot = lot;
        return o;
    }

    Settings setup;
    ApplicationStdMain *checker = nullptr;
    // Kept alive for as long as the checker; check() does not refer to it directly.
    PhraseTable phrases;
};
