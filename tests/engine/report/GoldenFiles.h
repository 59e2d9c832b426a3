#pragma once

// The hand-written report files under tests/engine/report/fixtures, the
// frames their symbols are read from, the printed text and the XML entry of the reported symbol as files, and the
// whole lines of one report section of a written XML entry.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/report/OutputSink.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/XmlWriter.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace qmtest {

// A fixture file of the report tests: fixtures/<folder>/<name>.
inline std::string goldenFile(const std::string &folder, const std::string &name)
{
    const char *source = std::getenv("QM_SOURCE_DIR");
    return readFile(std::string(source != nullptr ? source : ".") + "/tests/engine/report/fixtures/" + folder + "/" +
                    name);
}

// The frame of a golden report's symbol: drawn with its quiet zones, dark 30
// on light 210.
inline Frame goldenFrame(SymbolSpec spec, double pixelsPerModule)
{
    spec.quietZones = true;
    FrameSpec frame;
    frame.pixelsPerModule = pixelsPerModule;
    frame.dark = 30;
    frame.light = 210;
    return renderFrame(encodeSymbol(spec), frame);
}

// What print() sends to the printer, kept in the folder's file name.
template <class Print>
std::string printedText(const TempDir &dir, const std::string &name, Print print)
{
    // A ready receipt printer: a stopping status or the legacy display's flag
    // left by an earlier test would silence the report's lines.
    error_status = 144;
    laser_display_flag = 0;
    printerOutFile = std::fopen(dir.file(name).c_str(), "wb");
    if (printerOutFile == nullptr) {
        ADD_FAILURE() << "cannot write " << dir.file(name);
        return "";
    }
    print();
    std::fclose(printerOutFile);
    printerOutFile = nullptr;
    return readFile(dir.file(name));
}

// The symbol entry that create() builds in XML mode, written alone at depth
// 0 into the folder's entry.xml.
template <class Create>
std::string writtenEntry(const TempDir &dir, Create create)
{
    xmlReport = 1;
    BWXmlReport::ElementSymbolData *entry = create();
    xmlReport = 0;
    {
        BWXmlReport::XmlWriter writer(dir.file("entry.xml").c_str());
        entry->AddElementToReport(&writer);
        delete entry;
    }
    return readFile(dir.file("entry.xml"));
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
