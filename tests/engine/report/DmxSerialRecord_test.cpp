// The serial record of a Data Matrix symbol: the golden report's 10 x 10
// symbol of "123456", decoded in process from a drawn frame, its measured
// values then chosen by hand, so that each field follows from those values
// and the record's formats alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/linear/Reflectance.h"
#include "engine/report/SerialResultOutput.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/report/DmxGoldenMeasures.h"
#include "tests/engine/report/ReportFixture.h"
#include "tests/engine/report/SerialRecordText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class DmxSerialRecord : public ReportSink<dmxtest::DmxTest> {
protected:
    void SetUp() override
    {
        ReportSink<dmxtest::DmxTest>::SetUp();
        StartImage(kWidth, kHeight);
        // The tables the engine start-up takes from its memory bank.
        bad_circles = badCircles;
        left_ct_info = leftDots;
        right_ct_info = rightDots;
        op_settings1.SetDmxAperture(50);
        op_settings1.SetDoBlur(1);
        as9132valid = 0;
        dpm_decoded1 = dpm_decoded2 = 0;
        black_level = 0;
    }

    void TearDown() override
    {
        bad_circles = left_ct_info = right_ct_info = nullptr;
        as9132valid = 0;
        dpm_decoded1 = dpm_decoded2 = 0;
        black_level = 0;
        set_full_range(0, 4095);
        gtmax = gtmin = 0;
        ReportSink<dmxtest::DmxTest>::TearDown();
    }

    // Decodes the drawn symbol, then sets the golden report's values, those
    // of the record's own fields and the serial settings.
    void DecodeAndMeasure()
    {
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_DATAMATRIX;
        spec.data = "123456";
        spec.option2 = 1;
        spec.quietZones = true;
        qmtest::FrameSpec f;
        f.width = kWidth;
        f.height = kHeight;
        f.pixelsPerModule = 8.0;
        f.dark = 30;
        f.light = 210;
        const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(spec), f);
        ASSERT_EQ(bmp->CopyCameraFrame(frame.pixels.data(), unsigned(frame.height), unsigned(frame.width)), 1);
        bmp->SetActiveImage(CAMERA_PLANE);
        ASSERT_NE(dm_main(bmp, 0, kHeight - 1, 0, kWidth - 1), 0);
        ASSERT_EQ(std::string(reinterpret_cast<const char *>(dm_out()), size_t(dm_len())), "123456");

        iso15415_settings(op_settings1);
        choose_measures();
        // The MRD pair: the darkest light module 70 %, the lightest dark one
        // 25 %.
        reported_record()->low_value = 70;
        reported_record()->high_value = 25;
        op_settings1.SetComPort(2);
        op_settings1.SetAutoSend(1);
        op_settings1.SetSendBinary(0);
        op_settings1.SetBlackRef(110);
        op_settings1.SetWhiteRef(3800);
        op_settings1.SetDotPeen(0);
        op_settings1.SetPrintMil(0);
    }

    std::string Record() { return qmtest::sent_record(&qm); }

    alignas(8) unsigned char badCircles[BAD_CIRCLES_SIZE] = {};
    alignas(8) unsigned char leftDots[CT_INFO_SIZE] = {};
    alignas(8) unsigned char rightDots[CT_INFO_SIZE] = {};
};

// The golden report's general characteristics without the encoded
// characters, data codewords, error capacity used and error correction
// type, the module of lowest modulation with a hyphen.
const char kGeneral[] =
    "Matrix Size: 10x10 (Data: 8x8), Horizontal BWG: 12%, Vertical BWG: -6%, Total Codewords: 8, "
    "Error Correction Budget: 4, Errors Corrected: 1, Image: Black on white, Nominal X Dim: 8.0 mil, "
    "Contrast Uniformity:54 at module(3-6), MRD: 45% (70% - 25%), Stability: 78%, ";

