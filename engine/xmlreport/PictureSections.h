#pragma once

// The two picture sections that every symbol entry with a picture appends.

namespace BWXmlReport {
class ElementReportSection;
}  // namespace BWXmlReport

// The picture files, present only when something outside the engine put them
// in the working directory.
constexpr const char *REPORT_PICTURE_FILE = "report.jpeg";
constexpr const char *SRP_PICTURE_FILE = "SRP.PNG";

// Section "21" with the bytes of "report.jpeg", or null without the file.
BWXmlReport::ElementReportSection *Image();
// Section "23" with the bytes of "SRP.PNG", or null without the file.
BWXmlReport::ElementReportSection *ScanReflectanceProfile();
