#pragma once

// Plain-text readers of a written "report.xml": the texts between two
// markers, the texts of a tag, and one section by its id.

#include <string>
#include <vector>

namespace qmtest {

// Every text between open and close inside text, in order.
inline std::vector<std::string> between(const std::string &text, const std::string &open, const std::string &close)
{
    std::vector<std::string> out;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const size_t end = text.find(close, at);
        if (end == std::string::npos)
            break;
        out.push_back(text.substr(at, end - at));
    }
    return out;
}

// The texts of every <tag> element inside text, in order.
inline std::vector<std::string> texts(const std::string &text, const std::string &tag)
{
    return between(text, "<" + tag + ">", "</" + tag + ">");
}

// The section of the given id, up to its end tag.
inline std::string section(const std::string &xml, int id)
{
    const size_t start = xml.find("sectionID=\"" + std::to_string(id) + "\">");
    if (start == std::string::npos)
        return "";
    const size_t end = xml.find("</ReportSection>", start);
    return xml.substr(start, end - start);
}

}  // namespace qmtest
