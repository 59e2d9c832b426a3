#include "QuilmarkCore/EngineStartup.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/ScanMemory.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/qr/QrDriver.h"
#include "tests/support/CpuWait.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TempDir.h"

// The engine starts once per process: every test that starts it, or needs it
// never started, runs in a process of its own (qmtest::inOwnProcess).

namespace {

// What the start-up writes on standard error. A test in its own process
// cannot capture the stream (its parent holds it): it goes to a file.
std::string start_engine_reading_stderr(QuilmarkCore &core, const std::string &file)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDERR_FILENO);
    close(fd);
    EXPECT_EQ(core.InitQuilmark(960, 1280), ENGINE_START_OK);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    return qmtest::readFile(file);
}

std::string settings_file_bytes(const Settings &record)
{
    return std::string(reinterpret_cast<const char *>(record.bytes), SETTINGS_RECORD_SIZE);
}

// Index of the global-pool block holding p.
size_t global_block_of(const unsigned char *p)
{
    const std::vector<MemoryBlock *> &blocks = memManager->global_blocks;
    for (size_t b = 0; b < blocks.size(); ++b)
        if (p >= blocks[b]->memory && p < blocks[b]->memory + blocks[b]->size)
            return b;
    return blocks.size();
}

// The display plane, the first plane made after the stored scan lines, keeps
// its rows together: a block of 80,520 bytes holds floor(80,520 / columns) of
// them, so the plane takes ceil(rows / that) blocks, none holding a scan line
// (writing the display copy would touch every page under the scan lines).
void expect_display_rows_kept_together(unsigned rows, unsigned columns)
{
    std::set<size_t> scanBlocks;
    for (int i = 0; i < IMAGE_SCANS_LEN; ++i)
        scanBlocks.insert(global_block_of(image_scans[i]));
    std::set<size_t> displayBlocks;
    for (unsigned r = 0; r < rows; ++r) {
        const size_t b = global_block_of(display_image[r]);
        ASSERT_LT(b, memManager->global_blocks.size()) << "row " << r;
        EXPECT_EQ(scanBlocks.count(b), 0u) << "row " << r;
        displayBlocks.insert(b);
    }
    const unsigned perBlock = MEMORY_BLOCK_SIZE / columns;
    EXPECT_EQ(displayBlocks.size(), (rows + perBlock - 1) / perBlock);
}

// Starts the engine through the facade for one frame size and checks what the
// start-up leaves behind whatever the later tables add; the facade's
// destructor then releases everything (the sanitizers watch for leaks).
void start_and_tear_down(unsigned rows, unsigned columns)
{
    qmtest::TempDir dir;
    {
        // The facade holds a frame-sized gain table: it lives on the heap.
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        const int status = core->InitQuilmark(rows, columns);
        EXPECT_EQ(status, engine_start_status);
        EXPECT_EQ(status, ENGINE_START_OK);
        EXPECT_EQ(engine_is_started(), 1);

        EXPECT_EQ(qmtest::readFile(dir.file("memalloc.txt")), "\nImage scans allocated:3000");
        for (int i = 0; i < IMAGE_SCANS_LEN; ++i)
            ASSERT_NE(image_scans[i], nullptr) << i;
        image_scans[IMAGE_SCANS_LEN - 1][samplesPerScan - 1] = 1;  // whole rows
        expect_display_rows_kept_together(rows, columns);

        EXPECT_EQ(currentSystemSetup, &op_settings1);
        EXPECT_EQ(op_settings1.RemoteId(), 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(qm.settings[i], op_settings_array[i]);
        EXPECT_EQ(op_settings_array[0], &op_settings1);
        EXPECT_EQ(op_settings_array[3], &op_settings4);
        EXPECT_STREQ(qm.setup_file_1, "qmset.txt");
        EXPECT_STREQ(qm.cal_file_2, "qmcal2.txt");
        EXPECT_EQ(qm.setup_file_3[0], '\0');
        EXPECT_EQ(image_status, 1);

        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bmp->getwidth(), int(columns));
        EXPECT_EQ(bmp->getheight(), int(rows));
        ASSERT_NE(camera_rows, nullptr);
        camera_rows[rows - 1][columns - 1] = 7;
        EXPECT_NE(image2_image, nullptr);
        EXPECT_NE(black_image_rows, nullptr);
        EXPECT_NE(bmp->blackWhiteRows, nullptr);
        EXPECT_NE(bmp->tmpRows, nullptr);

        ASSERT_NE(inBuf, nullptr);
        ASSERT_NE(outMsgBuf, nullptr);
        ASSERT_NE(datapos, nullptr);
        ASSERT_NE(bad_circles, nullptr);
        ASSERT_NE(left_ct_info, nullptr);
        ASSERT_NE(right_ct_info, nullptr);
        // The buffers hold what the decoders put in them.
        inBuf[IN_BUF_SIZE - 1] = 1;
        outMsgBuf[OUT_MSG_BUF_SIZE - 1] = 1;
        datapos[DATAPOS_SIZE - 1] = 1;
        bad_circles[BAD_CIRCLES_SIZE - 1] = 1;
        right_ct_info[CT_INFO_SIZE - 1] = 1;

        EXPECT_EQ(op_settings1.ZeroDirection(), 1);
        EXPECT_EQ(op_settings2.ZeroDirection(), 1);
        EXPECT_EQ(qm.scan_area, &area1);
        EXPECT_EQ(this_area, &area1);
    }
    EXPECT_EQ(engine_is_started(), 0);
    EXPECT_EQ(bmp, nullptr);
    EXPECT_EQ(image_scans[0], nullptr);
    EXPECT_EQ(image_status, 0);
}