// The golden report's quality lines cut before their pass marks, with the
// reflectances of 190 and 40 on the calibration 0 .. 250 after the contrast
// line: 76 % and 16 %.
const char kQuality[] =
    "1.UEC:     50% B, 2.SC:      60% B, Rl/Rd:76/16, 3a.MOD:        C, 3b.RM:         A, "
    "4.ANU:      6% B, 5.GNU:     12% A, 6.FPD:    3.0  B, 7.LLS:         A, 8.BLS:         A, "
    "9.LQZ:         A, 10.BQZ:        A, 11.TQZ:        B, 12.RQZ:        A, 13.TTR:    12% A, "
    "14.RTR:    25% A, 15.TCT:        A, 16.RCT:        A, 17.AG:    3.8  B, 18.DECODE:     A, ";

const char kTrailer[] = "Date: DD-Mon-YYYY, Time: HH:MM:SS, V0:110, V1:3800, Firmware: 3503, \r\n";

// Under ISO/IEC 15415: the symbology by its report phrase, the data
// rendered, the grade C(2.0) with the 5 mil aperture, 660 nm and the 45
// degree lighting, the general characteristics and the quality lines.
TEST_F(DmxSerialRecord, RecordUnderIso15415)
{
    DecodeAndMeasure();
    EXPECT_EQ(Record(), std::string("Symbology: DataMatrix, Data:123456, Overall ISO15415 Grade: C(2.0/05/660/45) , ") +
                            kGeneral + kQuality + kTrailer);
    // The record leaves the flag of its serial forms clear.
    EXPECT_EQ(send_flag, 0);
}

// The data field by SendBinary: the block form announces 6 x 3 = 18
// characters in one block and sends each byte's value after a slash; the
// raw form announces the length and sends the bytes.
TEST_F(DmxSerialRecord, DataFieldForms)
{
    DecodeAndMeasure();
    const struct {
        int sendBinary;
        const char *field;
    } cases[] = {{2, "Data:[<B:18><BL:1><JIS:0><BF:2>]/49/50/51/52/53/54, "}, {1, "Data:[6]123456, "}};
    for (const auto &c : cases) {
        op_settings1.SetSendBinary(static_cast<int8_t>(c.sendBinary));
        EXPECT_EQ(Record().rfind(std::string("Symbology: DataMatrix, ") + c.field + "Overall ISO15415 Grade: ", 0), 0u)
            << c.sendBinary;
    }
}

// The AIM grade and lines: print growth of 63 % dark in the horizontal
// clock track and 50 % in the vertical one reads |0.63 - 0.5| / 0.15 = 86 %,
// D; the AIM grade is the worst of UEC B, SC B, ANU B and that D. The AIM
// lines follow the quality lines: DCD, SC, BWG, then ANU and UEC renumbered.
TEST_F(DmxSerialRecord, AimGradeAndLines)
{
    DecodeAndMeasure();
    op_settings1.SetPrintAim(1);
    TdmFinder &f = *reported_finder();
    f.horzTrack->elementCount = 3;
    f.horzTrack->elementWidths[1] = 63.0f;
    f.horzTrack->elementWidths[2] = 37.0f;
    f.vertTrack->elementCount = 3;
    f.vertTrack->elementWidths[1] = 50.0f;
    f.vertTrack->elementWidths[2] = 50.0f;
    EXPECT_EQ(Record(), std::string("Symbology: DataMatrix, Data:123456, Overall ISO15415 Grade: C(2.0/05/660/45) , "
                                    "Overall AIM (ISO16022) Grade: D(1.0/05/660) , ") +
                            kGeneral + kQuality +
                            "1.DCD:         A, 2.SC:      60% B, 3.BWG:     86% D, 4.ANU:      6% B, "
                            "5.UEC:     50% B, " +
                            kTrailer);

    // Without PrintAve neither the ISO grade nor its quality lines. In
    // specular mode the formal grade ends in "/90" and the contrast is taken
    // against Rmax 190 above black 0: (150 x 100 + 95) / 190 = 79 %, A.
    op_settings1.SetPrintAve(0);
    op_settings1.SetSpecularMode(1);
    EXPECT_EQ(Record(), std::string("Symbology: DataMatrix, Data:123456, Overall AIM (ISO16022) Grade: D(1.0/05/660/90) , ") +
                            kGeneral +
                            "1.DCD:         A, 2.SC:      79% A, 3.BWG:     86% D, 4.ANU:      6% B, "
                            "5.UEC:     50% B, " +
                            kTrailer);
}

