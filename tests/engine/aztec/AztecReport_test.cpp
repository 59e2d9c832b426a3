// The Aztec report text, its XML entry and serial record for a symbol read
// in process: a compact Aztec symbol of one layer holding "AZTEC", drawn by
// zint at 6 pixels a module, is decoded by the engine's Aztec run, then
// every measured value the report prints is set by hand, so the text
// follows from those values and ISO/IEC 24778 alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/linear/Reflectance.h"
#include "engine/report/GuiResults.h"
#include "engine/report/PrintableData.h"
#include "engine/report/SerialResultOutput.h"
#include "engine/xmlreport/XmlReportFrame.h"
#include "tests/engine/aztec/AztecFixture.h"
#include "tests/engine/aztec/AztecRunFixture.h"
#include "tests/engine/report/ReportFixture.h"
#include "tests/engine/report/SerialRecordText.h"
#include "tests/engine/xmlreport/PhraseTable.h"
#include "tests/engine/xmlreport/XmlText.h"

namespace {

// Every character of "AZTEC" is in the Upper table, so the whole message needs no latch or shift,
// and the report counts 5 encoded characters and prints the ASCII values 065 090 084 069 067.
const std::string kData = "AZTEC";

// ISO/IEC 24778 upper mode, 5 bits a character: A 2, Z 27, T 21, E 6, C 4;
// cut into 6-bit codewords with the standard's stuffing: 5, 46, 41, 34 and
// 31 (the last padded with ones); a compact symbol of one layer holds 17
// codewords, so 12 Reed-Solomon check codewords over GF(64) follow.
std::vector<int> expected_codewords()
{
    aztest::BitWriter w;
    w.put(2, 5).put(27, 5).put(21, 5).put(6, 5).put(4, 5);
    // The 25 message bits fill four 6-bit codewords and leave 1 bit. With ones as padding, the
    // fifth codeword is 011111 = 31. None of the five words is all zeros or all ones, so stuffing
    // adds no bit and the list stays at five data codewords.
    std::vector<int> words = aztest::stuff(w.bits, 6);
    EXPECT_EQ(words, (std::vector<int>{5, 46, 41, 34, 31}));
    // Twelve check codewords over GF(64) with the field polynomial 67 (x^6 + x + 1). The test
    // compares the first 17 entries with what the decoder read, and compares the whole list with
    // the report's codeword lines and the XML codeword section.
    return aztest::rsEncode(words, 12, 64, 67);
}

// Lines of eight codewords as the report prints them: "%4X", the blank of
// the third column a '0'.
std::string codeword_lines(const std::vector<int> &words)
{
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        char cell[8];
        // Each cell is two blanks and two hex digits. Codewords are below 64, so 4 characters plus
        // the terminator fit the 8-byte buffer.
        std::snprintf(cell, sizeof cell, "  %02X", words[i]);
        out += cell;
        // The line ends after every eighth codeword and after the last one. The 17 codewords
        // therefore print as lines of 8, 8 and 1.
        if (i % 8 == 7 || i + 1 == words.size()) out += "\r\n";
    }
    return out;
}

// The full Aztec run with a report sink. The report's text, XML and serial files are written and
// then read back by the tests.
class AztecReportTest : public ReportSink<aztest::AztecRun> {
protected:
    void SetUp() override
    {
        ReportSink<aztest::AztecRun>::SetUp();
        op_settings1.SetImageAperture(2108);
        op_settings1.SetAztecAperture(-1);
        op_settings1.SetAztecEnabled(1);
        op_settings1.SetMirrorMode(0);
        inAutoMode = 0;
        autoModeDecoded = 0;
        // A 640 x 480 frame leaves room for the 15 x 15 symbol drawn at 6 pixels a module.
        StartImage(640, 480);
    }

    void TearDown() override
    {
        // DecodeAndMeasure sets the globals gtmax and gtmin. Both are reset here with the range
        // before the base teardown, so no later test starts with this test's grey extremes.
        set_full_range(0, 4095);
        gtmax = gtmin = 0;
        ReportSink<aztest::AztecRun>::TearDown();
    }

