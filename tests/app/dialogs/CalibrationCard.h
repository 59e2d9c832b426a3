#pragma once

#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

#include <QString>

namespace qmtest {

// The calibration card: GS1-128 (00)006141411234567890, X = 5 px, a card
// white of 150 and a black of 30 at the folder camera's 15 ms.
constexpr int kCardLight = 150;
constexpr int kCardDark = 30;

// The card as the folder camera's frame at path.
inline void writeCalibrationCard(const QString &path)
{
    SymbolSpec spec;
    spec.symbology = BARCODE_GS1_128;
    spec.data = "[00]006141411234567890";
    spec.quietZones = true;
    spec.height = 40;
    FrameSpec frame;
    frame.pixelsPerModule = 5;
    frame.dark = kCardDark;
    frame.light = kCardLight;
    writePgm(renderFrame(encodeSymbol(spec), frame), path.toStdString());
}

}  // namespace qmtest
