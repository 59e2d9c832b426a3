#include "engine/device/EngineFiles.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TempDir.h"

namespace {

bool is_fifo(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

struct HostileName {
    const char *what;
    const char *mode;
    const char *message;
};

// A FIFO, a directory and a link leading out of the working folder under an
// engine file name: every open mode is refused at once with a message, the
// FIFO is never waited on and the file behind the link is neither read nor
// changed.
class EngineFilesTest : public ::testing::TestWithParam<HostileName> {
protected:
    qmtest::TempDir outside;
    qmtest::TempDir dir;
};

TEST_P(EngineFilesTest, ASpecialNameIsRefusedInEveryMode)
{
    const HostileName &c = GetParam();
    const std::string name = "report.html";
    const std::string target = outside.file("kept.txt");
    qmtest::writeFile(target, "kept");
    if (std::string(c.what) == "fifo")
        ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0);
    else if (std::string(c.what) == "directory")
        ASSERT_EQ(mkdir(dir.file(name).c_str(), 0700), 0);
    else
        ASSERT_EQ(symlink(target.c_str(), dir.file(name).c_str()), 0);

    testing::internal::CaptureStderr();
    std::FILE *file = open_engine_file(name.c_str(), c.mode);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(file, nullptr);
    if (file != nullptr)
        std::fclose(file);
    EXPECT_NE(err.find("\"report.html\" refused: " + std::string(c.message)), std::string::npos) << err;
    EXPECT_EQ(qmtest::readFile(target), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Names, EngineFilesTest,
    ::testing::Values(HostileName{"fifo", "rb", "it is a FIFO"}, HostileName{"fifo", "wb", "it is a FIFO"},
                      HostileName{"fifo", "a", "it is a FIFO"}, HostileName{"directory", "r", "it is a directory"},
                      HostileName{"directory", "a", "it is a directory"},
                      HostileName{"link", "r", "it is a link that leads out of the working folder"},
                      HostileName{"link", "wb", "it is a link that leads out of the working folder"},
                      HostileName{"link", "ab", "it is a link that leads out of the working folder"}));

TEST(EngineFiles, ALinkInsideTheWorkingFolderIsFollowed)
{
    qmtest::TempDir dir;
    qmtest::writeFile(dir.file("real.txt"), "old");
    ASSERT_EQ(symlink("real.txt", dir.file("Debug.txt").c_str()), 0);
    std::FILE *file = open_engine_file("Debug.txt", "a");
    ASSERT_NE(file, nullptr);
    std::fputs("+new", file);
    EXPECT_TRUE(close_engine_file(file, "Debug.txt"));
    EXPECT_EQ(qmtest::readFile(dir.file("real.txt")), "old+new");
}

TEST(EngineFiles, AMissingFileIsCreatedForWritingAndQuietlyAbsentForReading)
{
    qmtest::TempDir dir;
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_engine_file("qmset.txt", "rb"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::FILE *file = open_engine_file("print.txt", "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(close_engine_file(file, "print.txt"));
    EXPECT_TRUE(qmtest::fileExists(dir.file("print.txt")));
}

TEST(EngineFiles, WritingEmptiesAnExistingFile)
{
    qmtest::TempDir dir;
    qmtest::writeFile(dir.file("tsp.dat"), "earlier receipt");
    std::FILE *file = open_engine_file("tsp.dat", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    EXPECT_TRUE(close_engine_file(file, "tsp.dat"));
    EXPECT_EQ(qmtest::readFile(dir.file("tsp.dat")), "new");
}

TEST(EngineFiles, AFailedWriteIsReportedAtTheClose)
{
    qmtest::TempDir dir;
    qmtest::writeFile(dir.file("serial.txt"), "x");
    // A stream opened for reading refuses the write: the stream's error.
    std::FILE *file = open_engine_file("serial.txt", "rb");
    ASSERT_NE(file, nullptr);
    std::fputs("lost", file);
    std::fflush(file);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(close_engine_file(file, "serial.txt"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"serial.txt\" was not written completely"), std::string::npos) << err;
}

TEST(EngineFiles, AReplacementAppearsOnlyWhenCommitted)
{
    qmtest::TempDir dir;
    qmtest::writeFile(dir.file("report.html"), "last good");
    std::FILE *file = begin_file_replacement("report.html");
    ASSERT_NE(file, nullptr);
    std::fputs("new report", file);
    std::fflush(file);
    EXPECT_EQ(qmtest::readFile(dir.file("report.html")), "last good");
    EXPECT_TRUE(commit_file_replacement(file, "report.html"));
    EXPECT_EQ(qmtest::readFile(dir.file("report.html")), "new report");
    EXPECT_FALSE(qmtest::fileExists(dir.file("report.html.tmp")));
}

TEST(EngineFiles, AnAbandonedReplacementLeavesTheLastGoodFile)
{
    qmtest::TempDir dir;
    qmtest::writeFile(dir.file("qmset.txt"), "last good");
    std::FILE *file = begin_file_replacement("qmset.txt");
    ASSERT_NE(file, nullptr);
    std::fputs("half", file);
    abandon_file_replacement(file, "qmset.txt");
    EXPECT_EQ(qmtest::readFile(dir.file("qmset.txt")), "last good");
    EXPECT_FALSE(qmtest::fileExists(dir.file("qmset.txt.tmp")));
}

// Whatever lies under the temporary name is dropped, never followed or
// waited on: a link there does not reach the file it points to.
TEST(EngineFiles, TheTemporaryNameIsNeverFollowed)
{
    qmtest::TempDir outside;
    qmtest::TempDir dir;
    qmtest::writeFile(outside.file("kept.txt"), "kept");
    ASSERT_EQ(symlink(outside.file("kept.txt").c_str(), dir.file("report.xml.tmp").c_str()), 0);
    std::FILE *file = begin_file_replacement("report.xml");
    ASSERT_NE(file, nullptr);
    std::fputs("report", file);
    EXPECT_TRUE(commit_file_replacement(file, "report.xml"));
    EXPECT_EQ(qmtest::readFile(outside.file("kept.txt")), "kept");
    EXPECT_EQ(qmtest::readFile(dir.file("report.xml")), "report");
}

TEST(EngineFiles, AReplacementThatCannotBeRenamedKeepsTheTargetAndSaysSo)
{
    qmtest::TempDir dir;
    std::FILE *file = begin_file_replacement("report.html");
    ASSERT_NE(file, nullptr);
    // The target turns into a directory while the report is written.
    ASSERT_EQ(mkdir(dir.file("report.html").c_str(), 0700), 0);
    std::fputs("report", file);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(commit_file_replacement(file, "report.html"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"report.html\" could not be written"), std::string::npos) << err;
    EXPECT_FALSE(qmtest::fileExists(dir.file("report.html.tmp")));
}

TEST(EngineFiles, AFifoUnderAReplacedNameIsRefusedAndLeftAlone)
{
    qmtest::TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("qmset.txt").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(begin_file_replacement("qmset.txt"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("\"qmset.txt\" refused: it is a FIFO"), std::string::npos) << err;
    EXPECT_TRUE(is_fifo(dir.file("qmset.txt")));
}

// A file written in place that has a second name (a hard link planted in the
// folder) is refused in both writing modes: its other name may lie outside,
// and writing would change that file too. Reading it is harmless; replacing
// it gives the name a new file and leaves the other name alone.
TEST(EngineFiles, AHardLinkedFileIsNeverWrittenInPlace)
{
    qmtest::TempDir outside;
    qmtest::TempDir dir;
    qmtest::writeFile(outside.file("kept.txt"), "kept");
    ASSERT_EQ(link(outside.file("kept.txt").c_str(), dir.file("print.txt").c_str()), 0);
    for (const char *mode : {"w", "wb", "a", "ab"}) {
        testing::internal::CaptureStderr();
        std::FILE *file = open_engine_file("print.txt", mode);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(file, nullptr) << mode;
        if (file != nullptr)
            std::fclose(file);
        EXPECT_NE(err.find("\"print.txt\" refused: it has another hard link"), std::string::npos) << err;
    }
    EXPECT_EQ(qmtest::readFile(outside.file("kept.txt")), "kept");

    std::FILE *read = open_engine_file("print.txt", "rb");
    EXPECT_NE(read, nullptr);
    if (read != nullptr)
        std::fclose(read);

    std::FILE *file = begin_file_replacement("print.txt");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    EXPECT_TRUE(commit_file_replacement(file, "print.txt"));
    EXPECT_EQ(qmtest::readFile(dir.file("print.txt")), "new");
    EXPECT_EQ(qmtest::readFile(outside.file("kept.txt")), "kept");
    forget_unwritten_engine_files();
}

// Every file the engine was to write and could not is recorded once, under
// the name it was asked for, whichever way it failed; files only read are
// never recorded.
TEST(EngineFiles, FilesThatCouldNotBeWrittenAreRecordedByName)
{
    qmtest::TempDir dir;
    forget_unwritten_engine_files();
    ASSERT_EQ(mkdir(dir.file("tsp.dat").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("report.xml.tmp").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(dir.file("qmset.txt").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(open_engine_file("tsp.dat", "wb"), nullptr);       // refused
    EXPECT_EQ(open_engine_file("tsp.dat", "ab"), nullptr);       // named once
    EXPECT_EQ(open_engine_file("qmset.txt", "rb"), nullptr);     // only read
    EXPECT_EQ(open_engine_file("missing.txt", "rb"), nullptr);   // only read
    EXPECT_EQ(begin_file_replacement("report.xml"), nullptr);   // temporary name taken
    std::FILE *file = open_engine_file("serial.txt", "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    file = open_engine_file("serial.txt", "rb");
    ASSERT_NE(file, nullptr);
    std::fputs("lost", file);
    std::fflush(file);
    EXPECT_FALSE(close_engine_file(file, "serial.txt"));         // not written whole
    file = begin_file_replacement("report.html");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(mkdir(dir.file("report.html").c_str(), 0700), 0);
    EXPECT_FALSE(commit_file_replacement(file, "report.html"));  // not renamed into place
    testing::internal::GetCapturedStderr();
    const std::vector<std::string> expected = {"tsp.dat", "report.xml", "serial.txt", "report.html"};
    EXPECT_EQ(unwritten_engine_files(), expected);
    forget_unwritten_engine_files();
    EXPECT_TRUE(unwritten_engine_files().empty());
}

// A name in another folder is checked against its own folder: a link there
// to a file beside it is followed, one leading out of it is refused.
TEST(EngineFiles, ANameInAnotherFolderKeepsToThatFolder)
{
    qmtest::TempDir outside;
    qmtest::TempDir other;
    qmtest::TempDir dir;
    qmtest::writeFile(other.file("real.dat"), "inside");
    qmtest::writeFile(outside.file("kept.dat"), "kept");
    ASSERT_EQ(symlink("real.dat", other.file("QZ-42_f.dat").c_str()), 0);
    ASSERT_EQ(symlink(outside.file("kept.dat").c_str(), other.file("QZ-42_r.dat").c_str()), 0);
    std::FILE *file = open_engine_file(other.file("QZ-42_f.dat").c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (file != nullptr)
        std::fclose(file);
    testing::internal::CaptureStderr();
    EXPECT_EQ(begin_file_replacement(other.file("QZ-42_r.dat").c_str()), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("QZ-42_r.dat\" refused: it is a link that leads out of the working folder"),
              std::string::npos)
        << err;
    EXPECT_EQ(qmtest::readFile(outside.file("kept.dat")), "kept");
    forget_unwritten_engine_files();
}

}  // namespace