    // Decodes the drawn symbol, then sets every measured value by hand.
    void DecodeAndMeasure()
    {
        qmtest::FrameSpec f;
        f.pixelsPerModule = 6;
        // Option2 of 1 asks zint for a compact symbol of one layer, which is the 15 x 15 matrix
        // the report prints.
        Paint(Encode(kData, 1), f);
        // Run returns 1 only when the decoder read a symbol. The message must match before any
        // measured value is set, so the report describes a symbol that was actually decoded.
        ASSERT_EQ(Run(), 1);
        ASSERT_EQ(Message(), kData);

        // These print options decide which sections appear. Average, ASCII values and codewords
        // are printed; elements, traditional and SRP output are not. The golden text depends on
        // exactly this set.
        op_settings1.SetPrintAve(1);
        op_settings1.SetPrintAscii(1);
        op_settings1.SetPrintCodewords(1);
        op_settings1.SetPrintElements(0);
        op_settings1.SetPrintTrad(0);
        op_settings1.SetPrintReportSrp(0);
        op_settings1.SetNewGrade(0);
        op_settings1.SetSpecularMode(0);
        op_settings1.SetPassGrade(0);
        op_settings1.SetWavelength(660);
        op_settings1.SetV0(0);
        op_settings1.SetV1(255);
        selectedLights = 0;
        inAutoMode = 0;
        autoModeDecoded = 0;
        // The printer reads the global record dvi, so the record being edited must be that one.
        // Otherwise the values set below would not reach the report.
        DmxVerifyInfo &r = *reported_record();
        ASSERT_EQ(&r, dvi);
        r.aperture = 50;                 // 5.0 mil
        r.noFailedCandidate = 1;         // decode grade A
        r.rmax = 220;                    // SC (220 - 30) / 255 = 75 %: A
        r.rmin = 30;
        // A modulation grade of 3 prints B and a reflectance margin grade of 4 prints A. MOD and
        // ANU are the lowest parameters at B, and the overall grade prints as B(3.0).
        r.modGrade = 3;
        r.rmGrade = 4;
        r.axialNonuniformity = 0.0645f;  // 64 thousandths: 6.4 %, B
        r.gridNonuniformity = 20.0f;     // A
        // Growth fractions print as whole percents: 0.05 gives "Horizontal BWG: 5%" and 0.10 gives
        // "Vertical BWG: 10%".
        r.horzGrowth = 0.05f;
        r.vertGrowth = 0.10f;
        // Printed as "Contrast Uniformity:85".
        r.min_modulation = 85;
        AZTEC_SYMBOL &a = AztecSymbol;
        // With no data, erasure or mode corrections, both the data and mode UEC print 100%(A).
        a.errorsCorrected = 0;
        a.erasuresCorrected = 0;
        a.modeErrorsCorrected = 0;
        a.segmentAGrade = 4;
        // Segment B is given grade 4, but the golden text shows "8.SEG B: N/A" for this compact
        // symbol.
        a.segmentBGrade = 4;
        // An FPD grade of 4 prints as "6.FPD: 4.0 A".
        a.fpdGrade = 4;
        a.moduleSize = 6.0f;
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
        // The files are closed and reopened so the text file holds only this report. They are
        // closed again before printTxt reads the text back.
        closeFiles();
        openFiles();
        ResetForNewCode();
        print_aztec_report();
        closeFiles();
        return printTxt();
    }

    std::string WriteXml(bool *wellFormed)
    {
        UserInformation info{};
        InitializeXmlReport(info, "01/01/2024", "12:00:00", "test", "AZTEST", "");
        GenerateXmlReport(&qm);
        FinalizeXmlReport();
        const std::string lint = "xmllint --noout " + dir.file("report.xml") + " 2>/dev/null";
        *wellFormed = std::system(lint.c_str()) == 0;
        return qmtest::readFile(dir.file("report.xml"));
    }

    PhraseTable phrases;
};

