#include "engine/report/SerialResultOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Code128.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/Reflectance.h"
#include "engine/report/LegacyResultDisplay.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/StackedReportServices.h"
#include "tests/engine/report/LinearFixture.h"
#include "tests/engine/report/SerialRecordText.h"
#include "tests/support/AbortedPasses.h"
#include "tests/support/CpuWait.h"
#include "tests/support/TempDir.h"

namespace {

class SerialResultOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        op_settings1.SetComPort(2);
        op_settings1.SetAutoSend(1);
        op_settings1.SetBlackRef(110);
        op_settings1.SetWhiteRef(3800);
        try_dmx = 1;
        send_flag = 0;
        subscreen = 4;
        set_full_range(0, 1000);
        gtmax = 823;
        gtmin = 95;
        // The data fields mark a leading FNC1 by this flag.
        gs1FuncFlag = 0;
        start_verification_passes();
    }

    void TearDown() override
    {
        try_dmx = 0;
        subscreen = 0;
        set_full_range(0, 4095);
        gtmax = gtmin = 0;
    }

    std::string serial() const { return qmtest::readFile(dir.file("serial.txt")); }

    qmtest::TempDir dir;
    Quilmark record{};
};

using qmtest::with_time_formats;

const char kTrailer[] = "Date: DD-Mon-YYYY, Time: HH:MM:SS, Firmware: 3503, \r\n";

}  // namespace

TEST_F(SerialResultOutputTest, UndecodedRecord)
{
    send_results(&record);
    const std::string text = serial();
    EXPECT_EQ(with_time_formats(text),
              std::string("Symbology: SYMBOL NOT DECODED, Rl/Rd: 82/9, SC: 73%, V0:110, V1:3800, ") + kTrailer);
    // The record's mode flag is cleared and the screen number given back.
    EXPECT_EQ(send_flag, 0);
    EXPECT_EQ(subscreen, 4);
}

TEST_F(SerialResultOutputTest, UndecodedRecordUnderAnAcceptanceCheck)
{
    struct Case {
        int checkUcc, checkHibc, printMil;
        bool acceptance;
    };
    const Case cases[] = {{0, 0, 0, false}, {1, 0, 0, false}, {2, 0, 0, true}, {3, 0, 0, false},
                          {4, 0, 0, true},  {0, 1, 0, true},  {0, 0, 1, true}};
    for (const Case &c : cases) {
        qmtest::TempDir caseDir;
        op_settings1.SetCheckUCC(static_cast<int8_t>(c.checkUcc));
        op_settings1.SetCheckHIBC(static_cast<int8_t>(c.checkHibc));
        op_settings1.SetPrintMil(static_cast<int8_t>(c.printMil));
        send_results(&record);
        const std::string text = qmtest::readFile(caseDir.file("serial.txt"));
        EXPECT_EQ(text.find("V1:3800, Acceptance Criteria: F(0.0) FAIL, Date: ") != std::string::npos, c.acceptance)
            << c.checkUcc << c.checkHibc << c.printMil << ": " << text;
    }
}

TEST_F(SerialResultOutputTest, NothingIsWrittenWithoutAutoSend)
{
    qmtest::writeFile(dir.file("serial.txt"), "as the pass left it");
    op_settings1.SetAutoSend(0);
    send_results(&record);
    EXPECT_EQ(serial(), "as the pass left it");
}

TEST_F(SerialResultOutputTest, NoRecordOutsidePorts1To6)
{
    for (int port : {0, 7}) {
        op_settings1.SetComPort(static_cast<uint8_t>(port));
        send_results(&record);
        EXPECT_FALSE(qmtest::fileExists(dir.file("serial.txt"))) << port;
        EXPECT_EQ(send_flag, 0);
        EXPECT_EQ(subscreen, 4);
    }
}

