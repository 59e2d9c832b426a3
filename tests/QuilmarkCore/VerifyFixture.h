#pragma once

// The engine started through the facade for a 1280 x 960 frame in a fresh
// working directory, and one verification in the verifier bridge's order.
// Each test runs its steps through inEngineProcess, in a process of its own.

#include <gtest/gtest.h>

#include <string>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace qmtest {

class VerifyTest : public ::testing::Test {
public:
    // "CODE39" with its quiet zones, 30 modules high.
    static Symbol code39()
    {
        SymbolSpec spec;
        spec.symbology = BARCODE_CODE39;
        spec.data = "CODE39";
        spec.quietZones = true;
        spec.height = 30;
        return encodeSymbol(spec);
    }

    static Frame blank()
    {
        Frame f;
        f.width = 1280;
        f.height = 960;
        f.pixels.assign(1280u * 960u, 200);
        return f;
    }

protected:
    // Starts the engine in a process of its own and runs the steps there.
    template <typename Steps>
    void inEngineProcess(Steps steps)
    {
        inOwnProcess([&] {
            // The settings a started program holds: a test before this one
            // in the process may have left its own.
            op_settings1 = BuiltInSettings();
            currentSystemSetup = &op_settings1;
            abort_verification = 0;
            core = new QuilmarkCore();
            core->InitQuilmark(960, 1280);
            steps();
            delete core;
            core = nullptr;
        });
    }

    void verify(const Frame &frame, unsigned short mask)
    {
        core->SetVerifyDateTime("01/01/2024", "12:00:00");
        core->CloseReportFiles();
        core->PreScan(0, 0, 0);
        core->InitSrp(0, 1);
        ASSERT_EQ(core->PrepareCameraImage(frame.pixels.data(), 960, 1280), 1);
        core->InitializeReport();
        core->ResetSymbolDecodeInfoList(1);
        core->VerifySymbol(false, 959, 0, 0, 0, 959, 0, 1279, false, mask, mask);
        core->AddVerificationResultsToReport();
        core->FinalizeReport();
    }

    TempDir dir;
    QuilmarkCore *core = nullptr;
};

}  // namespace qmtest
