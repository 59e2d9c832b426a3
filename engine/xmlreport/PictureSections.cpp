#include "engine/xmlreport/PictureSections.h"

#include <cstdio>
#include <exception>
#include <limits>

#include "QuilmarkCore/Settings.h"
#include "engine/device/EngineFiles.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

constexpr const char *kPictureDebugFile = "jpegDebug.txt";
constexpr long kLargestPicture = std::numeric_limits<int>::max() / 2;

// A picture section holding the bytes of a picture file; null when the file
// is missing, unreadable or refused by the file layer (a link out of the
// working folder, a FIFO, a directory), which says why.
ElementReportSection *picture_section(const char *path, const char *title, int id, bool logFailure)
{
    std::FILE *file = open_engine_file(path, "rb");
    const long size = engine_file_size(file);
    // The element and the writer count bytes and base64 characters in int.
    if (size < 0 || size > kLargestPicture) {
        if (file != nullptr)
            std::fclose(file);
        return nullptr;
    }
    ElementReportSection *section = nullptr;
    try {
        section = new ElementReportSection(title, report_section_type(id), report_section_id(id));
        auto *bytes = new unsigned char[static_cast<size_t>(size)];
        const size_t read = std::fread(bytes, 1, static_cast<size_t>(size), file);
        section->AddChildElement(new ElementBinaryData(bytes, static_cast<int>(read)));
    } catch (const std::exception &e) {
        std::FILE *log = logFailure ? open_engine_file(kPictureDebugFile, "a") : nullptr;
        if (log != nullptr) {
            std::fprintf(log, "Exception thrown while reading from %s:\n%s\n", path, e.what());
            close_engine_file(log, kPictureDebugFile);
        }
    }
    std::fclose(file);
    return section;
}

}  // namespace

ElementReportSection *Image()
{
    const char *title = IsoAimdpm == 0                             ? report_phrase(58)
                        : currentSystemSetup->NewGrade() != 0 ? "ISO29158 Image"
                                                              : "ISO15415 Image";
    return picture_section(REPORT_PICTURE_FILE, title, SECTION_IMAGE, true);
}

ElementReportSection *ScanReflectanceProfile()
{
    return picture_section(SRP_PICTURE_FILE, report_phrase(268), SECTION_SCAN_REFLECTANCE_PROFILE, false);
}