TEST_F(AztecReportTest, GoldenReportOfACompactSymbol)
{
    DecodeAndMeasure();
    const std::vector<int> words = expected_codewords();
    // 17 codewords are 5 data codewords plus 12 check codewords. The report prints the same split
    // as the total, the data codewords and the error correction budget.
    ASSERT_EQ(AztecTotalCW(), 17);
    for (int k = 0; k < 17; ++k) ASSERT_EQ(AztecSymbol.cwds[k], words[static_cast<size_t>(k)]) << k;
    // "Mode Error Correction Budget: 5" follows from the compact mode message of 7 four-bit
    // codewords, 2 of data and 5 of check.
    const std::string expected =
        " \r\n"
        "Symbology: Aztec Compact Code\r\n"
        " \r\n"
        "Data:\r\n"
        "AZTEC \r\n"
        " \r\n"
        "Overall ISO15415 Grade: B(3.0)\r\n"
        "3.0/05/660\r\n"
        " \r\n"
        " \r\n"
        "General Characteristics:\r\n"
        "Matrix Size: 15x15\r\n"
        "Horizontal BWG: 5%\r\n"
        "Vertical BWG: 10%\r\n"
        "Encoded characters: 5\r\n"
        "Data Total Codewords: 17\r\n"
        "Data Codewords: 5\r\n"
        "Data Error Correction Budget: 12\r\n"
        // trunc((12 - 3) / 17 x 100)
        "Data Error Correction Percent Budget: 52%\r\n"
        "Data Errors Corrected: 0\r\n"
        "Data Error Capacity Used: 0\r\n"
        "Data UEC: 100%(A)\r\n"
        "Mode Error Correction Budget: 5\r\n"
        "Mode Errors Corrected: 0\r\n"
        "Mode Error Capacity Used: 0\r\n"
        "Mode UEC: 100%(A)\r\n"
        "Image: Black on white\r\n"
        "Nominal X Dim : 6.6 mil\r\n"
        "Contrast Uniformity:85\r\n"
        " \r\n"
        "Print Quality Parameters:\r\n"
        "1.UEC:    100% A        Pass\r\n"
        "2.SC:      75% A(86/11) Pass\r\n"
        "3a.MOD:        B        Pass\r\n"
        "3b.RM:         A        Pass\r\n"
        "4.ANU:    6.4% B        Pass\r\n"
        "5.GNU:     20% A        Pass\r\n"
        "6.FPD:    4.0  A        Pass\r\n"
        "7.SEG A:       A        Pass\r\n"
        "8.SEG B:     N/A\r\n"
        "9.DECODE:      A        Pass\r\n"
        " \r\n"
        "ASCII Values:\r\n"
        "065 090 084 069 067\r\n"
        " \r\n"
        "Aztec Compact Code Codewords:\r\n" +
        codeword_lines(words) +
        "  *=Fixed by Error Correction\r\n"
        "\r\n"
        " \r\n"
        " \r\n"
        " \r\n"
        " \r\n"
        " \r\n";
    EXPECT_EQ(Print(), expected);

    EXPECT_STREQ(guiResults.primary.data, "AZTEC");
    EXPECT_EQ(guiResults.primary.dataLen, 5);
    EXPECT_STREQ(guiResults.primary.symbology, "Aztec Compact Code");
    EXPECT_STREQ(guiResults.iso15415Grade, "B(3.0)");
    EXPECT_STREQ(guiResults.iso16022Grade, "N/A");
    EXPECT_STREQ(guiResults.spot, "5");
    EXPECT_STREQ(guiResults.primary.uec, "A (100%)");
    EXPECT_STREQ(guiResults.primary.sc, "A (75%)");
    EXPECT_STREQ(guiResults.primary.mod, "B");
    // The GUI shows ANU as a whole percent: 6.4 % truncates to 6.
    EXPECT_STREQ(guiResults.primary.anu, "B (6%)");
    EXPECT_STREQ(guiResults.primary.fpd, "A (4)");
    // The detail pane repeats the ASCII and codeword sections of the report. Here the blank line
    // before the codeword heading is "\r\n", not " \r\n".
    const std::string detail = guiResults.dataDetail;
    EXPECT_EQ(detail, "ASCII Values:\r\n065 090 084 069 067\r\n\r\nAztec Compact Code Codewords:\r\n" +
                          codeword_lines(words) + "  *=Fixed by Error Correction\r\n");
}

