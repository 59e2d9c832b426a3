#pragma once

// Digitised scan lines for the linear decoder tests: element widths of a
// symbol as libzint encodes it, a line around them with chosen quiet zones,
// and an engine state (settings, accumulator, traditional profile) in which
// the dispatcher decodes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code128.h"
#include "engine/linear/Code39.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/linear/UpcEan.h"
#include "tests/support/RenderSymbol.h"

namespace qmtest {

// Element widths in modules of a row (the first by default) of an encoded
// symbol, from its first dark module to its last.
inline std::vector<int> ZintModules(const SymbolSpec &spec, int row = 0)
{
    const Symbol symbol = encodeSymbol(spec);
    const Piece &piece = symbol.pieces.at(0);
    std::vector<int> runs;
    bool dark = false;
    for (int c = 0; c < piece.cols; ++c) {
        const bool d = piece.at(row, c).dark;
        if (runs.empty() && !d)
            continue;
        if (runs.empty() || d != dark) {
            dark = d;
            runs.push_back(0);
        }
        ++runs.back();
    }
    if (!runs.empty() && !dark)
        runs.pop_back();
    return runs;
}

inline std::vector<uint32_t> Widths(const std::vector<int> &modules, uint32_t unit)
{
    std::vector<uint32_t> w;
    for (int m : modules) w.push_back(uint32_t(m) * unit);
    return w;
}

inline std::vector<uint32_t> Reversed(std::vector<uint32_t> w)
{
    std::reverse(w.begin(), w.end());
    return w;
}

// Light and dark sample levels of a loaded scan.
constexpr unsigned char kLightSample = 220;
constexpr unsigned char kDarkSample = 20;

// Makes the widths the current scan's elements, with their edges and the
// samples they span: the first element and every second after it light, the
// others dark.
inline void LoadScan(const std::vector<uint32_t> &w)
{
    load_buf = deltarray + 1;
    uint32_t sum = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        load_buf[i] = w[i];
        const uint32_t from = sum / 16;
        sum += w[i];
        run_count[i] = sum;
        for (uint32_t s = from; s < sum / 16 && s < uint32_t(REAL_SAMPLES_LEN); ++s)
            real_samples[s] = i % 2 == 0 ? kLightSample : kDarkSample;
    }
    data_len = static_cast<uint16_t>(w.size());
    sample_len = sum / 16 + 32;
    for (uint32_t s = sum / 16; s < sample_len && s < uint32_t(REAL_SAMPLES_LEN); ++s)
        real_samples[s] = kLightSample;
}

class LinearScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        op_settings1 = BuiltInSettings();
        op_settings1.SetCamera(1);
        op_settings1.SetMilFactor(520);  // one mil per sample
        op_settings1.SetNegativeMode(0);
        op_settings1.SetUpcSupp(0);
        currentSystemSetup = &op_settings1;
        SetLastUsedSamplesPerPixel(1);
        imageWidth = 1280;
        scanLeft = 0;
        scanLeftInset = 0;
        scanRightInset = 0;
        std::memset(symbologies, 0, sizeof symbologies);
        only_decode_this_symbology = -1;
        c39_install();
        c128_install();
        upc_install();
        upce_install();
        ean8_install();
        ean13_install();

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
        accum->first_decode_scan = -1;
        accum->last_decode_scan = -1;
        qm.current_accum = accum.get();
        qm.addon_flag = 0;
        set_this_traditional(accum.get());

        symbolCloseToLeftImageEdge = 0;
        symbolCloseToRightImageEdge = 0;
        current_symbology = SYMBOLOGY_UPCA;
        decode_init_new_symbol();
        init_decode_new_symbol();
    }

    void TearDown() override {
        qm.current_accum = nullptr;
        this_accum = nullptr;
        this_profile = nullptr;
        trad_profile = nullptr;
        perfect_els = tolerance_els = nullptr;
        traditional_element_info = nullptr;
    }

    // A digitised line: the pseudo-elements of the line ends (a lead and a
    // tail of the given widths) and quiet zones of the given widths around
    // the symbol's elements (a right zone of 0 is as wide as the left one).
    static void Scan(const std::vector<uint32_t> &symbol, uint32_t quiet, uint32_t trailingQuiet = 0,
                     uint32_t lead = 32 * 16, uint32_t tail = 160)
    {
        std::vector<uint32_t> w = {lead, 160, quiet};
        w.insert(w.end(), symbol.begin(), symbol.end());
        w.insert(w.end(), {trailingQuiet != 0 ? trailingQuiet : quiet, 160, tail});
        Load(w);
    }

    static void Load(const std::vector<uint32_t> &w) { LoadScan(w); }

    // Decodes the loaded scan as the dispatcher does (every code but
    // EAN-13 on its own): "" when nothing decoded.
    static std::string Decode(int only = -1)
    {
        only_decode_this_symbology = only;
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