// The direct-part-mark method: the ISO/IEC 29158 grade with its "DPM"
// prefix and the lighting in that standard's notation, 45Q; symbol contrast
// (200 - 50) / 200 = 75 % of the light and dark means, A; the reflectances
// by the specular conversion with black 10 and Rmax 190: 100 % and
// (30 x 1000 + 90) / 180 = 167 tenths; the distortion grade 2 x (4 + 4 + 4 +
// 3 + 4) = 38 of the method's own levels, 3.8 B. The record keeps the
// ISO/IEC 15415 names SC, MOD and AG; the minimum reflectance line 19 reads
// 100 % without the calibration's white level.
TEST_F(DmxSerialRecord, DirectPartMarkLinesKeepTheIsoNames)
{
    DecodeAndMeasure();
    op_settings1.SetNewGrade(1);
    op_settings1.SetPotSettings3(0);
    DmxVerifyInfo &r = *reported_record();
    r.lightMean = 200;
    r.darkMean = 50;
    r.lGapLevel1[0] = r.lGapLevel1[1] = 4;
    r.qzLevel1[0] = 4;
    r.qzLevel1[1] = 3;
    r.clockSideLevel1 = 4;
    black_level = 10;
    dpm_decoded1 = 1;
    const std::string text = Record();
    EXPECT_EQ(text, std::string("Symbology: DataMatrix, Data:123456, Overall ISO29158 Grade: C(DPM 2.0/05/660/45Q) , ") +
                        kGeneral +
                        "1.UEC:     50% B, 2.SC:      75% A, Rl/Rd:100/16, 3a.MOD:        C, 3b.RM:         A, "
                        "4.ANU:      6% B, 5.GNU:     12% A, 6.FPD:    3.0  B, 7.LLS:         A, 8.BLS:         A, "
                        "9.LQZ:         A, 10.BQZ:        A, 11.TQZ:        B, 12.RQZ:        A, 13.TTR:    12% A, "
                        "14.RTR:    25% A, 15.TCT:        A, 16.RCT:        A, 17.AG:    3.8  B, 18.DECODE:     A, "
                        "19.MR:    100% A, " +
                        kTrailer);
}

// A symbol of two data regions side by side lists its own finder lines;
// under the direct-part-mark method only the contrast, modulation and
// distortion lines take the ISO/IEC 15415 names: the transition-ratio line
// in place 17 of the list keeps its own.
TEST_F(DmxSerialRecord, TwoRegionListRenamesOnlyItsOwnLines)
{
    DecodeAndMeasure();
    reported_finder()->multiDataRegions = 2;
    op_settings1.SetNewGrade(1);
    const std::string text = Record();
    const size_t from = text.find("Stability: ");
    ASSERT_NE(from, std::string::npos) << text;
    std::vector<std::string> labels;
    for (size_t at = text.find(", ", from) + 2; text.compare(at, 6, "Date: ") != 0; at = text.find(", ", at) + 2)
        labels.push_back(text.substr(at, text.find(':', at) - at));
    EXPECT_EQ(labels, (std::vector<std::string>{"1.UEC",     "2.SC",      "Rl/Rd",     "3a.MOD",    "3b.RM",
                                                "4.ANU",     "5.GNU",     "6.FPD",     "7.LLS",     "8.BLS",
                                                "9.LQZ",     "10.BQZ",    "11a.ULQZ",  "11b.URQZ",  "12a.RUQZ",
                                                "12b.RLQZ",  "13a.LQTTR", "13b.RQTTR", "14a.LQRTR", "14b.RQRTR",
                                                "15a.LQTCT", "15b.RQTCT", "16a.LQRCT", "16b.RQRCT", "17.AG",
                                                "18.DECODE", "19.MR"}));
}

