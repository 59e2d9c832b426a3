#pragma once

// Configuration files of another version, each near half a megabyte of
// elements this program does not read: one element with 30,000 attributes,
// or 4,000 elements of 8 attributes each. Around them stand settings of
// every section, away from their defaults.

#include <cstdio>
#include <string>

namespace unread {

const int kManyAttributes = 30000;
const int kManyElements = 4000;
const int kAttributesEach = 8;

// The settings, with the unread elements at the end of the General section.
inline std::string configuration(const std::string &unreadElements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Configuration Version=\"9.1.0.1\">\n"
           "    <General SectionID=\"1\">\n"
           "        <BatteryLoopInt>2000</BatteryLoopInt>\n"
           "        <SelectedArea>10,900,20,1200</SelectedArea>\n"
           "        <PassGradeOpt>2</PassGradeOpt>\n"
           + unreadElements
           + "    </General>\n"
             "    <Quilmark SectionID=\"2\">\n"
             "        <V0>7</V0>\n"
             "        <MilFactor>910</MilFactor>\n"
             "    </Quilmark>\n"
             "    <Camera SectionID=\"3\">\n"
             "        <ShutterSpeed>12.5</ShutterSpeed>\n"
             "        <FrameRate>33</FrameRate>\n"
             "    </Camera>\n"
             "    <Wireless SectionID=\"4\">\n"
             "        <WifiEssid>Line 7 scanner</WifiEssid>\n"
             "    </Wireless>\n"
             "</Configuration>\n";
}

// Attribute i of an element: a name and a value of their own.
inline std::string attribute(int i)
{
    char text[32];
    std::snprintf(text, sizeof text, " a%05d=\"%04d\"", i, i % 10000);
    return text;
}

inline std::string element(const char *name, int attributes)
{
    std::string text = std::string("        <") + name;
    for (int i = 0; i < attributes; ++i)
        text += attribute(i);
    return text + "/>\n";
}

inline std::string oneElementOfManyAttributes()
{
    return configuration(element("Extra", kManyAttributes));
}

inline std::string manyElementsOfFewAttributes()
{
    std::string elements;
    for (int i = 0; i < kManyElements; ++i)
        elements += element("Extra", kAttributesEach);
    return configuration(elements);
}

}  // namespace unread
