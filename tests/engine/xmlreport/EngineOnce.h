#pragma once

// End-to-end tests start the engine through the facade, which a process does
// once: each case runs its steps through inOwnProcess, in a process of its
// own, so the binary passes whole, shuffled and repeated. The verification
// itself runs as the application's verifier runs it.

#include <gtest/gtest.h>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/RenderFrame.h"

namespace qmtest {

// Verifies the whole frame (exclusive ends) through the facade after
// configure has set both contexts' settings; false when the engine refuses
// the frame.
template <class Configure>
bool verify_through_facade(QuilmarkCore &core, const Frame &frame, Configure configure)
{
    for (QuilmarkContextSettings *c : {core.settingsHolder->context(1), core.settingsHolder->context(2)})
        configure(*c);
    core.SetVerifyDateTime("01/01/2024", "12:00:00");
    core.CloseReportFiles();
    core.PreScan(0, 0, 0);
    core.InitSrp(0, 1);
    if (!core.PrepareCameraImage(frame.pixels.data(), static_cast<unsigned>(frame.height),
                                 static_cast<unsigned>(frame.width)))
        return false;
    const unsigned bottom = static_cast<unsigned>(frame.height);
    const unsigned right = static_cast<unsigned>(frame.width);
    core.InitializeReport();
    core.ResetSymbolDecodeInfoList(1);
    core.VerifySymbol(false, bottom, 0, 0, 0, bottom, 0, right, false, 3, 3);
    core.AddVerificationResultsToReport();
    core.FinalizeReport();
    return true;
}

}  // namespace qmtest
