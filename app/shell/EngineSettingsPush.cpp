// The translation between the configuration and the engine's settings
// objects: the push before every verification and the copy back after a
// camera calibration.

#include "app/shell/QuilmarkVerifier.h"

#include "app/shell/Configuration.h"
#include "QuilmarkCore/QuilmarkCore.h"

namespace {

// 1 when the bit is set, else 0.
int8_t bit(qint32 mask, qint32 value)
{
    return (mask & value) != 0 ? 1 : 0;
}

// The report section of a standard is on while bit 0 of its mask is clear.
bool sectionOn(qint32 mask)
{
    return (mask & 1) == 0;
}

}  // namespace

// Pushes the configuration into the engine's system settings and both contexts, context 1 taking
// the linear symbology options and context 2 the matrix ones. The standard and report options
// follow at the end.
void QuilmarkVerifier::initSettings()
{
    const Configuration &c = Configuration::getInstance();
    QuilmarkSystemSettings &s = *core->settingsHolder->systemSettings;
    QuilmarkContextSettings &c1 = *core->settingsHolder->contextSettings1;
    QuilmarkContextSettings &c2 = *core->settingsHolder->contextSettings2;

    s.SetSystemElementNoiseThresh(c.ElementNoiseThresh);
    s.SetSystemWhiteRef(c.WhiteRef);
    s.SetSystemBlackRef(c.BlackRef);
    s.SetSystemMilFactor(c.MilFactor);
    s.SetSystemV0(c.V0);
    s.SetSystemV1(c.V1);
    s.SetSystemCamera(c.Camera);
    s.SetSystemPixelMil(c.PixelMil);
    // The value is scaled by 1000 and truncated to an integer, so 0.0125 gives 12.
    s.SetSystemPotSettings2(static_cast<int32_t>(c.DPMCalibratedShutterSpeed * 1000.0));
    s.SetSystemPotSettings3(c.DPMCalibratedLightMean);
    // Only the low byte of the printer type reaches the engine.
    s.SetSystemPrinterType(static_cast<int8_t>(c.PrinterType & 0xFF));

    c1.SetContextPdfEnter(c.PdfEnter);
    c1.SetContextUpdfEnter(c.UPdfEnter);
    // Enabled RSS is passed as 2, not 1.
    c1.SetContextRssEnabled(c.RSSEnabled != 0 ? 2 : 0);
    const int upc = c.UpcSupplementalOpt;
    // Options 1 and 2 pass through, option 3 becomes engine value 5, and anything else becomes 0.
    c1.SetContextUpcSupp(static_cast<int8_t>(upc == 1 ? 1 : upc == 2 ? 2 : upc == 3 ? 5 : 0));
    c1.SetContextEnablePharma(c.PharmaEnabled);
    // The MSI mode is sent only when MSI is enabled; otherwise 0 is sent.
    c1.SetContextMsiEnable(c.MsiEnabled ? c.MsiMode : 0);
    c1.SetContextI25Alg(c.I25Itf14Opt == 1 ? 1 : 0);
    c1.SetContextUseModCenters(c.AdvancedCalibrationEnabled ? 1 : 0);
    // Modes 1 and 2 select a negative mode; mode 3 instead inverts the image and leaves the
    // negative mode at 0.
    const int mode = c.ImageMode1dOpt;
    c1.SetContextNegativeMode(static_cast<int8_t>(mode == 1 ? 1 : mode == 2 ? 2 : 0));
    c1.SetContextInvertImage(mode == 3 ? 1 : 0);
    c1.SetContextLinearAutoDetect(c.LinearAutoDetect);
    c1.SetContextImageAperture(c.ImageAperature);
    c1.SetContextUseFastBlur(1);
    c1.SetContextNumScans(c.NumSteps);

    c2.SetContextUnicodeData(0);
    c2.SetContextDmxEnabled(c.DmxEnabled);
    c2.SetContextQrEnabled(c.QrEnabled);
    c2.SetContextAztecEnabled(c.AztecEnabled);
    c2.SetContextMaxiEnabled(c.MaxiEnabled);
    c2.SetContextWavelength(c.Wavelength);
    c2.SetContextImageAperture(c.ImageAperature);
    c2.SetContextDoBlur(c.DoBlur);
    c2.SetContextDotPeen(c.DotPeenEnabled ? 1 : 0);
    c2.SetContextUseModCenters(c.AdvancedCalibrationEnabled ? 1 : 0);
    c2.SetContextNewGrade(sectionOn(c.AimDpmReportOptsMask) ? 1 : 0);
    c2.SetContextInvertImage(c.InvertImageEnabled ? 1 : 0);
    const int maxOpt = c.XDimenMaxOpt;
    // Options 0, 1 and 2 give 120, 150 and 200; every other value, negatives included, gives 250,
    // which also bounds the stick maximum.
    const int32_t xMax = maxOpt == 0 ? 120 : maxOpt == 1 ? 150 : maxOpt == 2 ? 200 : 250;
    c2.SetContextXDimMax(xMax);
    c2.SetContextStickMax(xMax);
    const int minOpt = c.XDimenMinOpt;
    // Options 1 and 2 give 100 and 150; every other value gives 75, which is also used as the
    // stick minimum and the stick size.
    const int32_t xMin = minOpt == 1 ? 100 : minOpt == 2 ? 150 : 75;
    c2.SetContextXDimMin(xMin);
    c2.SetContextStickMin(xMin);
    c2.SetContextStickSize(xMin);
    const int qr = c.QrDecodeOpt;
    c2.SetContextQrReducedQZMode(qr == 1 ? 1 : qr == 2 ? 2 : 0);
    c2.SetContextDmxAperture(c.DMXImageAperature);
    c2.SetContextQrAperture(c.QRImageAperature);
    c2.SetContextAztecAperture(c.AztecImageAperature);
    c2.SetContextMaxiAperture(c.MaxiImageAperature);
    c2.SetContextUseFastBlur(1);
    c2.SetContextNumScans(c.NumSteps);

    // Only the low 16 bits of the black level fit the engine's unsigned short.
    core->SetWhiteBalanceBlackLevel(static_cast<unsigned short>(c.BlackLevel & 0xFFFF));

    initAppStandardOption();
    initReportOptions();
}

