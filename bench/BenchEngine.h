#pragma once

// The engine as the benchmarks start it, and one whole verification in the
// verifier bridge's order (report set-up, verification, report close).

#include <fstream>
#include <string>
#include <vector>

#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/QuilmarkSettings.h"
#include "tests/support/TempDir.h"

namespace qmbench {

// The engine starts once per process, in a folder that holds the codeword
// tables the PDF417 decoder reads at start.
inline QuilmarkCore &engine()
{
    static qmtest::TempDir dir;
    static QuilmarkCore *core = [] {
        for (const char *name : {"DTDIST.DAT", "RTDIST.DAT"}) {
            std::ifstream in(std::string(QM_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
            std::ofstream(dir.file(name), std::ios::binary) << in.rdbuf();
        }
        QuilmarkCore *c = new QuilmarkCore();
        c->InitQuilmark(960, 1280);
        return c;
    }();
    return *core;
}

// passes: 1 the linear pass, 3 the two-dimensional pass after it.
inline void verify_once(QuilmarkCore &core, const std::vector<unsigned char> &pixels, unsigned short passes = 1)
{
    core.SetVerifyDateTime("01/01/2024", "12:00:00");
    core.CloseReportFiles();
    core.PreScan(0, 0, 0);
    core.InitSrp(0, 1);
    core.PrepareCameraImage(pixels.data(), 960, 1280);
    core.InitializeReport();
    core.ResetSymbolDecodeInfoList(1);
    core.VerifySymbol(false, 959, 0, 0, 0, 959, 0, 1279, false, 1, passes);
    core.AddVerificationResultsToReport();
    core.FinalizeReport();
}

}  // namespace qmbench
