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

inline std::vector<uint32_t> Reversed(std::vector<uint32_t> w)
{
    std::reverse(w.begin(), w.end());
    return w;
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

class LinearDecodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(1);
        op_settings1.SetMilFactor(520);  // one mil per sample
        op_settings1.SetMsiEnable(1);
        op_settings1.SetEnablePharma(1);
        currentSystemSetup = &op_settings1;
        SetLastUsedSamplesPerPixel(1);
        imageWidth = 1280;
        scanLeft = 0;
        set_this_scan_dir(1);
        setup_reverse_byte();
        // Other tests leave their own hooks in the table: every slot these
        // tests decode with is installed afresh.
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

        perfect.assign(ANSI_TRAD_ELEMENTS, 0);
        tolerance.assign(ANSI_TRAD_ELEMENTS, 0);
        info.assign(ANSI_TRAD_ELEMENTS, 0);
        profile = std::make_unique<ANSI_Profile>();
        profile->perfect_els = perfect.data();
        profile->tolerance_els = tolerance.data();
        profile->traditional_element_info = info.data();
        accum = std::make_unique<ANSI_Accum>();
        accum->current_profile = profile.get();
        accum->window_left = 11000;
        accum->window_right = -1;
        qm.current_accum = accum.get();
        set_this_traditional(accum.get());

        symbolCloseToLeftImageEdge = 0;
        symbolCloseToRightImageEdge = 0;
        decode_init_new_symbol();
        init_decode_new_symbol();
    }

    void TearDown() override
    {
        qm.current_accum = nullptr;
        trad_profile = nullptr;
        perfect_els = tolerance_els = nullptr;
        traditional_element_info = nullptr;
    }

    // A digitised line: a wide lead (so that the symbol stands well off the
    // image edge), quiet zones of `quiet` around the symbol's elements, and
    // the pseudo-elements of the line ends.
    static void Scan(const std::vector<uint32_t> &symbol, uint32_t quiet = 12 * kNarrow, uint32_t trailingQuiet = 0)
    {
        std::vector<uint32_t> w = {200 * 16, 160, quiet};
        w.insert(w.end(), symbol.begin(), symbol.end());
        w.insert(w.end(), {trailingQuiet != 0 ? trailingQuiet : quiet, 160, 200 * 16});
        Load(w);
    }

    static void Load(const std::vector<uint32_t> &w)
    {
        load_buf = deltarray + 1;
        uint32_t sum = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            load_buf[i] = w[i];
            sum += w[i];
            run_count[i] = sum;
        }
        data_len = static_cast<uint16_t>(w.size());
        sample_len = sum / 16 + 32;
    }

    // Decodes the loaded scan as the dispatcher does: "" when nothing decoded.
    static std::string Decode()
    {
        only_decode_this_symbology = -1;
        if (do_scan() == 0)
            return "";
        return std::string(reinterpret_cast<const char *>(decode_data), num_chars);
    }

    std::vector<int32_t> perfect, tolerance;
    std::vector<uint8_t> info;
    std::unique_ptr<ANSI_Profile> profile;
    std::unique_ptr<ANSI_Accum> accum;
};

}  // namespace qmtest
