/*
 * Builds the report pieces that do not come from a decoded symbol's own grading: the MaxiCode and
 * postal entries (taken as ready-made from their decoders), the failing entry of a two-dimensional
 * search that decoded nothing, and the picture sections that copy an image file's bytes into a
 * binary element. CreateNoDecode2DSymbolData assembles a grading section, the Image section and
 * one contrast parameter from the shared report state and the current settings. The lighting text
 * helper feeds its grade record and is also shared with other builders. Phrase lookups fall back
 * to empty text when no phrase table is loaded.
 */
#include "engine/xmlreport/UndecodedAndPictureSections.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/Reflectance.h"
#include "engine/postal/PostalReport.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/Report2D.h"
#include "engine/report/VerificationReport.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

// Size of each local text buffer of the undecoded entry; lighting text is limited to 31 characters
// by it.
constexpr int kTextSize = 32;
constexpr const char *kPictureDebugFile = "jpegDebug.txt";
// 1073741823 bytes at most; their base64 form, about 1431655764 characters, still fits in an int.
constexpr long kLargestPicture = std::numeric_limits<int>::max() / 2;

const char *phrase(int index)
{
    // Empty text when no phrase table is loaded, so titles and notes are never null.
    return inputReportStrings != nullptr ? inputReportStrings[index] : "";
}

