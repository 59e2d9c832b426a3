#pragma once

// A digitised scan line built from element widths and decoded through the
// dispatcher as a camera scan, with a traditional profile to receive the
// element measurements. Shared by the decoder tests of this folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Codabar.h"
#include "engine/linear/Code39.h"
#include "engine/linear/Code93.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Interleaved2of5.h"
#include "engine/linear/Msi.h"
#include "engine/linear/NumericHelpers.h"
#include "engine/linear/Pharmacode.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "tests/engine/linear/LinearScan.h"

namespace qmtest {

// Element widths in sixteenths of a sample: narrow elements of 8 samples
// (8 mils at one mil per sample).
constexpr uint32_t kNarrow = 128;

// Widths of a pattern: 'n' narrow, 'w' wide (wide times narrow), '1'-'9'
// that many narrow modules.
inline std::vector<uint32_t> PatternWidths(const std::string &pattern, double wide = 3.0, uint32_t narrow = kNarrow)
{
    std::vector<uint32_t> widths;
    for (char c : pattern) {
        double modules = 1.0;
        if (c == 'w')
            modules = wide;
        else if (c >= '1' && c <= '9')
            modules = c - '0';
        widths.push_back(static_cast<uint32_t>(std::lround(modules * narrow)));
    }
    return widths;
}

// Print growth: bars wider and spaces narrower by delta (the first element
// is a bar).
inline std::vector<uint32_t> Grown(std::vector<uint32_t> w, int delta)
{
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<uint32_t>(int(w[i]) + ((i % 2) == 0 ? delta : -delta));
    return w;
}

// A fixed ripple of up to +-amount on every element.
inline std::vector<uint32_t> Rippled(std::vector<uint32_t> w, int amount)
{
    static const int kRipple[] = {1, -1, 0, 1, 1, -1, -1, 0, 1, -1, 0, 0, -1, 1};
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<uint32_t>(int(w[i]) + amount * kRipple[i % 14]);
    return w;
}

// The line decoders of this folder over the shared scan state: their slots
// installed afresh (other tests leave their own hooks in the table), MSI and
// Pharmacode switched on.
class LinearDecodeTest : public LinearScanTest {
protected:
    void SetUp() override
    {
        LinearScanTest::SetUp();
        op_settings1.SetMsiEnable(1);
        op_settings1.SetEnablePharma(1);
        set_this_scan_dir(1);
        setup_reverse_byte();
        const struct {
            SymbologyCode code;
            int (*install)();
        } kInstalls[] = {{SYMBOLOGY_C39, c39_install},   {SYMBOLOGY_I25, i25_install},
                         {SYMBOLOGY_CBAR, cbar_install}, {SYMBOLOGY_C93, c93_install},
                         {SYMBOLOGY_PHARMA, PHARMA_install}, {SYMBOLOGY_MSI, MSI_install}};
        for (SymbologyHooks &slot : symbologies)
            slot = SymbologyHooks{};
        for (const auto &entry : kInstalls)
            ASSERT_EQ(entry.install(), 1) << entry.code;
        decode_init_new_symbol();
        init_decode_new_symbol();
    }

    // A line with a wide lead and tail, so that the symbol stands well off
    // the image edge.
    static void Scan(const std::vector<uint32_t> &symbol, uint32_t quiet = 12 * kNarrow, uint32_t trailingQuiet = 0)
    {
        LinearScanTest::Scan(symbol, quiet, trailingQuiet, 200 * 16, 200 * 16);
    }
};

}  // namespace qmtest
