#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/Digitiser.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/ScanMemory.h"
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

// A record is replaced whole through a new file: a link under the record's
// name that leads out of the folder is refused, never written through, and
// a save that cannot complete keeps the last good record (its temporary
// name is held by a folder, which nobody can write a file into).
TEST_F(CorrectionFiles, RecordsAreReplacedWholeAndNeverWrittenThroughALink)
{
    qmtest::TempDir outside;
    qmtest::TempDir work;
    const CorrectionRecord record = sample_record(9);
    qmtest::writeFile(outside.file("kept.dat"), "kept");
    ASSERT_EQ(symlink(outside.file("kept.dat").c_str(), work.file("QZ-42_f.dat").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveDist("QZ-42_f.dat", &record), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"QZ-42_f.dat\" refused"), std::string::npos) << err;
    EXPECT_EQ(qmtest::readFile(outside.file("kept.dat")), "kept");

    ASSERT_EQ(SaveDist("QZ-42_r.dat", &record), 1);
    const std::string good = qmtest::readFile(work.file("QZ-42_r.dat"));
    ASSERT_EQ(mkdir(work.file("QZ-42_r.dat.tmp").c_str(), 0700), 0);
    const CorrectionRecord other = sample_record(25);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveDist("QZ-42_r.dat", &other), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(qmtest::readFile(work.file("QZ-42_r.dat")), good);
    forget_unwritten_engine_files();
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

namespace {

class StoredLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        op_settings1 = BuiltInSettings();
        currentSystemSetup = &op_settings1;
        op_settings1.SetCamera(0);
        op_settings1.SetQuiMaster(0);
        op_settings1.SetV0(10);
        op_settings1.SetDdist(0);
        op_settings1.SetUseModCenters(0);
        op_settings1.SetSpotSize(6);
        op_settings1.SetLaserSpotWidth(6);
        op_settings1.SetMid_Zone(150);
        op_settings1.SetMilFactor(520);
        op_settings1.SetRevMilFactor(520);
        op_settings1.SetAllowEmulatedAperture(0);
        in_calibrate_mode = 0;
        set_full_range(0, 255);
        forward_flag = reverse_flag = forward_file = reverse_file = 0;
        forward_file_written = reverse_file_written = 0;
        nativeSerialNumber[0] = nativeWorkingDir[0] = '\0';
        curscan = 0;
        left_trim = 0;
    }

    void TearDown() override { forward_flag = reverse_flag = forward_file = reverse_file = 0; }

    // A line of `length` samples at `level`, read forward.
    static void line(unsigned length, unsigned char level)
    {
        sample_len = length;
        std::memset(real_samples, level, length);
        real_samples[length - 1] = static_cast<unsigned char>(level | 1);
    }

    // Recorded space centres at 100, 200 and 300 samples.
    static CorrectionRecord three_centres()
    {
        CorrectionRecord r{};
        r.count = 7;
        r.position[0] = 100;
        r.position[1] = 200;
        r.position[2] = 300;
        return r;
    }

    qmtest::TempDir tmp;
};

// The mean of the 20 samples around the line centre, rounded: a camera line
// always at 246-265, a scanner line at its direction's centre less 10.
TEST_F(StoredLine, MiddleSamplesAverageTwentyAroundTheCentre)
{
    op_settings1.SetCamera(1);
    line(600, 0);
    for (int i = 0; i < 20; ++i)
        real_samples[246 + i] = static_cast<unsigned char>(10 + i);  // 390 / 20 = 19.5
    EXPECT_EQ(get_middle_samples(), 20);

    op_settings1.SetCamera(0);
    op_settings1.SetCenter(100);
    op_settings1.SetReverseCenter(300);
    line(600, 100);  // forward
    std::memset(real_samples + 100, 200, 10);  // 90-99 at 100, 100-109 at 200
    EXPECT_EQ(get_middle_samples(), 150);
    real_samples[599] = 100;  // reverse: 290-309
    std::memset(real_samples + 290, 77, 20);
    EXPECT_EQ(get_middle_samples(), 77);

    // A centre near the start averages the samples that exist.
    op_settings1.SetReverseCenter(5);
    std::memset(real_samples, 30, 15);
    EXPECT_EQ(get_middle_samples(), 30);
}