// A picture section holding the bytes of a picture file; null when the file
// is missing, unreadable or refused by the file layer (a link out of the
// working folder, a FIFO, a directory), which says why.
ElementReportSection *picture_section(const char *path, const char *title, int id, bool logFailure)
{
    std::FILE *file = open_engine_file(path, "rb");
    // A negative size or one above kLargestPicture returns null; the file is closed only when it
    // was actually opened.
    const long size = engine_file_size(file);
    // The element and the writer count bytes and base64 characters in int.
    if (size < 0 || size > kLargestPicture) {
        if (file != nullptr)
            std::fclose(file);
        return nullptr;
    }
    ElementReportSection *section = nullptr;
    // If an exception is thrown after the section was made, the section is still returned, without
    // a binary child.
    try {
        section = new ElementReportSection(title, report_section_type(id), report_section_id(id));
        auto *bytes = new unsigned char[static_cast<size_t>(size)];
        const size_t read = std::fread(bytes, 1, static_cast<size_t>(size), file);
        // Only the bytes actually read are counted, so a short read gives a shorter binary element
        // instead of uninitialized bytes.
        section->AddChildElement(new ElementBinaryData(bytes, static_cast<int>(read)));
    } catch (const std::exception &e) {
        // The failure is logged only for callers that ask for it, appending to the debug file.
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

void GetXmlLightingText(char *out, int size)
{
    const Settings *s = currentSystemSetup;
    // Specular mode wins over the selected lights and gives "90 (...)" with one of two phrases
    // chosen by whether the saturated image is used.
    if (s->SpecularMode() != 0) {
        std::snprintf(out, static_cast<size_t>(size), "90 (%s)", phrase(s->UseSaturatedImage() != 0 ? 210 : 211));
        return;
    }
    // The "%.3s" keeps at most three characters of the lighting name.
    std::snprintf(out, static_cast<size_t>(size), "%.3s", GetDPMLighting(selectedLights, ""));
    if (s->NewGrade() == 0 && std::strcmp(out, "45Q") == 0)
        out[2] = '\0';
}

ElementSymbolData *CreateMaxiSymbolData()
{
    // Null when no MaxiCode decoder exists.
    return maxiDecoder != nullptr ? maxiDecoder->XMLreport() : nullptr;
}

ElementSymbolData *CreatePostNetSymbolData()
{
    return PostNetXMLReport();
}

ElementReportSection *Image()
{
    // Title chosen by grading mode: the phrase table title outside ISO/AIM-DPM mode, otherwise a
    // fixed ISO title naming 29158 or 15415 according to NewGrade.
    const char *title = IsoAimdpm == 0                             ? phrase(58)
                        : currentSystemSetup->NewGrade() != 0 ? "ISO29158 Image"
                                                              : "ISO15415 Image";
    return picture_section(REPORT_PICTURE_FILE, title, SECTION_IMAGE, true);
}

ElementReportSection *ScanReflectanceProfile()
{
    return picture_section(SRP_PICTURE_FILE, phrase(268), SECTION_SCAN_REFLECTANCE_PROFILE, false);
}

ElementSymbolData *CreateNoDecode2DSymbolData()
{
    const Settings *s = currentSystemSetup;
    const bool newGrade = s->NewGrade() != 0;
    // The aborted text takes precedence; the Model 1 text appears only when QR is enabled and the
    // symbol was recognised as Model 1.
    const char *symbology = abort_verification != 0                          ? phrase(236)
                            : s->QrEnabled() != 0 && IsQRModel1() == 1 ? "QR Model 1 NOT Supported"
                                                                       : phrase(215);
    auto *entry = new ElementSymbolData(symbolID, symbology, "", "");

    // The grading section holds a failing standard grade record followed by a failing overall
    // grade, both with value 0.0 and grade F.
    auto *grading = new ElementReportSection(phrase(101), report_section_type(SECTION_GRADING_INFO),
                                             report_section_id(SECTION_GRADING_INFO));
    auto *grade = new ElementGradeInfo(newGrade ? "ISO29158 (AIM-DPM)" : "ISO15415", "false");
    grade->SetGrade("F");
    grade->SetValueGrade("0.0");
    char aperture[kTextSize];
    // Rounds the aperture to the nearest tenth as two digits, for example 76 gives (76 + 5) / 10 =
    // 8 and the text "08".
    std::snprintf(aperture, sizeof aperture, "%02d", (GetDecodedAperture() + 5) / 10);
    grade->SetAperture(aperture);
    char wavelength[kTextSize];
    // A wavelength of 0 is written as "W" followed by a phrase instead of a number.
    if (s->Wavelength() != 0)
        std::snprintf(wavelength, sizeof wavelength, "%d", s->Wavelength());
    else
        std::snprintf(wavelength, sizeof wavelength, "W %s", phrase(121));
    grade->SetWavelength(wavelength);
    char lighting[kTextSize];
    GetXmlLightingText(lighting, sizeof lighting);
    grade->SetLighting(lighting);
    // Large enough for "0.0/" plus three 31-character texts and two slashes, which is 99
    // characters.
    char formal[3 * kTextSize + 8];
    std::snprintf(formal, sizeof formal, "0.0/%s/%s/%s", aperture, wavelength, lighting);
    grade->SetFormalGrade(formal);
    if (s->MirrorMode() == 1)
        grade->AddNote(phrase(290));
    if (focusOverrideUsed != 0)
        grade->AddNote(phrase(304));
    grading->AddChildElement(grade);
    auto *overall = new ElementGradeInfo("Overall Grade", "true");
    overall->SetGrade("F");
    overall->SetValueGrade("0.0");
    overall->SetCheck("FAIL");
    grading->AddChildElement(overall);
    entry->AddChildElement(grading);

    // The Image section comes between the grading and quality sections and is absent when
    // "report.jpeg" is missing.
    entry->AddChildElement(Image());

    // The quality section's id, title and type follow the grading mode: section 22 under the
    // ISO/IEC 29158 grading, section 2 otherwise.
    const int qualityId = newGrade ? SECTION_ISO29158_QUALITY_PARAMETERS : SECTION_QUALITY_PARAMETERS;
    auto *quality = new ElementReportSection(phrase(newGrade ? 22 : 61), report_section_type(qualityId),
                                             report_section_id(qualityId));
    auto *table = new ElementParameterTable(0);
    static const char *const kColumns[] = {"Parameter", "Value", "Data"};
    table->AddChildElement(new ElementColumnHeaders(3, kColumns));
    // Must run before gtmax and gtmin are read, since the contrast is computed from the extremes
    // it measures.
    measure_undecoded_extremes();
    // The converted reflectances are divided by ten; for example converted values 823 and 104 give
    // 82 and 10, written as "72%" and "Rl/Rd (82/10)".
    const int rmax = ad_to_refl(static_cast<int>(gtmax)) / 10;
    const int rmin = ad_to_refl(static_cast<int>(gtmin)) / 10;
    auto *contrast = new ElementParameter;
    contrast->SetName("SC");
    char text[kTextSize];
    std::snprintf(text, sizeof text, "%d%%", rmax - rmin);
    contrast->SetValue(text);
    std::snprintf(text, sizeof text, "Rl/Rd (%d/%d)", rmax, rmin);
    contrast->SetData(text);
    table->AddChildElement(contrast);
    quality->AddChildElement(table);
    entry->AddChildElement(quality);
    return entry;
}
