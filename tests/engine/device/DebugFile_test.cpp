/*
 * Tests the debug log. Nothing is written while debug_out is 0. After init_debug_file, db_out
 * appends text unchanged to Debug.txt across runs and refuses writes past DEBUG_FILE_MAX_BYTES. A
 * full file is emptied at the next init, and a path that cannot be opened writes nothing.
 */
#include "engine/device/DebugFile.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

class DebugFileTest : public ::testing::Test {
protected:
    // Resets debug_out so that a test which switched output on passes none of it to the next test.
    void TearDown() override { debug_out = 0; }
    qmtest::TempDir dir;
};

TEST_F(DebugFileTest, NothingIsWrittenBeforeStartUpSwitchesItOn)
{
    debug_out = 0;
    db_out("early\n");
    EXPECT_FALSE(qmtest::fileExists(dir.file("Debug.txt")));
}

TEST_F(DebugFileTest, WritesTextUnchangedAndKeepsEarlierRuns)
{
    init_debug_file();
    EXPECT_TRUE(qmtest::fileExists(dir.file("Debug.txt")));
    db_out("Start of line search loop S: 1, uS: 2\n");
    db_out("no newline");
    // A later run appends to the same file.
    init_debug_file();
    db_out("|second run\n");
    EXPECT_EQ(qmtest::readFile(dir.file("Debug.txt")),
              "Start of line search loop S: 1, uS: 2\nno newline|second run\n");
}

TEST_F(DebugFileTest, FileStaysWithinItsLimit)
{
    init_debug_file();
    const std::string chunk(64 * 1024, 'x');
    for (int i = 0; i < 20; ++i)
        db_out(chunk.c_str());
    const std::string content = qmtest::readFile(dir.file("Debug.txt"));
    EXPECT_LE(static_cast<long>(content.size()), DEBUG_FILE_MAX_BYTES);
    // Sixteen 64 KiB writes fill the limit, and the four after them are dropped whole rather than
    // cut short.
    EXPECT_EQ(content.size(), 16u * chunk.size());  // whole writes only

    // The next start-up begins a full file afresh.
    init_debug_file();
    db_out("fresh\n");
    EXPECT_EQ(qmtest::readFile(dir.file("Debug.txt")), "fresh\n");
}

TEST_F(DebugFileTest, UnopenableFileIsSkipped)
{
    const char *saved = debug_file_name;
    debug_file_name = "no-such-folder/Debug.txt";
    init_debug_file();
    db_out("lost\n");
    debug_file_name = saved;
    // Nothing is created, neither the missing folder nor a Debug.txt in its place.
    EXPECT_FALSE(qmtest::fileExists(dir.file("no-such-folder")));
    EXPECT_FALSE(qmtest::fileExists(dir.file("Debug.txt")));
}

}  // namespace
