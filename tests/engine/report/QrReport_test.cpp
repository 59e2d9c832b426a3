// The QR Code report text, its XML entry and serial record for a symbol read
// in process: a version 1-M QR Code of "0123456789" drawn by zint at 6 pixels
// a module with mask 3 is decoded by the engine's QR run, then every measured
// value the report prints is set by hand, so the text follows from those
// values and ISO/IEC 18004 alone.

#include "engine/report/QrReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/linear/Reflectance.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "engine/qr/QrVerify.h"
#include "engine/report/GuiResults.h"
#include "engine/report/PrintableData.h"
#include "engine/report/SerialResultOutput.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "tests/engine/datamatrix/DmxFixture.h"
#include "tests/engine/qr/QrFixture.h"
#include "tests/engine/report/ReportFixture.h"
#include "tests/engine/report/SerialRecordText.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/engine/xmlreport/XmlText.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"

namespace {

// zint's option_3 for QR Code: mask n is chosen by (n + 1) << 8.
constexpr int kMask3 = (3 + 1) << 8;
constexpr int kVersion40NumericCapacity = 7089;

class QrReportTest : public ReportSink<dmxtest::DmxTest> {
protected:
    void SetUp() override
    {
        ReportSink<dmxtest::DmxTest>::SetUp();
        qrDec = {};
        intqrsize = 0;
        nummoderrors = 0;
        inBuf = inStore.data();
        outMsgBuf = messageStore.data();
        datapos = walkStore.data();
        inAutoMode = 0;
        autoModeDecoded = 0;
        StartImage(640, 480);
    }

    void TearDown() override
    {
        set_full_range(0, 4095);
        gtmax = gtmin = 0;
        inBuf = outMsgBuf = datapos = nullptr;
        q_decoded = nullptr;
        ReportSink<dmxtest::DmxTest>::TearDown();
    }

    // Decodes the drawn symbol, then sets every measured value by hand.
    void DecodeAndMeasure()
    {
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_QRCODE;
        spec.option1 = 2;
        spec.option2 = 1;
        spec.option3 = kMask3;
        spec.data = "0123456789";
        spec.quietZones = true;
        qmtest::FrameSpec f;
        f.width = imageWidth;
        f.height = imageHeight;
        f.pixelsPerModule = 6;
        const qmtest::Frame frame = qmtest::renderFrame(qmtest::encodeSymbol(spec), f);
        Paint([&frame](int r, int c) { return frame.at(c, r); });
        ASSERT_NE(FindPatterns(0, imageHeight - 1, 0, imageWidth - 1), nullptr);
        ASSERT_EQ(std::string(GetQRMessage(), static_cast<size_t>(GetQRMessageLength())), "0123456789");

        op_settings1.SetPrintAve(1);
        op_settings1.SetPrintAscii(1);
        op_settings1.SetPrintCodewords(1);
        op_settings1.SetPrintElements(0);
        op_settings1.SetPrintReportSrp(0);
        op_settings1.SetWavelength(660);
        op_settings1.SetV0(0);
        op_settings1.SetV1(255);
        selectedLights = 0;
        inAutoMode = 0;
        autoModeDecoded = 0;
        DmxVerifyInfo &r = *reported_record();
        r.aperture = 50;                 // 5.0 mil
        r.light_module_flag = 0;
        r.noFailedCandidate = 1;
        r.rmax = 220;                    // SC (220 - 30) / 255 = 75 %: A
        r.rmin = 30;
        r.modGrade = 3;
        r.rmGrade = 4;
        r.axialNonuniformity = 0.0645f;  // 64 thousandths: 6.4 %, B
        r.gridNonuniformity = 20.0f;     // A
        r.horzGrowth = 0.05f;
        r.vertGrowth = 0.10f;
        r.qrFpdGrade = 4;
        r.qrUpperLeftFinderGrade = 4;
        r.qrUpperRightFinderGrade = 4;
        r.qrLowerLeftFinderGrade = 4;
        r.qrHorzTimingGrade = 4;
        r.qrVertTimingGrade = 3;
        // Version 1 has no alignment pattern and no version information.
        r.qrAlignmentGrade = 6;
        r.qrVersionInfoGrade = 6;
        r.qrFormatInfoGrade = 4;
        // The grey extremes as reflectances on the calibration 0 .. 255:
        // 220 is 86.3 %, 30 is 11.8 %.
        gtmax = 220;
        gtmin = 30;
        // 1.1 mil a pixel (572 / 52 tenths): 6-pixel modules are 6.6 mil.
        op_settings1.SetPixelMil(1);
        op_settings1.SetMilFactor(572);
    }

