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

// The engine starts once per process, on the frame size of the first call,
// in a folder that holds the codeword tables the PDF417 decoder reads at
// start.
inline QuilmarkCore &engine(unsigned rows = 960, unsigned columns = 1280)
{
    static qmtest::TempDir dir;
    static QuilmarkCore *core = [&] {
        for (const char *name : {"DTDIST.DAT", "RTDIST.DAT"}) {
            std::ifstream in(std::string(QM_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
            std::ofstream(dir.file(name), std::ios::binary) << in.rdbuf();
        }
        QuilmarkCore *c = new QuilmarkCore();
        c->InitQuilmark(rows, columns);
        return c;
    }();
    return *core;
}

// passes: 1 the linear pass, 3 the two-dimensional pass after it; the frame
// of rows x columns the engine started on.
inline void verify_once(QuilmarkCore &core, const std::vector<unsigned char> &pixels, unsigned short passes = 1,
                        unsigned rows = 960, unsigned columns = 1280)
{
    core.SetVerifyDateTime("01/01/2024", "12:00:00");
    core.CloseReportFiles();
    core.PreScan(0, 0, 0);
    core.InitSrp(0, 1);
    core.PrepareCameraImage(pixels.data(), rows, columns);
    core.InitializeReport();
    core.ResetSymbolDecodeInfoList(1);
    core.VerifySymbol(false, rows - 1, 0, 0, 0, rows - 1, 0, columns - 1, false, 1, passes);
    core.AddVerificationResultsToReport();
    core.FinalizeReport();
}

}  // namespace qmbench
