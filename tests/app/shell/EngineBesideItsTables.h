#pragma once

// The device's program starts its engine in its own folder, beside the
// PDF417 codeword tables that the engine loads once, at its start. Without
// them every linear pass that reads nothing fails for want of them, so a
// test that verifies through the process's engine gives it the tables first.

#include "QuilmarkCore/EngineStartup.h"
#include "app/shell/QuilmarkVerifier.h"
#include "engine/stacked/DecodeTables.h"
#include "tests/engine/stacked/StackedTables.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace qmtest {

// The frame size the test binaries start their engine for.
constexpr int kEngineRows = 960;
constexpr int kEngineColumns = 1280;

// The shipped tables loaded into the running engine as its start loads
// them, composite decoding on.
inline void loadShippedTables()
{
    const TempDir folder;
    installShippedTables(folder);
    EXPECT_EQ(initDcdTbls(), 1);
    do_cca = 1;
}

// Starts the process's engine beside the shipped tables unless it runs
// already; one that started elsewhere takes them now.
inline void startEngineBesideItsTables()
{
    {
        const TempDir folder;
        installShippedTables(folder);
        QuilmarkVerifier bridge;
        bridge.imageRows = kEngineRows;
        bridge.imageColumns = kEngineColumns;
        bridge.Init();
    }
    loadShippedTables();
}

}  // namespace qmtest
