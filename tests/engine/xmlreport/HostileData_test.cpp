// Decoded data is outside input: whatever bytes it holds, report.xml stays
// well-formed UTF-8 and every text reads back as the engine text it was.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "tests/support/TempDir.h"

using namespace BWXmlReport;

namespace {

// Every byte 0x01-0xFF (a C string cannot hold 0x00).
std::string every_byte()
{
    std::string text;
    for (int b = 1; b < 256; ++b)
        text += static_cast<char>(b);
    return text;
}

// The UTF-8 text a reader gets back for a Latin-1 engine text: control bytes
// other than tab, line feed and carriage return as "<xHH>".
std::string read_back(const std::string &latin1)
{
    std::string out;
    for (const char ch : latin1) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<x%02X>", b);
            out += hex;
        } else if (b < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}

std::string run(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

}  // namespace

TEST(HostileData, ReportXmlStaysWellFormedAndReadsBack)
{
    qmtest::TempDir dir;
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    op_settings1.SetUnicodeData(1);
    userName[0] = '\0';

    const std::string bytes = every_byte();
    const std::string markup = "<a href=\"x\">&amp;'</a>]]>";
    const std::string longLine(3000, 'L');
    std::string message;
    for (int i = 0; i < 7000; ++i)
        message += static_cast<char>(i % 255 + 1);

    UserInformation info;
    std::memset(&info, 0, sizeof info);
    std::strncpy(info.userName, bytes.c_str(), USER_INFO_TEXT_SIZE - 1);
    std::strncpy(info.companyName, markup.c_str(), USER_INFO_TEXT_SIZE - 1);
    InitializeXmlReport(info, markup.c_str(), bytes.c_str(), "1.0", "SN", "");

    // The raw data blocks take every byte including 0x00.
    std::string raw(1, '\0');
    raw += bytes;
    auto *entry = new ElementSymbolData(symbolID, bytes.c_str(), reinterpret_cast<const unsigned char *>(raw.data()),
                                        static_cast<int>(raw.size()), message.c_str(), 0);
    auto *section = new ElementReportSection(markup.c_str(), bytes.c_str(), "6");
    section->AddNote(longLine.c_str());
    auto *table = new ElementParameterTable(0);
    auto *parameter = new ElementParameter;
    parameter->SetName(markup.c_str());
    parameter->SetData(message.c_str());
    parameter->SetValue(bytes.c_str());
    table->AddChildElement(parameter);
    section->AddChildElement(table);
    entry->AddChildElement(section);
    xmlReportBase->AddChildElement(entry);
    FinalizeXmlReport();

    const std::string path = dir.file("report.xml");
    ASSERT_EQ(std::system(("xmllint --noout " + path).c_str()), 0) << qmtest::readFile(path);
    // xmllint ends what it prints with a line feed.
    auto xpath = [&](const std::string &expression) {
        std::string out = run("xmllint --xpath '" + expression + "' " + path + " 2>/dev/null");
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    };
    EXPECT_EQ(xpath("string(//UserName)"), read_back(bytes.substr(0, USER_INFO_TEXT_SIZE - 1)));
    EXPECT_EQ(xpath("string(//CompanyName)"), markup);
    EXPECT_EQ(xpath("string(//ReportDate)"), markup);
    EXPECT_EQ(xpath("string(//ReportTime)"), read_back(bytes));
    EXPECT_EQ(xpath("string(//SymbologyType)"), read_back(bytes));
    EXPECT_EQ(xpath("string(//ReportSection/@sectionTitle)"), markup);
    EXPECT_EQ(xpath("string(//ReportSection/@sectionType)"), read_back(bytes));
    EXPECT_EQ(xpath("string(//Note)"), longLine);
    EXPECT_EQ(xpath("string(//Parameter/Name)"), markup);
    EXPECT_EQ(xpath("string(//Parameter/Data)"), read_back(message));
    // The 7,000-character message as the Unicode block: base64 of its bytes
    // and the terminating zero, 9,336 characters in lines of 64.
    std::string unicode = xpath("string(//UnicodeFrm)");
    std::string compact;
    for (const char c : unicode)
        if (c != ' ' && c != '\n')
            compact += c;
    EXPECT_EQ(compact.size(), 9336u);
}