void QuilmarkVerifier::initAppStandardOption()
{
    const Configuration &c = Configuration::getInstance();
    QuilmarkContextSettings *const contexts[] = {core->settingsHolder->contextSettings1,
                                                  core->settingsHolder->contextSettings2};
    QuilmarkContextSettings &c2 = *contexts[1];
    // Both contexts are reset first, so each case below only sets what its standard needs and
    // nothing is left over from the standard chosen before.
    for (QuilmarkContextSettings *context : contexts) {
        context->SetContextPassGrade(0);
        context->SetContextNumericPassGrade(0.0f);
        context->SetContextGrMil130m(0);
        context->SetContextPrintMil(0);
        context->SetContextCheckHIBC(0);
        context->SetContextCheckUCC(c.Gs1FormatCheckEnabled ? 4 : 0);
    }
    switch (c.ApplicationStandardsOpt) {
    case 0:
        // The GS1 choice overrides the format check set in the loop: option 1 gives 2, any other
        // option 3.
        for (QuilmarkContextSettings *context : contexts)
            context->SetContextCheckUCC(c.Gs1StdOpt == 1 ? 2 : 3);
        break;
    case 1:
        if (c.Mil130Enabled) {
            const int opt = c.Mil130StdOpt;
            // The option selects a single bit, so option 2 gives 4; a value outside 0 to 4 gives
            // 0.
            c2.SetContextGrMil130m(static_cast<int8_t>(opt >= 0 && opt <= 4 ? 1 << opt : 0));
        }
        c2.SetContextPrintMil(c.UidFormatCheckEnabled ? 1 : 0);
        break;
    case 2: {
        // Option 1, for example, gives a numeric pass grade of 2.5 and a pass grade of 3; an
        // unknown option leaves both at 0.
        static const float numeric[] = {3.5f, 2.5f, 1.5f, 0.5f};
        const int opt = c.PassGradeOpt;
        const bool known = opt >= 0 && opt <= 3;
        for (QuilmarkContextSettings *context : contexts) {
            context->SetContextNumericPassGrade(known ? numeric[opt] : 0.0f);
            context->SetContextPassGrade(static_cast<int8_t>(known ? 4 - opt : 0));
        }
        break;
    }
    case 3:
        for (QuilmarkContextSettings *context : contexts)
            context->SetContextCheckHIBC(1);
        break;
    default:
        break;
    }
}