// The gain 1 + k (u / D)^2 on the scale where recorded centres lie 50 apart:
// D 100, centre 200 (u 0), k 2.0 left of the centre (forward line, OptLeft
// set), 1.9 right of it, and outside the recorded span the gain of the first
// centre (u -50) with k 2.0 for a forward line.
TEST_F(StoredLine, DistanceCorrectionGains)
{
    op_settings1.SetDdist(100);
    op_settings1.SetCenter(200);
    op_settings1.SetOptLeft(1);
    line(400, 110);
    real_samples[200] = 250;
    const CorrectionRecord r = three_centres();
    CorrectData(real_samples, &r, 1);
    EXPECT_EQ(real_samples[150], 123);  // u -25: 10 + 100 x 1.125 = 122.5
    EXPECT_EQ(real_samples[250], 122);  // u +25: 10 + 100 x 1.11875
    EXPECT_EQ(real_samples[200], 250);  // the centre keeps its level
    EXPECT_EQ(real_samples[100], 160);  // u -50: 10 + 100 x 1.5
    EXPECT_EQ(real_samples[300], 158);  // u +50, k 1.9: 10 + 100 x 1.475 = 157.5
    EXPECT_EQ(real_samples[50], 160);   // outside: the first centre's gain
    EXPECT_EQ(real_samples[398], 160);
    EXPECT_EQ(real_samples[399], 163);  // 10 + 101 x 1.5 = 161.5, direction bit kept
}

// The correction's squared length is x^2 + y^2, not the Euclidean distance
// that the matrix grid's routine of the same name gives.
TEST(ScanCorrectionSquares, SquaredLengthIsTheSumOfTheSquares)
{
    EXPECT_DOUBLE_EQ(scan_correction::CalcDistance(3.0, 4.0), 25.0);
    EXPECT_DOUBLE_EQ(scan_correction::CalcDistance(-1.5, 0.0), 2.25);
    EXPECT_DOUBLE_EQ(scan_correction::CalcSquarePow(-0.25), 0.0625);
}

// The centre of the setup counts from the untrimmed line.
TEST_F(StoredLine, DistanceCorrectionCentreLessTheLineTrim)
{
    op_settings1.SetDdist(100);
    op_settings1.SetCenter(230);
    op_settings1.SetOptLeft(1);
    left_trim = 30;
    line(400, 110);
    const CorrectionRecord r = three_centres();
    CorrectData(real_samples, &r, 1);
    EXPECT_EQ(real_samples[200], 110);
    EXPECT_EQ(real_samples[150], 123);
}

TEST_F(StoredLine, DistanceCorrectionOnAReverseLineUsesItsOwnCentreAndSide)
{
    op_settings1.SetDdist(100);
    op_settings1.SetReverseCenter(200);
    op_settings1.SetOptLeft(1);
    line(400, 110);
    real_samples[399] = 110;  // read in reverse
    const CorrectionRecord r = three_centres();
    CorrectData(real_samples, &r, 0);
    EXPECT_EQ(real_samples[150], 122);  // u -25, k 1.9 left of the centre now
    EXPECT_EQ(real_samples[250], 123);  // u +25, k 2.0
    EXPECT_EQ(real_samples[50], 158);   // outside, k 1.9 for a reverse line
    EXPECT_EQ(real_samples[399] & 1, 0);
}

TEST_F(StoredLine, ApertureEmulationSpreadsOnlyTowardsALargerSpot)
{
    const CorrectionRecord r = three_centres();
    line(1024, 0);
    for (unsigned i = 200; i < 1023; ++i)
        real_samples[i] = 200;
    unsigned char before[1024];
    std::memcpy(before, real_samples, sizeof before);

    for (const int wanted : {6, 4}) {
        op_settings1.SetSpotSize(static_cast<uint8_t>(wanted));
        SimApr(real_samples, &r);
        EXPECT_EQ(std::memcmp(before, real_samples, sizeof before), 0) << wanted;
    }

    op_settings1.SetSpotSize(10);
    SimApr(real_samples, &r);
    // The first and last 52 samples and the level far from the step stay.
    EXPECT_EQ(std::memcmp(before, real_samples, 52), 0);
    EXPECT_EQ(std::memcmp(before + 1024 - 52, real_samples + 1024 - 52, 52), 0);
    EXPECT_EQ(real_samples[100], 0);
    EXPECT_EQ(real_samples[500], 200);
    // The step becomes a ramp, rising without overshoot, through half way.
    EXPECT_GT(real_samples[199], 0);
    EXPECT_LT(real_samples[200], 200);
    EXPECT_LE(real_samples[199], 100);
    EXPECT_GE(real_samples[200], 100);
    for (int i = 53; i < 1024 - 53; ++i)
        ASSERT_LE(real_samples[i - 1], real_samples[i]) << i;
}