TEST(EngineStartupTest, StartsAndTearsDownFor1280x960)
{
    qmtest::inOwnProcess([&] {
        start_and_tear_down(960, 1280);
    });
}

TEST(EngineStartupTest, StartsAndTearsDownFor2048x1536)
{
    qmtest::inOwnProcess([&] {
        start_and_tear_down(1536, 2048);
    });
}

TEST(EngineStartupTest, MemallocLinesAreAppended)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        qmtest::writeFile(dir.file("memalloc.txt"), "earlier run");
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        core->InitQuilmark(960, 1280);
        EXPECT_EQ(qmtest::readFile(dir.file("memalloc.txt")), "earlier run\nImage scans allocated:3000");
    });
}

// Scan lines the memory bank cannot give (here lines larger than any of its
// blocks) are recorded and the start-up goes on with fewer lines: the lines
// past the count stay without storage, which every reader of them checks.
TEST(EngineStartupTest, AShortScanLineAllocationLeavesFewerLines)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        ASSERT_EQ(AllocMemoryBank(), 1);
        samplesPerScan = static_cast<int32_t>(MEMORY_BLOCK_SIZE) + 4;
        EXPECT_EQ(alloc_image_memory(), 1);
        EXPECT_EQ(image_scans[0], nullptr);
        EXPECT_EQ(qmtest::readFile(dir.file("memalloc.txt")), "\nImage scans allocated:0");
        EXPECT_EQ(get_image_samples(0), 0u);
        CleanUpMemoryBank();
    });
}

TEST(EngineStartupTest, MissingDecodeTablesOnlyTurnCompositeDecodingOff)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        testing::internal::CaptureStdout();
        const int status = core->InitQuilmark(960, 1280);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Could not allocate memory for CCA\n"), std::string::npos) << out;
        EXPECT_EQ(do_cca, 0);
        EXPECT_NE(status, ENGINE_START_SCAN_STORE);
        EXPECT_NE(bmp, nullptr);
    });
}

TEST(EngineStartupTest, ACameraSettingsFileIsTurnedIntoALaserSetupAndSaved)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        Settings record = BuiltInSettings();
        record.SetCamera(1);
        record.SetMilFactor(2080);
        qmtest::writeFile(dir.file("qmset.txt"), settings_file_bytes(record));

        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        core->InitQuilmark(960, 1280);
        // The settings file was read (its mil factor is in force), then the
        // missing legacy video hardware turned the camera set-up off and the
        // file was written again.
        EXPECT_EQ(op_settings1.MilFactor(), 2080);
        EXPECT_EQ(op_settings1.Camera(), 0);
        const std::string saved = qmtest::readFile(dir.file("qmset.txt"));
        ASSERT_EQ(saved.size(), size_t(SETTINGS_RECORD_SIZE));
        EXPECT_EQ(saved[141], 0);
        EXPECT_EQ(static_cast<unsigned char>(saved[40]), 2080 & 0xFF);
    });
}