    std::string Print()
    {
        closeFiles();
        openFiles();
        ResetForNewCode();
        print_qr_report(&qm);
        closeFiles();
        return printTxt();
    }

    // "report.xml" of the symbol as the verification writes it; whether
    // xmllint reads it.
    std::string WriteXml(bool *wellFormed)
    {
        UserInformation info{};
        InitializeXmlReport(info, "01/01/2024", "12:00:00", "test", "QRTEST", "");
        GenerateXmlReport(&qm);
        FinalizeXmlReport();
        const std::string lint = "xmllint --noout " + dir.file("report.xml") + " 2>/dev/null";
        *wellFormed = std::system(lint.c_str()) == 0;
        return qmtest::readFile(dir.file("report.xml"));
    }

    std::vector<unsigned char> inStore = std::vector<unsigned char>(IN_BUF_SIZE);
    std::vector<unsigned char> messageStore = std::vector<unsigned char>(OUT_MSG_BUF_SIZE);
    std::vector<unsigned char> walkStore = std::vector<unsigned char>(DATAPOS_SIZE);
    PhraseTable phrases;
};

// ISO/IEC 18004, numeric mode of version 1-M: mode 0001, count 10 in 10
// bits, 012 345 678 in 10 bits each, 9 in 4 bits, terminator 0000, padded to
// whole bytes, then the pad codewords 236 and 17 up to the 16 data
// codewords; 10 error-correction codewords of the one block.
std::vector<int> expected_codewords()
{
    const std::vector<int> data = {0x10, 0x28, 0x0C, 0x56, 0x6A, 0x69, 0x00, 0xEC,
                                   0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC};
    std::vector<int> all = data;
    for (const int e : qrtest::rsEncode(data, 10))
        all.push_back(e);
    return all;
}

// Lines of eight codewords as the report prints them: "%4X", the blank of
// the third column a '0'.
std::string codeword_lines(const std::vector<int> &words)
{
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        char cell[8];
        std::snprintf(cell, sizeof cell, "  %02X", words[i]);
        out += cell;
        if (i % 8 == 7 || i + 1 == words.size())
            out += "\r\n";
    }
    return out;
}

TEST_F(QrReportTest, GoldenReportOfASmallSymbol)
{
    DecodeAndMeasure();
    const std::string expected =
        " \r\n"
        "Symbology: QR\r\n"
        "Data:\r\n"
        "0123456789 \r\n"
        " \r\n"
        "Overall ISO15415 Grade: B(3.0)\r\n"
        "3.0/05/660\r\n"
        " \r\n"
        " \r\n"
        "General Characteristics:\r\n"
        "QR Size: 21x21\r\n"
        "Horizontal BWG: 5%\r\n"
        "Vertical BWG: 10%\r\n"
        "Encoded characters: 10\r\n"
        "Total Codewords: 26\r\n"
        "Data Codewords: 16\r\n"
        "Error Correction Budget: 10\r\n"
        "Errors Corrected: 0\r\n"
        "Error Capacity Used: 0\r\n"
        "Error Correction Level:M\r\n"
        "Data Mask Pattern:3\r\n"
        "Image: Black on white\r\n"
        "Nominal X Dim : 6.6 mil\r\n"
        "ECI: 000003\r\n"
        " \r\n"
        "Print Quality Parameters:\r\n"
        "1.UEC:    100% A        Pass\r\n"
        "2.SC:      75% A(86/11) Pass\r\n"
        "3a.MOD:        B        Pass\r\n"
        "3b.RM:         A        Pass\r\n"
        "4.ANU:    6.4% B        Pass\r\n"
        "5.GNU:     20% A        Pass\r\n"
        "6.FPD:    4.0  A        Pass\r\n"
        "7.ULP:         A        Pass\r\n"
        "8.URP:         A        Pass\r\n"
        "9.LLP:         A        Pass\r\n"
        "10.HCT:        A        Pass\r\n"
        "11.VCT:        B        Pass\r\n"
        "12.ALP:        N/A       N/A\r\n"
        "13.VIB:        N/A       N/A\r\n"
        "14.FIB:        A        Pass\r\n"
        "15.DECODE:     A        Pass\r\n"
        " \r\n"
        "ASCII Values:\r\n"
        "048 049 050 051 052 053 054 055\r\n"
        "056 057\r\n"
        " \r\n"
        "QR Codewords:\r\n" +
        codeword_lines(expected_codewords()) +
        "  *=Fixed by Error Correction\r\n"
        "\r\n"
        " \r\n"
        " \r\n"
        " \r\n"
        " \r\n"
        " \r\n";
    EXPECT_EQ(Print(), expected);

    // The results record: the data, the symbology, the grade texts and the
    // slots of the quality lines.
    EXPECT_STREQ(guiResults.primary.data, "0123456789");
    EXPECT_EQ(guiResults.primary.dataLen, 10);
    EXPECT_STREQ(guiResults.primary.symbology, "QR");
    EXPECT_STREQ(guiResults.iso15415Grade, "B");
    EXPECT_STREQ(guiResults.iso16022Grade, "N/A");
    EXPECT_STREQ(guiResults.as9132Grade, "N/A");
    EXPECT_STREQ(guiResults.spot, "5");
    EXPECT_STREQ(guiResults.primary.uec, "A (100%)");
    EXPECT_STREQ(guiResults.primary.sc, "A (75%)");
    EXPECT_STREQ(guiResults.primary.mod, "B");
    EXPECT_STREQ(guiResults.primary.rm, "A");
    EXPECT_STREQ(guiResults.primary.anu, "B (6%)");
    EXPECT_STREQ(guiResults.primary.gnu, "A (20%)");
    EXPECT_STREQ(guiResults.primary.fpd, "A (4)");
    // The data page: the ASCII values and the codewords; the quality page:
    // the grade and its formal line.
    const std::string detail = guiResults.dataDetail;
    EXPECT_EQ(detail, "ASCII Values:\r\n048 049 050 051 052 053 054 055\r\n056 057\r\n\r\nQR Codewords:\r\n" +
                          codeword_lines(expected_codewords()) + "  *=Fixed by Error Correction\r\n");
    EXPECT_NE(std::string(guiResults.printQualityParam).find("Overall ISO15415 Grade: B(3.0)\r\n3.0/05/660\r\n\r\n"),
              std::string::npos);
}

