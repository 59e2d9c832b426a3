#include "engine/report/SerialResultOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "QuilmarkCore/CalibrationMeasures.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Reflectance.h"
#include "engine/report/LegacyResultDisplay.h"
#include "engine/report/ReportText.h"
#include "engine/stacked/StackedReportServices.h"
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

// The record with its date and time fields replaced by their formats: the
// time of the verification is the clock's.
std::string with_time_formats(const std::string &record)
{
    std::string out = record;
    const size_t date = out.find("Date: ");
    if (date != std::string::npos && out.size() >= date + 17)
        out.replace(date + 6, 11, "DD-Mon-YYYY");
    const size_t time = out.find("Time: ");
    if (time != std::string::npos && out.size() >= time + 14)
        out.replace(time + 6, 8, "HH:MM:SS");
    return out;
}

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
    send_results(&record);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    c_detected = 0;
    EXPECT_GE(elapsed, std::chrono::seconds(2));
    EXPECT_LT(elapsed, std::chrono::seconds(3));
    EXPECT_EQ(record.current_accum, primary.get());
    EXPECT_EQ(this_accum, primary.get());
    this_accum = nullptr;
    this_profile = nullptr;
}
