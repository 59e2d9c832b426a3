#pragma once

// The settings and chosen averages of the hand-written stacked and
// composite report files.

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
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

// The averages the golden reports show, in place of the run's, with the
// symbol grade in tenths: Rl/Rd 80 / 8, SC 60 %, MinEC 50 %, MOD 65, Def
// 10 %, DEC 55 %, quiet zone grade A; ten scans of quiet zone 10, the last
// of them undecoded.
inline void choose_stacked_averages(ANSI_Accum &a, int gradeTenths)
{
    ANSI_Profile &avg = a.average_profile;
    avg.rmax_percent = 80;
    avg.rmin_percent = 8;
    avg.sc_percent = 600;
    avg.ecmin_percent = 50;
    avg.mod_value = 65;
    avg.defects_value = 10;
    avg.decodability_percent = 55;
    avg.qz_grade = 4;
    avg.scan_grade = gradeTenths / 10;
    avg.scan_grade_tenths = gradeTenths;
    avg.scan_cgrade = gradeTenths;
    a.committed_scans = 10;
    for (int s = 0; s < 10; ++s) {
        a.profiles[s]->valid = 1;
        a.profiles[s]->decode_grade = s < 9 ? 4 : 0;
        a.profiles[s]->qz_size = 10;
    }
}

}  // namespace qmtest
