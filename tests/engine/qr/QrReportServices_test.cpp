#include "engine/qr/QrReportServices.h"

#include <gtest/gtest.h>

#include "engine/qr/QrDecodeState.h"
#include "tests/engine/qr/QrFixture.h"

namespace qrtest {
namespace {

using QrResults = QrTest;

void setBlocks(int version, bool micro, int eccPerBlock, std::initializer_list<int> errors)
{
    qrDec.version = version;
    qrDec.isMicro = micro ? 1 : 0;
    qrDec.eccPerBlock = eccPerBlock;
    qrDec.numBlocks = static_cast<int>(errors.size());
    int b = 0;
    for (const int e : errors)
        numErrorInBlock[b++] = e;
}

TEST_F(QrResults, UnusedErrorCorrectionOfAnErrorFreeSymbolIsWhole)
{
    setBlocks(5, false, 18, {0, 0, 0, 0});
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(qr_uec_value(b), 100);
    EXPECT_EQ(qr_overall_uec_value(), 100);
}

// (100 (b - 2e) + b / 2) / b per block, b the block's error-correction
// codewords less those held back against miscorrection (none from version 4
// on); the symbol takes its worst block.
TEST_F(QrResults, UnusedErrorCorrectionWithErrors)
{
    setBlocks(5, false, 18, {0, 3, 5, 1});
    EXPECT_EQ(qr_uec_value(0), 100);
    EXPECT_EQ(qr_uec_value(1), 67);  // 1209 / 18
    EXPECT_EQ(qr_uec_value(2), 44);  // 809 / 18
    EXPECT_EQ(qr_uec_value(3), 89);  // 1609 / 18
    EXPECT_EQ(qr_overall_uec_value(), 44);
    EXPECT_EQ(GetWorstErrorBlock(), 5);

    setBlocks(12, false, 26, {4});
    EXPECT_EQ(qr_overall_uec_value(), 69);  // 1813 / 26
}

// Version 1 of QR Code corrects errors like any other version; only Micro QR
// M1, which corrects none, is always whole. The codewords held back against
// miscorrection are no budget: 1-M keeps 8 of its 10, 1-L 4 of its 7, M2-L 2
// of its 5, so each at its correction limit has nothing left.
TEST_F(QrResults, OnlyMicroQrM1IsAlwaysWhole)
{
    setBlocks(1, false, 10, {2});
    EXPECT_EQ(qr_uec_value(0), 50);  // 404 / 8
    EXPECT_EQ(qr_overall_uec_value(), 50);
    setBlocks(1, false, 10, {4});
    EXPECT_EQ(qr_overall_uec_value(), 0);
    setBlocks(1, false, 7, {2});
    EXPECT_EQ(qr_overall_uec_value(), 0);
    setBlocks(1, false, 17, {0});
    EXPECT_EQ(qr_overall_uec_value(), 100);

    setBlocks(1, true, 2, {1});
    EXPECT_EQ(qr_uec_value(0), 100);
    EXPECT_EQ(qr_overall_uec_value(), 100);

    setBlocks(2, true, 5, {1});
    EXPECT_EQ(qr_overall_uec_value(), 0);
    setBlocks(3, true, 8, {1});
    EXPECT_EQ(qr_overall_uec_value(), 67);  // 403 / 6
}

TEST_F(QrResults, NotionalGradeOnBothScales)
{
    const struct {
        int b, errors;
        int grade, newGrade;  // v in the comment
    } cases[] = {
        {10, 0, 4, 4},   // 100 (8 correcting)
        {26, 5, 4, 4},   // 62
        {10, 2, 3, 3},   // 50 (8 correcting)
        {7, 1, 3, 3},    // 50 (4 correcting)
        {16, 4, 3, 3},   // 50
        {18, 5, 2, 3},   // 44
        {22, 7, 1, 3},   // 36
        {20, 7, 1, 3},   // 30
        {13, 4, 1, 3},   // 33 (12 correcting)
        {21, 8, 0, 0},   // 20 (20 correcting)
        {10, 5, 0, 0},   // -24 (8 correcting)
        {0, 3, 4, 4},    // no error correction
    };
    for (const auto &c : cases) {
        qrDec.eccPerBlock = c.b;
        settings.SetNewGrade(0);
        EXPECT_EQ(notional_qr_uec_value(c.errors), c.grade) << c.b << "/" << c.errors;
        settings.SetNewGrade(1);
        EXPECT_EQ(notional_qr_uec_value(c.errors), c.newGrade) << c.b << "/" << c.errors;
    }
}

TEST_F(QrResults, LevelLettersAndWorstBlock)
{
    const char letters[] = {'L', 'M', 'Q', 'H', 'L', 'L'};
    const int levels[] = {0, 1, 2, 3, 4, -1};
    for (int k = 0; k < 6; ++k) {
        qrDec.eccLevel = levels[k];
        EXPECT_EQ(GetEccLevel(), letters[k]) << levels[k];
    }
    setBlocks(7, false, 26, {1, 3, 2, 0, 3});
    EXPECT_EQ(GetWorstErrorBlock(), 3);
    setBlocks(7, false, 26, {2});
    numErrorInBlock[1] = 9;
    EXPECT_EQ(GetWorstErrorBlock(), 2);
}

TEST_F(QrResults, MessageAndFlagsReadTheDecodeState)
{
    qrDec.messageText = nullptr;
    ASSERT_NE(GetQRMessage(), nullptr);
    EXPECT_STREQ(GetQRMessage(), "");
    qrDec.messageText = message.data();
    message[0] = 'Q';
    message[1] = 0;
    qrDec.messageLength = 1;
    EXPECT_EQ(GetQRMessage(), reinterpret_cast<char *>(message.data()));
    EXPECT_EQ(GetQRMessageLength(), 1);
    qrDec.isMicro = -1;
    EXPECT_EQ(IsMicroQR(), -1);
    intqrsize = 17;
    EXPECT_EQ(GetQrSize(), 17);
    EXPECT_EQ(GetQRSize2(), 17);
}

}  // namespace
}  // namespace qrtest
