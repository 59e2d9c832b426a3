#pragma once

// Serial records as the tests compare them: the record of one verification
// alone in "serial.txt" of the working directory, its date and time replaced
// by their formats, and the records that follow a heading line.

#include <cstdio>
#include <string>
#include <vector>

#include "QuilmarkCore/Quilmark.h"
#include "engine/report/SerialResultOutput.h"
#include "tests/support/TempDir.h"

namespace qmtest {

// The record with "DD-Mon-YYYY" and "HH:MM:SS" for the clock's date and time.
inline std::string with_time_formats(const std::string &record)
{
    std::string out = record;
    const size_t date = out.find("Date: ");
    if (date != std::string::npos && out.size() >= date + 17)
        out.replace(date + 6, 11, "DD-Mon-YYYY");
    const size_t time = out.find("Time: ");
    if (time != std::string::npos && out.size() >= time + 14)
        out.replace(time + 6, 8, "HH:MM:SS");
    return out;
}

// The record of the verification in record, alone in the file: the port
// appends once a comma has been sent in the process.
inline std::string sent_record(Quilmark *record)
{
    std::remove("serial.txt");
    send_results(record);
    return with_time_formats(readFile("serial.txt"));
}

// The lines after the first occurrence of head (every line for an empty
// head), each without its CR LF; none when head is missing.
inline std::vector<std::string> lines_after(const std::string &text, const std::string &head)
{
    std::vector<std::string> lines;
    const size_t at = text.find(head);
    if (at == std::string::npos)
        return lines;
    for (size_t from = at + head.size(); from < text.size();) {
        const size_t end = text.find("\r\n", from);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

}  // namespace qmtest
