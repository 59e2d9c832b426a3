// The Aztec serial record's closing fill, caught at the port: every piece the
// record sends and the fill it asks for, in order, through link-time seams.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/Settings.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/aztec/AztecSymbol.h"
#include "tests/engine/aztec/AztecRunFixture.h"

namespace {

// The pieces sent, a fill shown as "<fill N>".
std::vector<std::string> pieces;

}  // namespace

extern "C" void __real__Z10rs232_sendPKci(const char *text, int length);
extern "C" int __real__Z12rs232_fillupi(int count);

extern "C" void __wrap__Z10rs232_sendPKci(const char *text, int length)
{
    if (text != nullptr) pieces.emplace_back(length == -1 ? std::string(text) : std::string(text, length > 0 ? length : 0));
    __real__Z10rs232_sendPKci(text, length);
}

extern "C" int __wrap__Z12rs232_fillupi(int count)
{
    pieces.push_back("<fill " + std::to_string(count) + ">");
    return __real__Z12rs232_fillupi(count);
}

namespace aztest {
namespace {

class AztecSerialFill : public AztecRun {
protected:
    void SetUp() override
    {
        AztecRun::SetUp();
        StartImage(320, 240);
        Settings &s = op_settings1;
        s.SetAutoSend(0);
        s.SetPrintAve(0);
        s.SetNewGrade(0);
        s.SetSendBinary(0);
        s.SetBlackRef(110);
        s.SetWhiteRef(3800);
        pieces.clear();
    }
    void TearDown() override
    {
        pieces.clear();
        AztecRun::TearDown();
    }
};

// The record, compact or full-range, ends with the firmware field, the port
// filled up to 40 characters and then the CR LF: once, at its end.
TEST_F(AztecSerialFill, RecordFillsTheLineToFortyBeforeItsEnd)
{
    for (int compact : {1, 0}) {
        SCOPED_TRACE(compact);
        pieces.clear();
        Init_Aztec_params();
        AztecSymbol.compact = static_cast<uint16_t>(compact);
        AztecSymbol.size = compact ? 15 : 19;
        std::memcpy(AztecSymbol.msgBuff, "AZTEC", 5);
        AztecSymbol.msgLen = 5;
        send_aztec_results();
        ASSERT_GE(pieces.size(), 3u);
        EXPECT_EQ(pieces.front(), compact ? "Symbology: Aztec Compact Code, " : "Symbology: Aztec Code, ");
        const std::vector<std::string> tail(pieces.end() - 3, pieces.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"Firmware: 3503, ", "<fill 40>", "\r\n"}));
        int fills = 0;
        for (const std::string &p : pieces) fills += p.rfind("<fill", 0) == 0 ? 1 : 0;
        EXPECT_EQ(fills, 1);
    }
}

}  // namespace
}  // namespace aztest
