#pragma once

// The symbol entries that the dispatch takes from other modules (MaxiCode,
// postal), the entry of a two-dimensional search that decoded nothing, and
// the two picture sections that every symbol entry with a picture appends.

namespace BWXmlReport {
class ElementReportSection;
class ElementSymbolData;
}  // namespace BWXmlReport

// The picture files, present only when something outside the engine put them
// in the working directory.
constexpr const char *REPORT_PICTURE_FILE = "report.jpeg";
constexpr const char *SRP_PICTURE_FILE = "SRP.PNG";

BWXmlReport::ElementSymbolData *CreateMaxiSymbolData();
BWXmlReport::ElementSymbolData *CreatePostNetSymbolData();
BWXmlReport::ElementSymbolData *CreateNoDecode2DSymbolData();
// Section "21" with the bytes of "report.jpeg", or null without the file.
BWXmlReport::ElementReportSection *Image();
// Section "23" with the bytes of "SRP.PNG", or null without the file.
BWXmlReport::ElementReportSection *ScanReflectanceProfile();

// Lighting text of a two-dimensional grade (at most 31 characters): the
// specular mode text, or the lighting name of the selected lights cut to 3
// characters ("45" for "45Q" without the ISO/IEC 29158 grading).
void GetXmlLightingText(char *out, int size);