// The XML entry: its name, the printed grade, the quality parameters
// before the general characteristics, and the 17 codewords.
TEST_F(AztecReportTest, XmlEntryHoldsThePrintedGrades)
{
    DecodeAndMeasure();
    // The XML is written from the state that printing and formatOutputData leave behind, so both
    // run first in this order.
    Print();
    formatOutputData();
    bool wellFormed = false;
    const std::string xml = WriteXml(&wellFormed);
    EXPECT_TRUE(wellFormed);
    EXPECT_NE(xml.find("<SymbologyType>Aztec Compact Code</SymbologyType>"), std::string::npos) << xml;

    const std::string grades = qmtest::section(xml, 1);
    EXPECT_EQ(qmtest::texts(grades, "Standard"), (std::vector<std::string>{"ISO15415", "Overall Grade"}));
    EXPECT_EQ(qmtest::texts(grades, "Grade"), (std::vector<std::string>{"B", "B"}));
    EXPECT_EQ(qmtest::texts(grades, "ValueGrade"), (std::vector<std::string>{"3.0", "3.0"}));
    // Only one Check entry is expected, although two standards carry grades.
    EXPECT_EQ(qmtest::texts(grades, "Check"), std::vector<std::string>{"PASS"});

    EXPECT_LT(xml.find("sectionID=\"2\""), xml.find("sectionID=\"6\""));
    const std::string quality = qmtest::section(xml, 2);
    EXPECT_EQ(qmtest::texts(quality, "Name"),
              (std::vector<std::string>{"Unused Error Correction (UEC)", "Symbol Contrast (SC)", "Modulation (MOD)",
                                        "Reflectance Margin (RM)", "Axial Nonuniformity (ANU)",
                                        "Grid Nonuniformity (GNU)", "Fixed Pattern Damage (FPD)", "Segment A (SEG A)",
                                        "Segment B (SEG B)", "DECODE"}));
    EXPECT_EQ(qmtest::texts(quality, "Grade"),
              (std::vector<std::string>{"A", "A", "B", "A", "B", "A", "A", "A", "N/A", "A"}));
    // Only UEC, SC, ANU, GNU and FPD carry a numeric Value. MOD, RM, both segments and DECODE have
    // a grade only, so there are five values for ten names.
    EXPECT_EQ(qmtest::texts(quality, "Value"), (std::vector<std::string>{"100%", "75%", "6.4%", "20%", "4.0"}));

    const std::vector<std::string> general = qmtest::texts(qmtest::section(xml, 6), "Data");
    // The 18 entries follow the printed General Characteristics lines in order, from "Matrix Size"
    // to "Contrast Uniformity".
    EXPECT_EQ(general, (std::vector<std::string>{"15x15", "5%", "10%", "5", "17", "5", "12", "52%", "0", "0",
                                                 "100%(A)", "5", "0", "0", "100%(A)", "Black on white", "6.6 mil",
                                                 "85"}));
    std::vector<std::string> hex;
    for (const int w : expected_codewords()) {
        char text[4];
        // Codewords appear in the XML as bare two-digit hex values, without the two leading blanks
        // of the printed cells.
        std::snprintf(text, sizeof text, "%02X", w);
        hex.emplace_back(text);
    }
    EXPECT_EQ(qmtest::texts(qmtest::section(xml, 13), "Value"), hex);
    EXPECT_NE(xml.find("sectionTitle=\"Aztec Compact Code Codewords\" sectionID=\"13\""), std::string::npos);
    EXPECT_EQ(qmtest::texts(qmtest::section(xml, 16), "Value"),
              (std::vector<std::string>{"065", "090", "084", "069", "067"}));
}

