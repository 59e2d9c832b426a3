/*
 * Verifies one rendered symbol through the verification server as a user would run qmverify, and
 * collects what the data checks wrote. verify encodes the symbol with quiet zones, renders it at
 * the given pixels per module, and runs it in a fresh TempDir. It then reads the printed report,
 * report.xml and serial.txt from that directory's work folder and runs xmllint on the XML. The
 * other helpers look for expected lines in the print and pull the first data check out of the XML.
 */
#pragma once

// One symbol verified through qmverify as a user runs it, with what the data
// checks wrote: the printed report, report.xml and xmllint's verdict on it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ToolRun.h"

struct DataCheckRun {
    qmtest::Line line;
    std::string print;
    std::string xml;
    std::string serial;
    // Holds the raw std::system result, which is 0 when xmllint accepts report.xml; it stays -1
    // until verify sets it.
    int xmllint = -1;
};

inline DataCheckRun verify(int symbology, const std::string &data, int inputMode, double pixels, const std::string &options)
{
    qmtest::SymbolSpec s;
    s.symbology = symbology;
    s.data = data;
    s.inputMode = inputMode;
    s.quietZones = true;
    qmtest::FrameSpec f;
    f.pixelsPerModule = pixels;
    const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(s), f);
    qmtest::TempDir dir;
    DataCheckRun r;
    r.line = qmtest::verify_frame(frame, options, dir);
    // These files are read only after verify_frame has had qmverify write the work folder.
    r.print = qmtest::readFile(dir.file("work/print.txt"));
    r.xml = qmtest::readFile(dir.file("work/report.xml"));
    r.serial = qmtest::readFile(dir.file("work/serial.txt"));
    r.xmllint = std::system(("xmllint --noout " + dir.file("work/report.xml") + " 2>/dev/null").c_str());
    return r;
}

inline void expect_lines(const std::string &print, std::initializer_list<const char *> lines)
{
    // Each line must appear somewhere in the print; on failure the whole print is shown.
    for (const char *line : lines)
        EXPECT_NE(print.find(line), std::string::npos) << line << "\n" << print;
}

inline std::string data_check(const std::string &xml)
{
    // Returns the text of the first Check element in section 9 of the XML, or an empty string when
    // that section has none.
    const std::string section = qmtest::section(xml, 9);
    const std::vector<std::string> checks = qmtest::texts(section, "Check");
    return checks.empty() ? "" : checks.front();
}
