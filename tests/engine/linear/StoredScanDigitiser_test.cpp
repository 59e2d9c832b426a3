#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/linear/StoredScanDigitiser.h"
#include "tests/support/TempDir.h"

namespace {

CorrectionRecord sample_record(int count)
{
    CorrectionRecord r{};
    r.max_position = 812;
    r.max_value = 171;
    r.first_position = 96;
    r.first_value = 158;
    r.last_position = 1903;
    r.last_value = -3;
    r.count = count;
    for (int k = 0; k < correction_entries(count); ++k) {
        r.value[k] = 150 + (k * 7) % 23 - 11;
        r.position[k] = 96 + 31 * k;
    }
    return r;
}

class CorrectionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
    }
    qmtest::TempDir tmp;
};

TEST_F(CorrectionFiles, EntriesCoverEverySecondElementFromTwoBelowTheCount)
{
    EXPECT_EQ(correction_entries(0), 0);
    EXPECT_EQ(correction_entries(2), 0);
    EXPECT_EQ(correction_entries(3), 1);   // element 2
    EXPECT_EQ(correction_entries(4), 1);   // element 2
    EXPECT_EQ(correction_entries(5), 2);   // elements 2, 4
    EXPECT_EQ(correction_entries(59), 29);
    EXPECT_EQ(correction_entries(CORRECTION_MAX_ELEMENTS), CORRECTION_ENTRIES - 1);
}

TEST_F(CorrectionFiles, RoundTripIsExactAndInTheFileForm)
{
    for (const int count : {0, 3, 59, CORRECTION_MAX_ELEMENTS}) {
        const CorrectionRecord written = sample_record(count);
        ASSERT_EQ(SaveDist("QZ_f.dat", &written), 1);
        CorrectionRecord read;
        std::memset(&read, 0x5A, sizeof read);
        ASSERT_EQ(LoadDist("QZ_f.dat", &read), 1) << count;
        EXPECT_EQ(std::memcmp(&read.max_position, &written.max_position, 7 * sizeof(int32_t)), 0);
        for (int k = 0; k < correction_entries(count); ++k) {
            EXPECT_EQ(read.value[k], written.value[k]) << k;
            EXPECT_EQ(read.position[k], written.position[k]) << k;
        }
    }
    const CorrectionRecord small = sample_record(5);
    ASSERT_EQ(SaveDist("small.dat", &small), 1);
    EXPECT_EQ(qmtest::readFile("small.dat"), "812\n171\n96\n158\n1903\n-3\n5\n139    96\n146    127\n");
}

TEST_F(CorrectionFiles, HostileFilesAreRefusedWhole)
{
    const std::string head = "812\n171\n96\n158\n1903\n-3\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"huge count", head + "2000000000\n1    2\n"},
        {"count one past the record", head + "513\n" + std::string(300, '\n')},
        {"negative count", head + "-5\n"},
        {"short head", "812\n171\n96\n"},
        {"short entries", head + "9\n1    2\n3    4\n"},
        {"entry with one number", head + "3\n17\n"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe", 12)},
        {"number too large", "99999999999999999999\n" + head.substr(4) + "0\n"},
        {"trailing text", head + "3\n1    2 x\n"},
        {"over-long line", std::string(500, '1') + "\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        qmtest::writeFile("hostile.dat", c.text);
        CorrectionRecord read;
        std::memset(&read, 0x5A, sizeof read);
        EXPECT_EQ(LoadDist("hostile.dat", &read), 0) << c.what;
        EXPECT_EQ(read.count, 0) << c.what;
    }
    CorrectionRecord read;
    EXPECT_EQ(LoadDist("missing.dat", &read), 0);
}

TEST_F(CorrectionFiles, NamesStayInsideTheWorkingFolder)
{
    char name[NATIVE_WORKING_DIR_SIZE];
    op_settings1.SetCameraPort(0);
    std::snprintf(nativeWorkingDir, sizeof nativeWorkingDir, "%s", "/data/qm");
    const struct {
        const char* serial;
        const char* forward;
        const char* reverse;
    } cases[] = {
        {"QZ-000123", "/data/qm/QZ-000123_f.dat", "/data/qm/QZ-000123_r.dat"},
        {"a_b-C9", "/data/qm/a_b-C9_f.dat", "/data/qm/a_b-C9_r.dat"},
        {"../etc", nullptr, nullptr},
        {"..", nullptr, nullptr},
        {"a/b", nullptr, nullptr},
        {"a b", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        std::snprintf(nativeSerialNumber, sizeof nativeSerialNumber, "%s", c.serial);
        EXPECT_EQ(correction_file_name(1, name, sizeof name), c.forward != nullptr ? 1 : 0) << c.serial;
        EXPECT_STREQ(name, c.forward != nullptr ? c.forward : "") << c.serial;
        EXPECT_EQ(correction_file_name(0, name, sizeof name), c.reverse != nullptr ? 1 : 0) << c.serial;
        EXPECT_STREQ(name, c.reverse != nullptr ? c.reverse : "") << c.serial;
    }
    // A name that does not fit is no name.
    std::snprintf(nativeSerialNumber, sizeof nativeSerialNumber, "%s", "QZ");
    std::memset(nativeWorkingDir, 'd', sizeof nativeWorkingDir - 1);
    nativeWorkingDir[sizeof nativeWorkingDir - 1] = '\0';
    EXPECT_EQ(correction_file_name(1, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    nativeWorkingDir[0] = '\0';
    EXPECT_EQ(correction_file_name(1, name, sizeof name), 1);
    EXPECT_STREQ(name, "QZ_f.dat");
    nativeSerialNumber[0] = '\0';
}

}  // namespace