// A settings file the start-up refused or did not load is never written over
// when the start-up saves the records it did load.
TEST(EngineStartupTest, ASettingsFileRefusedForItsSizeIsNeverOverwritten)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        Settings record = BuiltInSettings();
        record.SetCamera(1);
        record.SetMuxSystem(1);  // a second scanner record exists
        qmtest::writeFile(dir.file("qmset.txt"), settings_file_bytes(record));
        qmtest::writeFile(dir.file("qmset2.txt"), "a record of another layout");

        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        start_engine_reading_stderr(*core, dir.file("stderr.txt"));
        EXPECT_EQ(qmtest::readFile(dir.file("qmset2.txt")), "a record of another layout");
        const std::string saved = qmtest::readFile(dir.file("qmset.txt"));
        ASSERT_EQ(saved.size(), size_t(SETTINGS_RECORD_SIZE));
        EXPECT_EQ(saved[141], 0);
        EXPECT_FALSE(qmtest::fileExists(dir.file("qmset.txt.tmp")));
        EXPECT_FALSE(qmtest::fileExists(dir.file("qmset2.txt.tmp")));
    });
}

TEST(EngineStartupTest, ARefusedFirstSettingsFileKeepsItsContent)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        Settings record = BuiltInSettings();
        record.SetCamera(1);
        // One byte too many: not a record, even though its first 293 bytes are.
        const std::string content = settings_file_bytes(record) + "x";
        qmtest::writeFile(dir.file("qmset.txt"), content);

        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        start_engine_reading_stderr(*core, dir.file("stderr.txt"));
        EXPECT_EQ(qmtest::readFile(dir.file("qmset.txt")), content);
    });
}

// FIFOs under the names the start-up reads and writes are refused with a
// message, never waited on; a link leading out of the working folder is not
// written through.
TEST(EngineStartupTest, FifosAndOutsideLinksInTheWorkingFolderAreRefused)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir outside;
        qmtest::TempDir dir;
        for (const char *name : {"qmset.txt", "qmcal.txt", "Debug.txt"})
            ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0) << name;
        qmtest::writeFile(outside.file("kept.txt"), "kept");
        ASSERT_EQ(symlink(outside.file("kept.txt").c_str(), dir.file("memalloc.txt").c_str()), 0);

        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        const std::string err = start_engine_reading_stderr(*core, outside.file("stderr.txt"));
        for (const char *name : {"qmset.txt", "qmcal.txt", "Debug.txt"})
            EXPECT_NE(err.find("\"" + std::string(name) + "\" refused: it is a FIFO"), std::string::npos) << err;
        EXPECT_NE(err.find("\"memalloc.txt\" refused: it is a link that leads out of the working folder"),
                  std::string::npos)
            << err;
        EXPECT_EQ(qmtest::readFile(outside.file("kept.txt")), "kept");
    });
}

TEST(EngineStartupTest, TheEngineStartsOnlyOnce)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        const int first = core->InitQuilmark(960, 1280);
        unsigned char *const firstScan = image_scans[0];
        EXPECT_EQ(quilmark_main(), first);
        EXPECT_EQ(image_scans[0], firstScan);
        EXPECT_EQ(qmtest::readFile(dir.file("memalloc.txt")), "\nImage scans allocated:3000");
    });
}

TEST(EngineStartupTest, WithoutAStartedEngineNoVerificationIsArmed)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        op_settings1 = BuiltInSettings();
        op_settings1.SetPdfEnter(1);
        currentSystemSetup = &op_settings1;
        try_pdf = 0;
        p_decoded = 1;
        pre_scan();
        EXPECT_EQ(verify_in_progress, 0);
        EXPECT_EQ(try_pdf, 0);
        EXPECT_EQ(p_decoded, 1);
        free_image_memory();  // nothing to release, and harmless
        free_image_memory();
        EXPECT_EQ(engine_is_started(), 0);
    });
}

TEST(EngineStartupTest, AFacadeDestroyedBeforeTheStartLeavesTheEngineToStart)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        std::unique_ptr<QuilmarkCore>(new QuilmarkCore()).reset();
        std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
        EXPECT_EQ(core->InitQuilmark(960, 1280), ENGINE_START_OK);
        EXPECT_EQ(engine_is_started(), 1);
    });
}