// The pass line compares the grade with the pass grade: a B passes a pass
// grade of B and fails one of A; pass grade 5 takes the MIL-STD-130 pass
// letter.
TEST_F(QrReportTest, PassLineComparesTheGradeWithThePassGrade)
{
    DecodeAndMeasure();
    const struct {
        int passGrade;
        int milLetter;
        const char *line;
    } cases[] = {{3, 'B', "Pass Criterion set to 3.0(B) - PASS\r\n \r\n"},
                 {4, 'B', "FAIL (ISO15415 Grade less than A)\r\n \r\n"},
                 {5, 'A', "FAIL (ISO15415 Grade less than A)\r\n \r\n"},
                 {5, 'C', "Pass Criterion set to 2.0(C) - PASS\r\n \r\n"}};
    for (const auto &c : cases) {
        op_settings1.SetPassGrade(static_cast<int8_t>(c.passGrade));
        op_settings1.SetMil130PassGrade(static_cast<uint8_t>(c.milLetter));
        const std::string text = Print();
        EXPECT_NE(text.find(std::string("3.0/05/660\r\n \r\n") + c.line), std::string::npos)
            << c.passGrade << '/' << char(c.milLetter) << '\n'
            << text;
        EXPECT_EQ(text.find("PASS") != std::string::npos, c.line[0] == 'P') << c.passGrade;
    }
    op_settings1.SetPassGrade(0);
    EXPECT_EQ(Print().find("Pass Criterion"), std::string::npos);
}

// A Micro QR symbol is named uQR; URP, LLP, ALP and VIB graded 6 read N/A
// also in the XML entry, no other line does; the direct-part-mark grading
// adds the MR line (number 16) and names the grade ISO29158.
TEST_F(QrReportTest, MicroQrNamesAndTheDirectPartMarkList)
{
    DecodeAndMeasure();
    qrDec.isMicro = 1;
    const std::string micro = Print();
    EXPECT_NE(micro.find("Symbology: uQR\r\n"), std::string::npos) << micro;
    EXPECT_NE(micro.find("uQR Codewords:\r\n"), std::string::npos) << micro;
    EXPECT_STREQ(guiResults.primary.symbology, "uQR");
    qrDec.isMicro = 0;

    EXPECT_EQ(qr_grade_lines(16), nullptr);
    op_settings1.SetNewGrade(1);
    op_settings1.SetSpecularMode(1);
    EXPECT_STREQ(qr_grade_lines(16), "16.MR:      N/A");
    EXPECT_EQ(qr_grade_lines(17), nullptr);
    EXPECT_NE(Print().find("Overall ISO29158 Grade: "), std::string::npos);
    for (int k = 0; k <= 16; ++k)
        EXPECT_EQ(qr_line_not_applicable(k), k == 12 || k == 13 ? 1 : 0) << k;
}