void QuilmarkVerifier::initReportOptions()
{
    const Configuration &c = Configuration::getInstance();
    QuilmarkSystemSettings &s = *core->settingsHolder->systemSettings;
    QuilmarkContextSettings &c1 = *core->settingsHolder->contextSettings1;
    QuilmarkContextSettings &c2 = *core->settingsHolder->contextSettings2;
    const qint32 general = c.GeneralReportOptsMask;
    const qint32 linear = c.Iso15416ReportOptsMask;
    const qint32 matrix = c.Iso15415ReportOptsMask;
    const qint32 dpm = c.AimDpmReportOptsMask;

    // bit yields 0 or 1, so each flag takes one mask bit as it is.
    c1.SetContextPrintAscii(static_cast<uint8_t>(bit(general, 0x100)));
    c2.SetContextPrintAscii(static_cast<uint8_t>(bit(general, 0x100)));
    s.SetSystemSimpleReport(static_cast<uint8_t>(bit(general, 0x1000)));
    s.SetSystemUseContinuousGrading(static_cast<uint8_t>(bit(linear, 0x2000)));

    c1.SetContextPrintAve(sectionOn(linear) ? 1 : 0);
    // Context 2 serves both matrix and DPM reports, so either section turns its averages on.
    c2.SetContextPrintAve(sectionOn(matrix) || sectionOn(dpm) ? 1 : 0);

    c1.SetContextPrintReportSrp(bit(linear, 0x800));

    c1.SetContextPrintAiqg(0);
    c2.SetContextPrintAiqg(sectionOn(c.As9132ReportOptsMask) ? 1 : 0);
    c1.SetContextPrintAim(0);
    c2.SetContextPrintAim(sectionOn(c.AimIssReportOptsMask) ? 1 : 0);

    for (QuilmarkContextSettings *context : {&c1, &c2}) {
        context->SetContextPrintCodewords(c.Codewords ? 1 : 0);
        context->SetContextPrintSecurity(c.EccDetails ? 1 : 0);
    }

    // Elements are printed only when their bit is set and their section is on; the matrix and DPM
    // masks feed the same context 2 flag.
    const bool matrixModules = bit(matrix, 0x8) != 0 && sectionOn(matrix);
    const bool dpmElements = bit(dpm, 0x400) != 0 && sectionOn(dpm);
    c2.SetContextPrintElements(matrixModules || dpmElements ? 1 : 0);
    c1.SetContextPrintElements(bit(linear, 0x400) != 0 && sectionOn(linear) ? 1 : 0);

    c1.SetContextPrintTrad(bit(linear, 0x2) != 0 && sectionOn(linear) ? 1 : 0);
    // Context 2's traditional report follows the general mask alone, whatever its sections say.
    c2.SetContextPrintTrad(bit(general, 0x2));

    c1.SetContextPrintReportGrid(c.PrintReportGrid);
}

// Copies the engine's calibration results back into the configuration and saves them, the reverse
// of initSettings for these four values.
void QuilmarkVerifier::importCoreSettings()
{
    Configuration &c = Configuration::getInstance();
    c.V0 = QuilmarkCore::GetSettingV0();
    c.V1 = QuilmarkCore::GetSettingV1();
    c.MilFactor = QuilmarkCore::GetSettingMilFactor();
    c.PixelMil = QuilmarkCore::GetSettingPixelMil();
    c.Save();
}
