/*
 * Builds the XML entries for MaxiCode, PostNet and 2D symbols that were not decoded. The first two
 * only hand over to the MaxiCode decoder and the PostNet report. The no-decode entry always
 * carries an F/0.0 grade with its aperture, wavelength, lighting and formal grade, an overall FAIL
 * and the image. Its quality table has one symbol-contrast row from the measured reflectance
 * extremes. Settings come from currentSystemSetup and phrases from inputReportStrings.
 */
#include "engine/xmlreport/MaxiPostalUndecodedEntries.h"

#include <cstdio>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/linear/Reflectance.h"
#include "engine/postal/PostalReport.h"
#include "engine/qr/MaxiReport.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/VerificationReport.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

constexpr int kTextSize = 32;

const char *phrase(int index)
{
    // Without loaded report strings every phrase is empty.
    return inputReportStrings != nullptr ? inputReportStrings[index] : "";
}

}  // namespace

ElementSymbolData *CreateMaxiSymbolData()
{
    return maxiDecoder != nullptr ? maxiDecoder->XMLreport() : nullptr;
}

ElementSymbolData *CreatePostNetSymbolData()
{
    return PostNetXMLReport();
}

ElementSymbolData *CreateNoDecode2DSymbolData()
{
    const Settings *s = currentSystemSetup;
    const bool newGrade = s->NewGrade() != 0;
    // An aborted verification is named first, then an unsupported QR Model 1 when QR is enabled,
    // and otherwise phrase 215.
    const char *symbology = verification_aborted()                    ? phrase(236)
                            : s->QrEnabled() != 0 && IsQRModel1() == 1 ? "QR Model 1 NOT Supported"
                                                                       : phrase(215);
    auto *entry = new ElementSymbolData(symbolID, symbology, "", "");

    auto *grading = new ElementReportSection(phrase(101), report_section_type(SECTION_GRADING_INFO),
                                             report_section_id(SECTION_GRADING_INFO));
    auto *grade = new ElementGradeInfo(newGrade ? "ISO29158 (AIM-DPM)" : "ISO15415", "false");
    grade->SetGrade("F");
    grade->SetValueGrade("0.0");
    char aperture[kTextSize];
    // The frame aperture is in tenths and is rounded: 65 gives "07".
    std::snprintf(aperture, sizeof aperture, "%02d", (frame_read_aperture() + 5) / 10);
    grade->SetAperture(aperture);
    char wavelength[kTextSize];
    if (s->Wavelength() != 0)
        std::snprintf(wavelength, sizeof wavelength, "%d", s->Wavelength());
    else
        std::snprintf(wavelength, sizeof wavelength, "W %s", phrase(121));
    grade->SetWavelength(wavelength);
    char lighting[kTextSize];
    GetXmlLightingText(lighting, sizeof lighting);
    grade->SetLighting(lighting);
    // The buffer has room for the three fields, the value grade and the separators.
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

    entry->AddChildElement(Image());

    const int qualityId = newGrade ? SECTION_ISO29158_QUALITY_PARAMETERS : SECTION_QUALITY_PARAMETERS;
    auto *quality = new ElementReportSection(phrase(newGrade ? 22 : 61), report_section_type(qualityId),
                                             report_section_id(qualityId));
    auto *table = new ElementParameterTable(0);
    static const char *const kColumns[] = {"Parameter", "Value", "Data"};
    table->AddChildElement(new ElementColumnHeaders(3, kColumns));
    // The extremes must be measured first because gtmax and gtmin are read right after.
    measure_undecoded_extremes();
    // Reflectances are scaled down by ten, so the values 820 and 90 give 82 and 9. The row then
    // reads "73%" with the data "Rl/Rd (82/9)".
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