// The XML entry holds the printed grade, the printed parameters and the
// codewords; report.xml is well formed.
TEST_F(QrReportTest, XmlEntryHoldsThePrintedGrades)
{
    DecodeAndMeasure();
    const std::string print = Print();
    formatOutputData();
    bool wellFormed = false;
    const std::string xml = WriteXml(&wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_NE(xml.find("<SymbologyType>QR</SymbologyType>"), std::string::npos) << xml;

    const std::string grades = qmtest::section(xml, 1);
    EXPECT_EQ(qmtest::texts(grades, "Standard"), (std::vector<std::string>{"ISO15415", "Overall Grade"}));
    EXPECT_EQ(qmtest::texts(grades, "Grade"), (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(qmtest::texts(grades, "ValueGrade"), (std::vector<std::string>{"3.0", "3.0"}));
    EXPECT_EQ(qmtest::texts(grades, "FormalGrade").at(0), "3.0/05/660/45");
    EXPECT_EQ(qmtest::texts(grades, "Check"), std::vector<std::string>{"PASS"});

    const std::string quality = qmtest::section(xml, 2);
    EXPECT_EQ(qmtest::texts(quality, "Grade"),
              (std::vector<std::string>{"A", "A", "B", "A", "B", "A", "A", "A", "A", "A", "A", "B", "N/A", "N/A",
                                        "A", "A"}));
    EXPECT_EQ(qmtest::texts(quality, "Value"), (std::vector<std::string>{"100%", "75%", "6.4%", "20%", "4.0"}));
    // Rounded to whole percent in the entry.
    EXPECT_EQ(qmtest::texts(quality, "Data"), std::vector<std::string>{"Rl/Rd(86/12)"});
    const std::vector<std::string> checks = qmtest::texts(quality, "Check");
    ASSERT_EQ(checks.size(), 16u);
    for (size_t k = 0; k < checks.size(); ++k)
        EXPECT_EQ(checks[k], k == 12 || k == 13 ? "N/A" : "PASS") << k;

    const std::vector<std::string> general = qmtest::texts(qmtest::section(xml, 6), "Data");
    EXPECT_EQ(general, (std::vector<std::string>{"21x21", "5%", "10%", "10", "26", "16", "10", "0", "0", "M", "3",
                                                 "Black on white", "6.6 mil", "000003"}));
    const std::vector<int> words = expected_codewords();
    std::vector<std::string> hex;
    for (const int w : words) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", w);
        hex.emplace_back(text);
    }
    const std::string codewords = qmtest::section(xml, 13);
    EXPECT_EQ(qmtest::texts(codewords, "Value"), hex);
    EXPECT_NE(xml.find("sectionTitle=\"QR Codewords\" sectionID=\"13\""), std::string::npos) << xml;
    EXPECT_EQ(qmtest::texts(qmtest::section(xml, 16), "Value"),
              (std::vector<std::string>{"048", "049", "050", "051", "052", "053", "054", "055", "056", "057"}));

    // A pass grade of A fails the B; without one a grade below C fails.
    op_settings1.SetPassGrade(4);
    const std::string failing = qmtest::section(WriteXml(&wellFormed), 1);
    EXPECT_EQ(qmtest::texts(failing, "Standard").back(), "Acceptance Criteria");
    EXPECT_EQ(qmtest::texts(failing, "Check").back(), "FAIL (Grade less than A)");
    op_settings1.SetPassGrade(0);
    reported_record()->modGrade = 0;
    const std::string f = qmtest::section(WriteXml(&wellFormed), 1);
    EXPECT_EQ(qmtest::texts(f, "Grade").back(), "F");
    EXPECT_EQ(qmtest::texts(f, "Check").back(), "FAIL");
}

// A version 40 numeric message of 7,089 characters: the results record keeps
// its first 4,095, the XML entry the whole message, the serial record its
// rendered beginning; nothing is written past a buffer.
TEST_F(QrReportTest, LongestMessageIsCutAtTheRecordsBound)
{
    DecodeAndMeasure();
    std::string message(kVersion40NumericCapacity, '0');
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<char>('0' + i % 10);
    std::memcpy(messageStore.data(), message.data(), message.size());
    messageStore[message.size()] = 0;
    qrDec.messageText = messageStore.data();
    qrDec.messageLength = kVersion40NumericCapacity;

    const std::string print = Print();
    EXPECT_NE(print.find("Encoded characters: 7089\r\n"), std::string::npos);
    EXPECT_EQ(guiResults.primary.dataLen, GUI_DATA_SIZE - 1);
    EXPECT_EQ(std::string(guiResults.primary.data), message.substr(0, GUI_DATA_SIZE - 1));
    formatOutputData();
    EXPECT_EQ(guiResults.dataLength, GUI_DATA_SIZE - 1);

    op_settings1.SetUnicodeData(1);
    bool wellFormed = false;
    const std::string xml = WriteXml(&wellFormed);
    EXPECT_TRUE(wellFormed);
    // The entry's Unicode block holds the whole message: 7,089 bytes are at
    // least 9,452 base64 characters.
    const size_t from = xml.find("<UnicodeFrm>");
    ASSERT_NE(from, std::string::npos);
    size_t base64 = 0;
    for (size_t i = from + 12; i < xml.size() && xml[i] != '<'; ++i)
        base64 += xml[i] != ' ' && xml[i] != '\n' ? 1 : 0;
    EXPECT_GE(base64, 9452u);

    op_settings1.SetComPort(2);
    op_settings1.SetAutoSend(1);
    send_results(&qm);
    const std::string serial = qmtest::readFile(dir.file("serial.txt"));
    EXPECT_EQ(serial.rfind("Symbology: QR, Data:0123456789", 0), 0u) << serial.substr(0, 80);
}

// The serial record of the symbol: the fields in their order, the data in
// block form.
TEST_F(QrReportTest, SerialRecord)
{
    DecodeAndMeasure();
    op_settings1.SetComPort(2);
    op_settings1.SetAutoSend(1);
    op_settings1.SetSendBinary(2);
    op_settings1.SetBlackRef(110);
    op_settings1.SetWhiteRef(3800);
    send_results(&qm);
    const std::string serial = qmtest::with_time_formats(qmtest::readFile(dir.file("serial.txt")));
    // Ten digits of two characters and their slash: 30 characters, one block.
    EXPECT_EQ(serial,
              "Symbology: QR, Data:[<B:30><BL:1><JIS:0><BF:2>]/48/49/50/51/52/53/54/55/56/57, "
              "Overall ISO15415 Grade: B(3.0/05/660/45) , "
              "Matrix Size: 21x21, Horizontal BWG: 5%, Vertical BWG: 10%, Total Codewords: 26, "
              "Error Correction Budget: 10, Errors Corrected: 0, Nominal X Dim = 6.6 mil, "
              "1.UEC:    100% A, 2.SC:      75% A, Rl/Rd:86/11, 3a.MOD:        B, 3b.RM:         A, "
              "4.ANU:    6.4% B, 5.GNU:     20% A, 6.FPD:    4.0  A, 7.ULP:         A, 8.URP:         A, "
              "9.LLP:         A, 10.HCT:        A, 11.VCT:        B, 12.ALP:        N/A, 13.VIB:        N/A, "
              "14.FIB:        A, 15.DECODE:     A, "
              "Date: DD-Mon-YYYY,Time: HH:MM:SS,V0:110, V1:3800, Firmware: 3503, \r\n");
}

// AutoSend bit 6: after the record, "Modulation Values" and one line per
// module row, numbered from 1, each of the 21 modules with its colour and
// modulation. Row 1 starts with the upper-left finder's seven dark modules
// and its light separator and ends with the upper-right finder's seven.
TEST_F(QrReportTest, ModulationRecordsFollowTheRecord)
{
    DecodeAndMeasure();
    op_settings1.SetComPort(2);
    op_settings1.SetAutoSend(0x40 | 1);
    send_results(&qm);
    const std::string serial = qmtest::readFile(dir.file("serial.txt"));
    const std::vector<std::string> rows =
        qmtest::lines_after(serial, "Firmware: 3503, \r\nModulation Values, \r\n");
    ASSERT_EQ(rows.size(), 21u);
    for (size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r].rfind("Mod Row#:" + std::to_string(r + 1) + ", ", 0), 0u) << rows[r];
        std::vector<std::string> colours;
        for (size_t p = rows[r].find("Value: "); p != std::string::npos; p = rows[r].find("Value: ", p + 1)) {
            const int value = std::atoi(rows[r].c_str() + p + 9);
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 99);
            colours.push_back(rows[r].substr(p + 7, 1));
        }
        ASSERT_EQ(colours.size(), 21u);
        if (r == 0) {
            std::string first;
            for (const std::string &c : colours)
                first += c;
            EXPECT_EQ(first.substr(0, 8), "BBBBBBBW");
            EXPECT_EQ(first.substr(13), "WBBBBBBB");
        }
    }
}

}  // namespace