TEST_F(SerialResultOutputTest, CharacterCountsOfTheBlockForm)
{
    struct Case {
        std::string data;
        int mode;
        int count;
    };
    const Case cases[] = {
        {"\x05\xc8", 0, 7},
        {std::string("\x00\x63\x64\xff", 4), 0, 14},
        {std::string("\x00\t,/", 4), 1, 12},
        {"AB \x1f\x7f", 1, 4},
        {"AB", 2, 0},
        {"", 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(count_chars_send(reinterpret_cast<const unsigned char *>(c.data.data()), c.mode,
                                   static_cast<int>(c.data.size())),
                  c.count)
            << c.mode << " " << c.data.size();
}

// A composite symbol: the linear record of each component, the composite
// pause between them (AutoSend 25: 2 seconds), the main accumulator current
// afterwards.
TEST_F(SerialResultOutputTest, CompositePausesBetweenItsComponents)
{
    auto primary = std::make_unique<ANSI_Accum>();
    auto component = std::make_unique<ANSI_Accum>();
    record.primary_accum = primary.get();
    record.component_accum = component.get();
    record.current_accum = component.get();
    c_detected = 1;
    op_settings1.SetAutoSend(25);
    const auto start = std::chrono::steady_clock::now();
    const qmtest::OwnTime own;
    send_results(&record);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto paused = own.elapsed();
    c_detected = 0;
    EXPECT_GE(elapsed, std::chrono::seconds(2));
    // Less a late wake on a loaded machine.
    EXPECT_LT(paused, std::chrono::seconds(3));
    EXPECT_EQ(record.current_accum, primary.get());
    EXPECT_EQ(this_accum, primary.get());
    this_accum = nullptr;
    this_profile = nullptr;
}

namespace {

// The linear record of a symbol verified without a two-dimensional pass, its
// report settings plain: letter grades, no pass grade, no grade suffix.
class LinearSerialRecord : public SerialResultOutputTest {
protected:
    void SetUp() override
    {
        SerialResultOutputTest::SetUp();
        try_dmx = 0;
        plain_linear_report_settings(op_settings1);
        op_settings1.SetSendBinary(0);
        std::memset(c128_serial_data, 0, sizeof c128_serial_data);
        c128_serial_num_chars = 0;
    }

    std::string sent() { return qmtest::sent_record(&qm); }
};

// Three scans of a Code 39 symbol whose quiet zones are too narrow.
const ScanSpec kCode39Scan = {true, "AAAACAAAF", 82, 9, 73, 40, 55, 10, 70, 3, 0};

// The record of the symbol, field by field. Its parameter lines are cut
// before the pass mark (column 18) and end in a comma; PCS is
// ((82 - 9) x 1000 + 41) / 82 = 890 tenths; the largest bar reflectance 12
// and smallest space reflectance 78 give MRD 66; no traditional profile:
// the nominal X, ratio and tolerance read 0.0.
TEST_F(LinearSerialRecord, Code39Record)
{
    LinearAccumulator symbol(5, "*ABC*", {kCode39Scan, kCode39Scan, kCode39Scan});
    symbol.setAverages(82, 9, 73, 40, 55, 10, 70, 0, 0, 0);
    symbol.accum->average_profile.max_bar_percent = 12;
    symbol.accum->average_profile.min_space_percent = 78;
    EXPECT_EQ(sent(), "Symbology:C39,Data:*ABC*, SYMBOL ANSI GRADE:F(0.0),"
                        "1.EDGE:    29  A  ,2.Rl/Rd: 82/9  A  ,3.SC:      73% A  ,4.MinEC:   40% A  ,"
                        "5.MOD:     55% C  ,6.Def:     10% A  ,7.DCD:    3/3  A  ,8.DEC:     70% A  ,"
                        "9.MinQZ:    3  F  ,"
                        "BWG= 0%  +0.0 MIL, PCS = 89.0%, MRD = 66% (78-12), Nominal X Dim = 0.0 mil, Ratio: 0.0, "
                        "Negative/Invert: Not Applicable, Traditional Tol: 0.0 mil, #Els Out of Traditional Tols: 0, "
                        "Date: DD-Mon-YYYY,Time: HH:MM:SS,V0:110, V1:3800, Firmware: 3503, \r\n");
}

// A cancelled verification that read nothing sends the undecoded record
// naming the abort, whether or not a two-dimensional pass was tried: never
// the linear record of the scans the abandoned pass left.
TEST_F(LinearSerialRecord, CancelledVerificationSendsTheUndecodedRecordNamingTheAbort)
{
    LinearAccumulator symbol(5, "*ABC*", {kCode39Scan, kCode39Scan, kCode39Scan});
    for (int twoDimensional : {0, 1}) {
        SCOPED_TRACE(twoDimensional);
        try_dmx = twoDimensional;
        const std::string text = [&] {
            const qmtest::AbortedPasses aborted;
            return sent();
        }();
        EXPECT_EQ(text, std::string("Symbology: Verification Aborted, Rl/Rd: 82/9, SC: 73%, V0:110, V1:3800, ") +
                            kTrailer);
    }
}

// The data field by the SendBinary bits: the rendered data (a tab in its
// bracketed form), the raw text with its own comma (bit 0, also with bit 1),
// and for Code 128 with bit 1 alone its symbol characters: the Start B mark
// 134 in hexadecimal, FNC1 as <F1>, the comma as /<CM>, the slash doubled, a
// control byte by its letters.
TEST_F(LinearSerialRecord, DataFieldForms)
{
    LinearAccumulator symbol(6, "A,B/\tC", {kCode39Scan});
    const unsigned char characters[] = {134, C128_FNC1, 'A', ',', 'B', '/', '\t', 'C'};
    std::memcpy(c128_serial_data, characters, sizeof characters);
    c128_serial_num_chars = sizeof characters;
    const struct {
        int sendBinary;
        const char *field;
    } cases[] = {{0, "Data:A,B/<HT>C, SYMBOL"},
                 {1, "Data:A,B/\tC,SYMBOL"},
                 {3, "Data:A,B/\tC,SYMBOL"},
                 {2, "Data:<x86><F1>A/<CM>B//<HT>C, SYMBOL"}};
    for (const auto &c : cases) {
        op_settings1.SetSendBinary(static_cast<int8_t>(c.sendBinary));
        const std::string text = sent();
        EXPECT_EQ(text.find(std::string("Symbology:C128,") + c.field), 0u) << c.sendBinary << ": " << text;
    }
    // Bit 1 names the symbol characters of Code 128 only.
    symbol.accum->symbology = 5;
    op_settings1.SetSendBinary(2);
    EXPECT_EQ(sent().find("Symbology:C39,Data:A,B/<HT>C, SYMBOL"), 0u);
}

// Code 128 and GS1 DataBar send their link flag after the traditional
// lines: the composite link of Code 128, the linkage flag of DataBar.
TEST_F(LinearSerialRecord, LinkFlag)
{
    const struct {
        int symbology;
        bool link;
        const char *field;
    } cases[] = {{6, false, "LinkFlag: N,"}, {6, true, "LinkFlag: Y,"}, {12, true, "LinkFlag: Y,"},
                 {14, false, "LinkFlag: N,"}, {5, true, ""}};
    for (const auto &c : cases) {
        LinearAccumulator symbol(c.symbology, "0123", {kCode39Scan});
        c128_link = c.symbology == 6 && c.link ? 1 : 0;
        supplementFlag = c.symbology == 12 && c.link ? 1 : 0;
        const std::string text = sent();
        EXPECT_NE(text.find(std::string("#Els Out of Traditional Tols: 0, ") + c.field + "Date: "), std::string::npos)
            << c.symbology << ": " << text;
    }
    c128_link = 0;
    supplementFlag = 0;
}

// AutoSend bit 7 adds one record per scan after the symbol's: its number
// and row, the nine scan lines without their numbers, cut before the pass
// mark, and the two quiet zones. Without the bit the record ends the file.
TEST_F(LinearSerialRecord, PerScanRecords)
{
    const ScanSpec undecoded = {false, "FAAACAFFF", 80, 10, 70, 45, 64, 12, 0, 12, 4};
    LinearAccumulator symbol(5, "*ABC*", {kCode39Scan, undecoded});
    symbol.setAverages(82, 9, 73, 40, 55, 10, 70, 0, 0, 0);
    std::string text = sent();
    EXPECT_EQ(text.find("Scan#:"), std::string::npos);
    EXPECT_EQ(text.size() - text.find("Firmware: 3503, \r\n"), 18u);

    op_settings1.SetAutoSend(0x80 | 1);
    text = sent();
    const size_t end = text.find("Firmware: 3503, \r\n");
    ASSERT_NE(end, std::string::npos) << text;
    EXPECT_EQ(text.substr(end + 18),
              "Scan#:1 (Row-1), EDGE:    29  A  ,Rl/Rd: 82/9  A  ,SC:      73% A  ,MinEC:   40% A  ,"
              "MOD:     55% C  ,Def:     10% A  ,DCD:         A  ,DEC:     70% A  ,   QZ:    3  F  ,"
              "LEFT_QZ=:3, RIGHT_QZ=:4, \r\n"
              "Scan#:2 (Row-1), EDGE:    29  F  ,Rl/Rd: 80/10 A  ,SC:      70% A  ,MinEC:   45% A  ,"
              "MOD:     64% B  ,Def:     12% A  ,DCD:         F  ,DEC:      0% F  ,   QZ:   12  A  ,"
              "LEFT_QZ=:12, RIGHT_QZ=:13, \r\n");
}

// The rows of a stacked GS1 DataBar symbol: each scan record names the row
// of the section it belongs to.
TEST_F(LinearSerialRecord, PerScanRecordsNameTheirRow)
{
    LinearAccumulator symbol(12, "0123", {kCode39Scan, kCode39Scan, kCode39Scan, kCode39Scan, kCode39Scan});
    StackedRows rows(symbol, 2, {35, 22});
    op_settings1.SetAutoSend(0x80 | 1);
    const std::string text = sent();
    std::vector<std::string> heads;
    for (size_t at = text.find("Scan#:"); at != std::string::npos; at = text.find("Scan#:", at + 1))
        heads.push_back(text.substr(at, text.find(", ", at) - at));
    // Scans past the last section stay in its row.
    EXPECT_EQ(heads, (std::vector<std::string>{"Scan#:1 (Row-1)", "Scan#:2 (Row-1)", "Scan#:3 (Row-2)",
                                               "Scan#:4 (Row-2)", "Scan#:5 (Row-2)"}));
}

}  // namespace