// Spot 6 mil at 520 counts per 52 mil is 60 samples, so spans lose 6 samples
// at each end; full range 0 .. 255.
TEST_F(StoredLine, NoiseReductionDrawsLightSamplesToTheSpanMean)
{
    op_settings1.SetMilFactor(520);
    op_settings1.SetRevMilFactor(520);
    line(400, 150);
    real_samples[100] = 20;  // the span starts on a rising edge
    real_samples[120] = 160;
    real_samples[150] = 200;
    real_samples[102] = 220;  // inside the trimmed ends: untouched
    real_samples[260] = 140;  // a falling edge at 250: that span is skipped
    real_samples[262] = 230;
    for (int i = 251; i < 300; ++i)
        real_samples[i] = i == 262 ? 230 : 140;
    real_samples[250] = 160;
    const uint32_t boundaries[] = {100 << 4, 200 << 4, 250 << 4, 300 << 4, 350 << 4};
    num_edges = 5;
    reduce_noise(real_samples, boundaries);
    // Trimmed span 106 .. 193: 86 samples of 150, one of 160 and one of 200,
    // mean 151.
    EXPECT_EQ(real_samples[120], 152);  // y = 152: 62 % and 59 % differ by 3
    EXPECT_EQ(real_samples[150], 199);  // y = 156: 78 % and 61 %: lowered by 1
    EXPECT_EQ(real_samples[130], 150);  // at or below the mean
    EXPECT_EQ(real_samples[102], 220);
    EXPECT_EQ(real_samples[262], 230);  // the span after the falling edge
}

// Ten bars of 20 samples every 40 from sample 322: every edge has the same
// step, so the centre is the mean edge position, 512, wherever the setup's
// centre starts the search inside the symbol.
TEST_F(StoredLine, TheCentreIsTheEdgeWeightedMean)
{
    for (const int start : {512, 450, 600}) {
        line(1024, 220);
        for (unsigned i = 0; i < 10; ++i)
            std::memset(real_samples + 322 + 40 * i, 20, 20);
        op_settings1.SetCenter(static_cast<uint16_t>(start));
        EXPECT_EQ(get_deriv_midpoint(), 512u) << start;
        EXPECT_EQ(deriv_thresh, 66) << start;  // 200 / 3
    }
}

// Ten bars and nine spaces of 20 samples on a line of a length the scanners
// gave.
TEST_F(StoredLine, LinesOfOtherLengthsAreNotDigitised)
{
    const auto pattern = [](unsigned length) {
        line(length, 220);
        for (unsigned i = 0; i < 10; ++i)
            std::memset(real_samples + length / 2 - 190 + 40 * i, 20, 20);
        op_settings1.SetCenter(static_cast<uint16_t>(length / 2));
    };
    for (const unsigned length : {511u, 700u, 2001u}) {
        pattern(length);
        EXPECT_EQ(prepare_scan(0), 0u) << length;
    }
    for (const unsigned length : {512u, 768u, 1024u, 1600u, 2002u, 3000u}) {
        pattern(length);
        // The symbol's 19 elements, its two margins, and the two light
        // pseudo-elements that close each end of a line.
        ASSERT_EQ(prepare_scan(0), 25u) << length;
        for (int j = 3; j <= 21; ++j)
            EXPECT_EQ(load_buf[j], 20u << 4) << length << " element " << j;
    }
}

// Learning mode writes the first forward line's record; the next load reads
// the same centres back.
TEST_F(StoredLine, TheFirstForwardLineTeachesItsRecord)
{
    op_settings1.SetUseModCenters(1);
    op_settings1.SetDdist(100);
    std::snprintf(nativeSerialNumber, sizeof nativeSerialNumber, "%s", "QZ7");
    line(1024, 220);
    for (unsigned i = 0; i < 10; ++i)
        std::memset(real_samples + 322 + 40 * i, 20, 20);
    op_settings1.SetCenter(512);
    curscan = 0;
    ASSERT_EQ(prepare_scan(0), 25u);
    EXPECT_EQ(forward_file_written, 1);
    EXPECT_EQ(reverse_file_written, 0);
    CorrectionRecord read;
    ASSERT_EQ(LoadDist("QZ7_f.dat", &read), 1);
    EXPECT_EQ(read.count, 25);
    // Elements 4 .. 20 are the symbol's spaces: the first spans samples
    // 341.5 .. 361.5 (centre 351 in whole samples), the others follow every
    // 40 samples.
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(read.position[k], 351 + 40 * (k - 1)) << k;
    EXPECT_EQ(read.first_position, read.position[0]);
    EXPECT_EQ(read.first_value, read.value[0]);
    EXPECT_EQ(read.max_value, 220 - 10);
    EXPECT_FALSE(qmtest::fileExists("QZ7_r.dat"));
}

}  // namespace
