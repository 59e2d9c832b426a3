/*
 * Exposes the last QR Code or Micro QR decode to report writers, reading it from qrDec, cw, corrcw
 * and numErrorInBlock. It also turns per-block error counts into unused error correction. That
 * figure is the share of a block's correcting codewords not consumed at two per error, where
 * correcting codewords are the block's error-correction codewords minus those
 * qrMisdecodeProtection holds back.
 */
#include "engine/qr/QrReportServices.h"

#include "QuilmarkCore/Settings.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrErrorCorrection.h"

namespace {

// Micro QR M1 detects errors but corrects none: its unused error correction
// is always whole.
bool detectsOnly()
{
    return qrDec.isMicro != 0 && qrDec.version == 1;
}

// Error-correction codewords of a block that correct errors: those held
// back against miscorrection never do, so a symbol at its correction limit
// has none left.
int correctingCodewords()
{
    return qrDec.eccPerBlock - static_cast<int>(qrMisdecodeProtection(qrDec.eccPerBlock));
}

// Percent of b correcting codewords left after errors, rounded.
int unusedPercent(int b, int errors)
{
    // Each error consumes two codewords, and adding b / 2 rounds the result: with b = 10 and 2
    // errors, (600 + 5) / 10 = 60.
    return (100 * (b - 2 * errors) + b / 2) / b;
}

}  // namespace

int32_t *GetCodeWords()
{
    return cw;
}

int32_t *GetCorrectedCodeWords()
{
    return corrcw;
}

char *GetQRMessage()
{
    static char empty[1] = {'\0'};
    // Never returns null: with no message, a static empty string is returned.
    return qrDec.messageText != nullptr ? reinterpret_cast<char *>(qrDec.messageText) : empty;
}

int GetQRMessageLength()
{
    return qrDec.messageLength;
}

int GetNumCWS()
{
    return qrDec.numCodewords;
}

int GetDataNumCWS()
{
    return qrDec.numDataCodewords;
}

int qr_budget()
{
    return qrDec.eccPerBlock;
}

char GetEccLevel()
{
    switch (qrDec.eccLevel) {
    case 1: return 'M';
    case 2: return 'Q';
    case 3: return 'H';
    // Level 0, and any unknown value, reads as 'L'.
    default: return 'L';
    }
}

int GetWorstErrorBlock()
{
    // Only the first QR_MAX_BLOCKS blocks are held, so the scan stops there.
    const int count = qrDec.numBlocks > QR_MAX_BLOCKS ? QR_MAX_BLOCKS : qrDec.numBlocks;
    int worst = numErrorInBlock[0];
    for (int b = 1; b < count; ++b)
        if (numErrorInBlock[b] > worst)
            worst = numErrorInBlock[b];
    return worst;
}

int GetDataMaskPattern()
{
    return qrDec.maskPattern;
}

int IsQRModel1()
{
    return qrDec.model1;
}

int IsModOutsideFOV()
{
    return qrDec.outsideFov;
}

int GetECI()
{
    return qrDec.eci;
}

int IsMicroQR()
{
    return qrDec.isMicro;
}

float GetAptDiam()
{
    return qrDec.apertureDiam;
}

int qr_uec_value(int block)
{
    if (detectsOnly())
        return 100;
    const int b = correctingCodewords();
    // Out-of-range blocks, and symbols with no correcting codewords, report 0.
    if (b <= 0 || block < 0 || block >= QR_MAX_BLOCKS)
        return 0;
    return unusedPercent(b, numErrorInBlock[block]);
}

int qr_overall_uec_value()
{
    if (detectsOnly())
        return 100;
    const int count = qrDec.numBlocks > QR_MAX_BLOCKS ? QR_MAX_BLOCKS : qrDec.numBlocks;
    // Starts from block 0 and keeps the lowest value across blocks.
    int least = qr_uec_value(0);
    for (int b = 1; b < count; ++b) {
        const int value = qr_uec_value(b);
        if (value < least)
            least = value;
    }
    return least;
}

int notional_qr_uec_value(int errors)
{
    const int b = correctingCodewords();
    if (b <= 0)
        return 4;
    const int v = unusedPercent(b, errors);
    // Example with 20 correcting codewords: 4 errors leave 60, which is grade 3. 6 errors leave
    // 40, which is grade 2, or grade 3 under the new grading.
    if (v > 61)
        return 4;
    // The new grading gives only grades 4, 3 and 0.
    if (currentSystemSetup != nullptr && currentSystemSetup->NewGrade() != 0)
        return v > 24 ? 3 : 0;
    return v > 49 ? 3 : v > 36 ? 2 : v > 24 ? 1 : 0;
}
