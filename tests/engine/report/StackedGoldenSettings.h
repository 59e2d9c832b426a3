#pragma once

// The settings of the hand-written stacked and composite report files.

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/report/OutputSink.h"
#include "engine/xmlreport/XmlReportFrame.h"

namespace qmtest {

// The averages and the stacked-symbol figures, the error-correction lines and
// the codeword dump printed; no scan grid, traditional parameters or
// codeword grade matrices; no application-standard check and no pass grade;
// red light of 660 nm and aperture 5. The module width sum holds ten times
// each module's width in sixteenths of a sample, taken from scan lines of one
// sample to the pixel: a module of 4 pixels adds 640, which both scan
// directions convert to lint_div(640 x 52, 832 x 100) = 40 tenths, one mil
// to the pixel.
inline void stacked_golden_settings(Settings &s)
{
    s.SetPrintAve(1);
    s.SetPrintSecurity(1);
    s.SetPrintCodewords(1);
    s.SetGradeInMatrix(0);
    s.SetPrintReportGrid(0);
    s.SetPrintTrad(0);
    s.SetPrintElements(0);
    s.SetPrintReportSrp(0);
    s.SetQuiMaster(0);
    s.SetNewGrade(0);
    s.SetPassGrade(0);
    s.SetNumericPassGrade(0.0f);
    s.SetUseContinuousGrading(0);
    s.SetLaserSimulationMode(0);
    s.SetCheckHIBC(0);
    s.SetCheckUCC(0);
    s.SetPrintMil(0);
    s.SetEnableISO15434(0);
    s.SetCamera(0);
    s.SetSpotSize(5);
    s.SetWavelength(660);
    s.SetNegativeMode(0);
    s.SetInvertImage(0);
    s.SetMetricSystem(0);
    s.SetWrapLen(0);
    s.SetPrinterType(static_cast<int8_t>(PRINTER_TYPE_TEXT));
    s.SetV0(0);
    s.SetV1(250);
    s.SetMilFactor(832);
    s.SetRevMilFactor(832);
    focusOverrideUsed = 0;
    HIBC_active = HIBC_passes = GS1_active = GS1_passes = 0;
}

}  // namespace qmtest
