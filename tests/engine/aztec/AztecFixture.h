#pragma once

// The Aztec decode state of one test: a fresh symbol record in its own
// memory bank, its own message buffer, FNC1 flags cleared, built-in
// settings, no 2-D record and no module source; and the pieces the tests
// build codewords from: the tests' Reed-Solomon encoder (generator roots
// alpha^1 .. alpha^n as ISO/IEC 24778 has them), the standard's bit
// stuffing, and a bit writer.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecModuleSource.h"
#include "engine/aztec/AztecSymbol.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/report/ReportText.h"
#include "tests/engine/datamatrix/RsTestCode.h"
#include "tests/support/AztecGrid.h"

namespace aztest {

class AztecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = {currentSystemSetup, dvi, outMsgBuf, aztecModules, imageWidth, imageHeight};
        settings = BuiltInSettings();
        currentSystemSetup = &settings;
        dvi = nullptr;
        message.assign(OUT_MSG_BUF_SIZE, 0xEE);
        outMsgBuf = message.data();
        aztecModules = nullptr;
        imageWidth = imageHeight = 0;
        gs1FuncFlag = 0xFF;
        std::memset(dm_outFlags(), 0, DM_OUT_FLAGS_SIZE);
        ownBank_ = memManager == nullptr;
        if (ownBank_) {
            ASSERT_EQ(AllocMemoryBank(), 1);
        }
        AztecSymbol = AZTEC_SYMBOL{};
        AztecDPM_orig = nullptr;
        Init_Aztec_params();
        ASSERT_NE(AztecSymbol.bits, nullptr);
    }

    void TearDown() override
    {
        AztecSymbol = AZTEC_SYMBOL{};
        if (ownBank_) CleanUpMemoryBank();
        currentSystemSetup = saved_.settings;
        dvi = saved_.dvi;
        outMsgBuf = saved_.out;
        aztecModules = saved_.modules;
        imageWidth = saved_.width;
        imageHeight = saved_.height;
    }

    std::string messageText() const
    {
        return std::string(AztecSymbol.msgBuff, static_cast<size_t>(AztecSymbol.msgLen));
    }

    // What the finder and orientation give the readers, taken from the
    // grid that `modules` reads: the centre, the mode-ring corners, the axes,
    // a module of one pixel and the mode-message bits.
    void place(const qmtest::AztecGrid &grid, qmtest::AztecGridModules &modules, int margin)
    {
        aztecModules = &modules;
        imageWidth = imageHeight = grid.size + 2 * margin;
        AZTEC_SYMBOL &s = AztecSymbol;
        s.compact = grid.compact;
        s.moduleSize = 1;
        s.center = modules.pixel(0, 0);
        const int r = grid.modeRing();
        s.corners[0] = modules.pixel(-r, -r);
        s.corners[1] = modules.pixel(r, -r);
        s.corners[2] = modules.pixel(-r, r);
        s.corners[3] = modules.pixel(r, r);
        s.hLine = Aline{s.center.x, 0, XFROMY};
        s.vLine = Aline{s.center.y, 0, YFROMX};
        const std::vector<uint8_t> mode = grid.modeBits();
        for (size_t k = 0; k < mode.size(); ++k) s.modeBits[k] = mode[k];
        s.modeBitCount = static_cast<uint16_t>(mode.size());
        s.modeDataCwds = grid.compact ? 2 : 4;
        s.modeEccCwds = grid.compact ? 5 : 6;
        s.modeGaloisField = 16;
        s.modePrimePoly = 19;
    }

    Settings settings{};
    std::vector<unsigned char> message;

private:
    struct Saved {
        Settings *settings;
        DmxVerifyInfo *dvi;
        unsigned char *out;
        AztecModuleSource *modules;
        int width, height;
    } saved_{};
    bool ownBank_ = false;
};

// The reference encoder of the Reed-Solomon tests: roots alpha^1 ..
// alpha^n, check codewords last.
inline std::vector<int> rsEncode(const std::vector<int> &data, int checkCount, int field, int poly)
{
    return rstest::encode(rstest::Field(field, poly), data, checkCount);
}

// A bit stream written field by field, most significant bit first.
struct BitWriter {
    std::vector<uint8_t> bits;
    BitWriter &put(unsigned value, int width)
    {
        for (int k = width - 1; k >= 0; --k) bits.push_back(static_cast<uint8_t>((value >> k) & 1));
        return *this;
    }
};

// The stream cut into codewords of b bits with the standard's stuffing: a
// codeword whose first b - 1 bits are all equal gets the opposite bit
// appended instead of the next stream bit; the last one is padded with ones
// (its last bit 0 when it would be all ones).
inline std::vector<int> stuff(const std::vector<uint8_t> &bits, int b)
{
    std::vector<int> words;
    size_t i = 0;
    while (i < bits.size()) {
        int v = 0, taken = 0;
        while (taken < b - 1) {
            v = v << 1 | (i < bits.size() ? bits[i] : 1);
            ++i;
            ++taken;
        }
        const int high = (1 << (b - 1)) - 1;
        if (v == 0) {
            v = 1;
        } else if (v == high) {
            v = v << 1;
        } else {
            v = v << 1 | (i < bits.size() ? bits[i] : 1);
            ++i;
        }
        words.push_back(v);
    }
    return words;
}

// Loads data codewords of b bits into AztecSymbol as corrected data.
inline void loadDataCodewords(const std::vector<int> &words, int b)
{
    AztecSymbol.cwBits = static_cast<uint16_t>(b);
    AztecSymbol.aztecDataCwds = static_cast<uint32_t>(words.size());
    for (size_t k = 0; k < words.size(); ++k) AztecSymbol.cwds[k] = words[k];
}

}  // namespace aztest