// Names of the entry: GS1 before the name, the reader-initialisation mark
// after it; a structured append's position and count letters read as
// numbers ('c' of 'e': 3 of 5).
TEST_F(AztecReportTest, EntryNamesAndStructuredAppend)
{
    DecodeAndMeasure();
    struct Case {
        int gs1, readerInit, compact;
        const char *name;
    };
    const Case cases[] = {{0, 0, 0, "Aztec Code"},
                          {1, 0, 0, "GS1 Aztec Code"},
                          {1, 1, 1, "GS1 Aztec Compact Code - Reader Initialization Symbol"},
                          {0, 1, 0, "Aztec Code - Reader Initialization Symbol"}};
    bool wellFormed = false;
    for (const Case &c : cases) {
        // These three globals select the entry's name. Each case writes a fresh XML file, and only
        // the SymbologyType text is compared.
        gs1FuncFlag = static_cast<unsigned char>(c.gs1);
        AztecSymbol.readerInit = static_cast<uint8_t>(c.readerInit);
        AztecSymbol.compact = static_cast<uint16_t>(c.compact);
        const std::string xml = WriteXml(&wellFormed);
        EXPECT_TRUE(wellFormed);
        EXPECT_EQ(qmtest::texts(xml, "SymbologyType"), std::vector<std::string>{c.name});
    }
    gs1FuncFlag = 0;
    AztecSymbol.readerInit = 0;
    // The cases leave the symbol as a reader-initialisation symbol. Resetting these three values
    // isolates the structured append entry.
    AztecSymbol.compact = 1;
    AztecSymbol.decodeState = 3;
    AztecSymbol.appendPosition = 'c';
    AztecSymbol.appendTotal = 'e';
    const std::string xml = WriteXml(&wellFormed);
    const std::vector<std::string> general = qmtest::texts(qmtest::section(xml, 6), "Data");
    ASSERT_FALSE(general.empty());
    // A structured append symbol puts its position line first among the general characteristics.
    EXPECT_EQ(general.front(), "3 of 5");
    EXPECT_NE(Print().find("Structure Append Symbol 3 of 5\r\n"), std::string::npos);
}

// The serial record: the general characteristics without the encoded
// characters, data codewords, data errors corrected and mode UEC; the
// quality lines cut to 16 characters with the reflectances after SC.
TEST_F(AztecReportTest, SerialRecord)
{
    DecodeAndMeasure();
    // The serial record prints "MRD: 68% (80% - 12%)". low_value comes first and high_value is
    // subtracted from it: 80 - 12 = 68.
    dvi->low_value = 80;
    dvi->high_value = 12;
    op_settings1.SetComPort(2);
    op_settings1.SetAutoSend(1);
    op_settings1.SetSendBinary(0);
    // The black and white references appear in the record as "V0:110, V1:3800".
    op_settings1.SetBlackRef(110);
    op_settings1.SetWhiteRef(3800);
    send_results(&qm);
    // The date and time in the record are replaced by patterns, so the expected text does not
    // depend on when the test runs.
    const std::string serial = qmtest::with_time_formats(qmtest::readFile(dir.file("serial.txt")));
    EXPECT_EQ(serial,
              "Symbology: Aztec Compact Code, Data:AZTEC, Overall ISO15415 Grade: B(3.0/05/660/45) , "
              "Matrix Size: 15x15, Horizontal BWG: 5%, Vertical BWG: 10%, Data Total Codewords: 17, "
              "Data Error Correction Budget: 12, Data Error Correction Percent Budget: 52%, "
              "Data Error Capacity Used: 0, Data UEC: 100%(A), Mode Error Correction Budget: 5, "
              "Mode Errors Corrected: 0, Mode Error Capacity Used: 0, Image: Black on white, "
              "Nominal X Dim : 6.6 mil, Contrast Uniformity:85, MRD: 68% (80% - 12%), "
              "1.UEC:    100% A, 2.SC:      75% A, Rl/Rd:86/11, 3a.MOD:        B, 3b.RM:         A, "
              "4.ANU:    6.4% B, 5.GNU:     20% A, 6.FPD:    4.0  A, 7.SEG A:       A, 8.SEG B:     N/A, "
              "9.DECODE:      A, Date: DD-Mon-YYYY, Time: HH:MM:SS, V0:110, V1:3800, Firmware: 3503, \r\n");
}

}  // namespace
