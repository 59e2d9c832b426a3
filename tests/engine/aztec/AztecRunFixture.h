#pragma once

// A whole Aztec run on a drawn frame: memory bank, built-in settings with
// the automatic image aperture, Aztec on, the image object with its planes,
// the result record and a message buffer; symbols drawn by the shared
// renderer like camera frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/aztec/AztecSymbol.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace aztest {

class AztecRun : public dmxtest::DmxTest {
protected:
    void SetUp() override
    {
        dmxtest::DmxTest::SetUp();
        outMsgBuf = messageStore.data();
        AztecSymbol = AZTEC_SYMBOL{};
        AztecDPM_orig = nullptr;
        op_settings1.SetImageAperture(2108);
        op_settings1.SetAztecAperture(-1);
        op_settings1.SetAztecEnabled(1);
        op_settings1.SetMirrorMode(0);
        az_decoded_fifty = az_decoded_eighty = 0;
    }

    void TearDown() override
    {
        AztecSymbol = AZTEC_SYMBOL{};
        AztecDPM_orig = nullptr;
        az_decoded = nullptr;
        outMsgBuf = nullptr;
        abort_verification = 0;
        dmxtest::DmxTest::TearDown();
    }

    // An Aztec symbol of zint's: layers 1 to 4 compact (option2 1-4), 5 to
    // 36 full-range of option2 - 4 layers; 0 the smallest that holds data.
    static qmtest::Symbol Encode(const std::string &data, int option2 = 0, int options = 0)
    {
        qmtest::SymbolSpec s;
        s.symbology = BARCODE_AZTEC;
        s.data = data;
        s.option2 = option2;
        s.outputOptions = options;
        return qmtest::encodeSymbol(s);
    }

    using dmxtest::DmxTest::Paint;
    void Paint(const qmtest::Symbol &symbol, qmtest::FrameSpec f)
    {
        f.width = imageWidth;
        f.height = imageHeight;
        const qmtest::Frame frame = qmtest::renderFrame(symbol, f);
        for (int r = 0; r < imageHeight; ++r)
            for (int c = 0; c < imageWidth; ++c) camera_rows[r][c] = frame.at(c, r);
        bmp->InitBlurAperture();
    }

    int Run() { return Decode_Aztec(bmp, 0, imageHeight - 1, 0, imageWidth - 1); }

    std::string Message() const { return std::string(AztecMsg(), static_cast<size_t>(AztecMsgLen())); }

    std::vector<unsigned char> messageStore = std::vector<unsigned char>(OUT_MSG_BUF_SIZE, 0);
};

}  // namespace aztest
