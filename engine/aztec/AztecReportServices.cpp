#include "engine/aztec/AztecReportServices.h"

#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecSymbol.h"

namespace {

// Pixels per module to hundredths of a mil without a pixel calibration.
constexpr float kDefaultMilFactor = 915.0f;
constexpr float kMilFactorScale = 52.0f;

}  // namespace

char *AztecMsg()
{
    return AztecSymbol.msgBuff;
}

int AztecMsgLen()
{
    return AztecSymbol.msgLen;
}

char *AztecAppendMsg()
{
    return AztecSymbol.appendMsgBuff;
}

int AztecAppendMsgLen()
{
    return AztecSymbol.appendMsgLen;
}

int IsCompactAztec()
{
    return AztecSymbol.compact;
}

int AztecSize()
{
    return AztecSymbol.size;
}

int IsReaderInitSymbol()
{
    return AztecSymbol.readerInit;
}

int nominal_x()
{
    const Settings *s = currentSystemSetup;
    const float F = s->PixelMil() != 0 ? static_cast<float>(s->MilFactor()) : kDefaultMilFactor;
    return static_cast<int>(AztecSymbol.moduleSize * F / kMilFactorScale * 10.0f);
}

int aztec_nominal_x()
{
    const int a = nominal_x(), b = nominal_x();
    return (a + b + 1) / 2;
}

// pending: the Aztec report body (Aztec Code grading and reports).
void print_aztec_report() {}

// pending: the Aztec serial record (Aztec Code grading and reports).
void send_aztec_results() {}
