#pragma once

// The settings and globals the stacked and composite XML entry tests start
// from: the built-in settings for a plain report (no camera, no spot size,
// no codeword grade matrices, the regular unused-error-correction cut-offs),
// no application standard checked, no output under way, symbol ID "0".

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "tests/engine/report/LinearFixture.h"

namespace qmtest {

inline void plain_stacked_xml_settings()
{
    op_settings1 = BuiltInSettings();
    currentSystemSetup = &op_settings1;
    plain_linear_report_settings(op_settings1);
    op_settings1.SetCamera(0);
    op_settings1.SetSpotSize(0);
    op_settings1.SetGradeInMatrix(0);
    op_settings1.SetSpecialUecCuttoff(0);
    set_regular_uec_cuttoffs();
    focusOverrideUsed = 0;
    HIBC_active = HIBC_passes = GS1_active = GS1_passes = 0;
    print_flag = display_flag = send_flag = xmlReport = 0;
    symbolID[0] = '0';
    symbolID[1] = '\0';
}

}  // namespace qmtest
