#pragma once

// A whole QR run on a drawn 640 x 480 frame: memory bank, built-in settings
// (automatic aperture from 5 mil, no blur), image object with its planes,
// result record, the decoder's buffers; symbols drawn by the shared renderer
// like camera frames.

#include <gtest/gtest.h>

#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrVerify.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/TempDir.h"

namespace qrtest {

class QrRun : public dmxtest::DmxTest {
protected:
    void SetUp() override
    {
        dmxtest::DmxTest::SetUp();
        qrDec = {};
        intqrsize = 0;
        nummoderrors = 0;
        inBuf = inStore.data();
        outMsgBuf = messageStore.data();
        datapos = walkStore.data();
        StartImage(640, 480);
    }

    void TearDown() override
    {
        dmxtest::DmxTest::TearDown();
        inBuf = outMsgBuf = datapos = nullptr;
        q_decoded = nullptr;
        abort_verification = 0;
    }

    // A version 2-M symbol of 5 pixels per module at the frame's centre; its
    // format modules listed in formatBits (both copies) drawn in the other
    // colour.
    void Draw(const std::vector<int> &formatBits)
    {
        const qmtest::Symbol symbol = Encode(BARCODE_QRCODE, 2, 2, "MODEL-TWO-25");
        qmtest::FrameSpec f;
        f.pixelsPerModule = 5;
        const int size = 25;
        std::vector<qmtest::ModuleRef> modules;
        for (const int bit : formatBits)
            for (const qmtest::ModuleRef m : {copy1(bit), copy2(bit, size)})
                modules.push_back(m);
        Flip(symbol, f, modules);
        Paint(symbol, f);
    }

    // Micro QR M1 to M4 (zint's option2 1-4), turned angle degrees.
    void DrawMicro(int version, const char *data, double angle)
    {
        qmtest::FrameSpec f;
        f.pixelsPerModule = 5;
        f.angleDeg = angle;
        Paint(Encode(BARCODE_MICROQR, -1, version, data), f);
    }

    // A zint symbol with its standard quiet zone (option1 the error level,
    // option2 the version).
    static qmtest::Symbol Encode(int symbology, int option1, int option2, const char *data)
    {
        qmtest::SymbolSpec s;
        s.symbology = symbology;
        s.option1 = option1;
        s.option2 = option2;
        s.data = data;
        s.quietZones = true;
        return qmtest::encodeSymbol(s);
    }

    // Every module of the list drawn in the other colour.
    static void Flip(const qmtest::Symbol &symbol, qmtest::FrameSpec &f, const std::vector<qmtest::ModuleRef> &modules)
    {
        for (const qmtest::ModuleRef &m : modules)
            (symbol.module(m.row, m.col).dark ? f.damage.erase : f.damage.blacken).push_back(m);
    }

    void Paint(const qmtest::Symbol &symbol, qmtest::FrameSpec f)
    {
        f.width = imageWidth;
        f.height = imageHeight;
        Show(qmtest::renderFrame(symbol, f));
    }

    // The frame, of the image's size, as the camera's.
    void Show(const qmtest::Frame &frame)
    {
        for (int r = 0; r < imageHeight; ++r)
            for (int c = 0; c < imageWidth; ++c)
                camera_rows[r][c] = frame.at(c, r);
        // A new frame: nothing blurred from the last one stays.
        bmp->InitBlurAperture();
    }

    char *Run() { return FindPatterns(0, imageHeight - 1, 0, imageWidth - 1); }

    // Module of format bit k (14 the first) in the copy around the upper-left
    // finder and in the split copy.
    static qmtest::ModuleRef copy1(int k)
    {
        if (k >= 9)
            return {8, 14 - k, 0};
        if (k == 8)
            return {8, 7, 0};
        if (k == 7)
            return {8, 8, 0};
        if (k == 6)
            return {7, 8, 0};
        return {k, 8, 0};
    }
    static qmtest::ModuleRef copy2(int k, int size)
    {
        if (k >= 8)
            return {size - 1 - (14 - k), 8, 0};
        return {8, size - 1 - k, 0};
    }

    std::vector<unsigned char> inStore = std::vector<unsigned char>(IN_BUF_SIZE);
    std::vector<unsigned char> messageStore = std::vector<unsigned char>(OUT_MSG_BUF_SIZE);
    std::vector<unsigned char> walkStore = std::vector<unsigned char>(DATAPOS_SIZE);
    qmtest::TempDir dir;
};

}  // namespace qrtest