// AS9132: with a valid result the grade (PASS: contrast above 20 %, the
// angle and the dots passing) and the dot-peen lines 1, 2, 4, 5 and 6, and
// 7 and 8 for dot-peened marks; without a valid result neither.
TEST_F(DmxSerialRecord, As9132GradeAndDotPeenLines)
{
    DecodeAndMeasure();
    op_settings1.SetPrintAve(0);
    op_settings1.SetPrintAiqg(1);
    DmxVerifyInfo &r = *reported_record();
    r.distortionAngle = 2.5f;
    r.anglePass = 1;
    r.dotPass = 1;
    r.totalModules = 100.0f;
    r.failedModules = 3.0f;
    r.failedFraction = 0.25f;
    r.sizeFailed = 0.125f;
    r.centerOffsetFailed = 0.5f;
    r.ovalityFailed = 0.75f;
    EXPECT_EQ(Record(), std::string("Symbology: DataMatrix, Data:123456, ") + kGeneral + kTrailer);

    as9132valid = 1;
    const std::string lines = "DA(Degrees): 2.50       Pass, Symbol Contrast:60%     PASS, Total Modules failed:3, "
                              "Total Modules failed:25.0% FAIL, Size failed:12.5%, ";
    EXPECT_EQ(Record(),
              std::string("Symbology: DataMatrix, Data:123456, AS9132 Grade: PASS , ") + kGeneral + lines + kTrailer);
    op_settings1.SetDotPeen(1);
    r.dotPass = 0;
    EXPECT_EQ(Record(), std::string("Symbology: DataMatrix, Data:123456, AS9132 Grade: FAIL , ") + kGeneral + lines +
                            "Center Offset failed:50.0%, Ovality failed:75.0%, " + kTrailer);
}

// AutoSend bit 6: "Modulation Values", then one record per module row from
// the quiet-zone ring above the symbol (-1) to the one below it (10),
// numbered from 1, each with the 12 modules of columns -1 to 10. The ring is
// light and fully modulated (capped at 99); the L's left column and bottom
// row are dark; the top and right clock tracks alternate, dark where their
// module counts an even number of places from the L's corner column or row.
TEST_F(DmxSerialRecord, ModulationRecordsFromTheQuietZoneRing)
{
    DecodeAndMeasure();
    op_settings1.SetAutoSend(0x40 | 1);
    const std::string text = Record();
    const std::vector<std::string> rows =
        qmtest::lines_after(text, "Firmware: 3503, \r\nModulation Values, \r\n");
    ASSERT_EQ(rows.size(), 12u);
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        const int row = int(k) - 1;
        EXPECT_EQ(rows[k].rfind("Mod Row#:" + std::to_string(k + 1) + ", ", 0), 0u) << rows[k];
        std::string colours;
        std::vector<int> values;
        for (size_t p = rows[k].find("Value: "); p != std::string::npos; p = rows[k].find("Value: ", p + 1)) {
            colours += rows[k][p + 7];
            values.push_back(std::atoi(rows[k].c_str() + p + 9));
        }
        ASSERT_EQ(colours.size(), 12u) << rows[k];
        EXPECT_EQ(rows[k].substr(rows[k].size() - 2), ", ");
        if (row == -1 || row == 10) {
            EXPECT_EQ(colours, std::string(12, 'W'));
            EXPECT_EQ(values, std::vector<int>(12, 99));
            continue;
        }
        EXPECT_EQ(colours.front(), 'W');
        EXPECT_EQ(colours.back(), 'W');
        EXPECT_EQ(values.front(), 99);
        EXPECT_EQ(values.back(), 99);
        if (row == 0)
            EXPECT_EQ(colours, "WBWBWBWBWBWW");
        else if (row == 9)
            EXPECT_EQ(colours, "WBBBBBBBBBBW");
        else {
            EXPECT_EQ(colours[1], 'B');
            EXPECT_EQ(colours[10], row % 2 == 1 ? 'B' : 'W');
        }
        for (const int v : values) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 99);
        }
    }
}

}  // namespace
