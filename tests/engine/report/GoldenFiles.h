#pragma once

// The hand-written report files under tests/engine/report/fixtures, and the
// whole lines of one report section of a written XML entry.

#include <cstdlib>
#include <string>

#include "tests/support/TempDir.h"

namespace qmtest {

// A fixture file of the report tests: fixtures/<folder>/<name>.
inline std::string goldenFile(const std::string &folder, const std::string &name)
{
    const char *source = std::getenv("QM_SOURCE_DIR");
    return readFile(std::string(source != nullptr ? source : ".") + "/tests/engine/report/fixtures/" + folder + "/" +
                    name);
}

// One report section of an XML entry written at depth 0, its lines whole.
inline std::string wholeSection(const std::string &xml, int id)
{
    const size_t at = xml.find("sectionID=\"" + std::to_string(id) + "\">");
    if (at == std::string::npos)
        return "";
    const size_t start = xml.rfind('\n', at) + 1;
    const std::string end = "</ReportSection>\n";
    const size_t stop = xml.find(end, at);
    return stop == std::string::npos ? xml.substr(start) : xml.substr(start, stop + end.size() - start);
}

}  // namespace qmtest
