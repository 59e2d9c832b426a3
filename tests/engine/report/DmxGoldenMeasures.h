#pragma once

// The settings and measured values of the golden Data Matrix report, a
// 10 x 10 symbol of "123456" drawn with 8 px modules: each value the reports
// read is chosen in place of the one the run measured, so that the texts
// follow from these values alone.

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/datamatrix/ClockTrack.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/report/OutputSink.h"
#include "engine/xmlreport/XmlReportFrame.h"

// ISO/IEC 15415 grading alone, no pass grade, with the ASCII values and the
// codewords printed; red light of 660 nm at 45 degrees; the calibration's
// levels 0 and 250, one mil to the pixel.
inline void iso15415_settings(Settings &s)
{
    s.SetPrintAve(1);
    s.SetNewGrade(0);
    s.SetPrintAim(0);
    s.SetPrintAiqg(0);
    s.SetGrMil130m(0);
    s.SetPassGrade(0);
    s.SetDataMatrixStabilityMode(0);
    s.SetSimpleReport(0);
    s.SetPrintTrad(0);
    s.SetPrintAscii(1);
    s.SetPrintCodewords(1);
    s.SetPrintElements(0);
    s.SetUseDecodeAngles(0);
    s.SetCheckHIBC(0);
    s.SetCheckUCC(0);
    s.SetSpecularMode(0);
    s.SetMirrorMode(0);
    s.SetWavelength(660);
    s.SetMetricSystem(0);
    s.SetShiftJis(0);
    s.SetWrapLen(0);
    s.SetPrinterType(static_cast<int8_t>(PRINTER_TYPE_TEXT));
    s.SetV0(0);
    s.SetV1(250);
    s.SetPixelMil(1);
    s.SetMilFactor(520);
    selectedLights = 0;
    as9132valid = 0;
    focusOverrideUsed = 0;
    HIBC_active = 0;
}

// Every measured value the report reads, chosen in place of the run's. The
// module pitch alone stays measured: the frame draws 8 px modules, which at
// one mil to the pixel is 8.0 mil for any pitch from 7.95 to 8.04 px.
inline void choose_measures()
{
    DmxVerifyInfo &r = *reported_record();
    TdmFinder &f = *reported_finder();
    r.noFailedCandidate = 1;
    r.eccFailed = 0;
    r.light_module_flag = 0;
    r.aperture = 50;
    r.rmax = 190;
    r.rmin = 40;
    gtmax = 190;
    gtmin = 40;
    r.modGrade = 2;
    r.rmGrade = 4;
    r.axialNonuniformity = 0.0625f;
    r.gridNonuniformity = 12.0f;
    r.min_modulation = 54;
    r.cuRow = 3;
    r.cuCol = 6;
    r.confidenceMargin = 0.75f;
    r.lWidthCheck = 0;
    // L sides; top, right, left and bottom quiet zones; the two clock tracks.
    r.lGapGrade[0] = r.lGapGrade[1] = 4;
    r.segmentGrades[0] = 3;
    r.segmentGrades[2] = r.segmentGrades[4] = r.segmentGrades[6] = 4;
    r.trackGrades[0] = r.trackGrades[1] = 4;
    r.transitionRatios[8] = 0.12f;
    r.transitionRatios[9] = 0.25f;
    r.trGrades[8] = r.trGrades[9] = 4;
    f.horzTrack->inkSpread = 0.125f;
    f.vertTrack->inkSpread = -0.0625f;
    inAutoMode = 0;
    autoModeDecoded = 0;
    // One error corrected: the second codeword was read as A5.
    dmx_errorcount = 1;
    finarray[1] = 0xA5;
}