TEST(EngineStartupTest, TearDownIsFinal)
{
    qmtest::inOwnProcess([&] {
        qmtest::TempDir dir;
        {
            std::unique_ptr<QuilmarkCore> core(new QuilmarkCore());
            core->InitQuilmark(960, 1280);
        }
        EXPECT_EQ(quilmark_main(), engine_start_status);
        EXPECT_EQ(engine_is_started(), 0);
        EXPECT_EQ(image_scans[0], nullptr);
    });
}

TEST(EngineStartupTest, MuxNumberFollowsTheLowThreeBits)
{
    const struct {
        int8_t mux;
        int scanners;
    } cases[] = {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {7, 1}, {9, 2}, {12, 4}};
    for (const auto &c : cases) {
        op_settings1.SetMuxSystem(c.mux);
        EXPECT_EQ(mux_number(), c.scanners) << int(c.mux);
    }
    op_settings1.SetMuxSystem(0);
    EXPECT_EQ(video_in_system(), 1);
}

// The per-verification set-up needs a started engine.
class PreScanTest : public ::testing::Test {
protected:
    template <typename Steps>
    void withStartedEngine(Steps steps)
    {
        qmtest::inOwnProcess([&] {
            core_ = new QuilmarkCore();
            ASSERT_EQ(core_->InitQuilmark(960, 1280), ENGINE_START_OK);
            ASSERT_EQ(engine_is_started(), 1);
            steps();
            delete core_;
            core_ = nullptr;
        });
    }

    qmtest::TempDir dir_;
    QuilmarkCore *core_ = nullptr;
};

TEST_F(PreScanTest, TryFlagsFollowTheActiveRecord)
{
    withStartedEngine([&] {
        op_settings1.SetPdfEnter(1);
        op_settings1.SetQrEnabled(3);
        op_settings1.SetMaxiEnabled(0);
        p_decoded = 1;
        q_decoded = reinterpret_cast<char *>(1);
        pre_scan();
        EXPECT_EQ(try_pdf, 1);
        EXPECT_EQ(try_qr, 1);
        EXPECT_EQ(try_maxi, 0);
        EXPECT_EQ(only_linear, 0);
        EXPECT_EQ(p_decoded, 0);
        EXPECT_EQ(q_decoded, nullptr);
        EXPECT_EQ(verify_in_progress, 1);
        EXPECT_EQ(qm.scan_area->current_step, 0);
    });
}

TEST_F(PreScanTest, PostalAloneStillCountsAsOnlyLinear)
{
    withStartedEngine([&] {
        for (auto set : {&Settings::SetPdfEnter, &Settings::SetUpdfEnter, &Settings::SetRssEnabled,
                         &Settings::SetDmxEnabled, &Settings::SetQrEnabled, &Settings::SetAztecEnabled,
                         &Settings::SetMaxiEnabled})
            (op_settings1.*set)(0);
        op_settings1.SetPnEnabled(1);
        pre_scan();
        EXPECT_EQ(try_pn, 1);
        EXPECT_EQ(only_linear, 1);
    });
}

TEST_F(PreScanTest, TheProcessPoolIsEmptiedForEachVerification)
{
    withStartedEngine([&] {
        void *first = AllocFromMemoryBank(100, PROCESS_MEMORY_POOL);
        ASSERT_NE(first, nullptr);
        AllocFromMemoryBank(100, PROCESS_MEMORY_POOL);
        pre_scan();
        EXPECT_EQ(AllocFromMemoryBank(100, PROCESS_MEMORY_POOL), first);
    });
}

TEST_F(PreScanTest, StartDelaysUpToTenAreSecondsAboveTenTimerDelays)
{
    withStartedEngine([&] {
        op_settings1.SetStartDelay(12);  // two board-timer delays, which pass at once
        {
            // The thread's own time, less its waits for a CPU on a loaded
            // machine.
            const qmtest::OwnTime own;
            pre_scan();
            EXPECT_LT(own.elapsed(), std::chrono::seconds(1));
        }
        op_settings1.SetStartDelay(1);
        const auto start = std::chrono::steady_clock::now();
        pre_scan();
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(verify_in_progress, 1);
    });
}

}  // namespace
