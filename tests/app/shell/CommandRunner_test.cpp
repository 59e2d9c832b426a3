/*
 * Tests CommandRunner, which runs a program with arguments, an optional time limit and a working
 * directory, and returns a Result with finished, exit code, output, error text and whether the run
 * was only recorded. While recording is on, programs that changesMachine names are not run but
 * logged, and reported as succeeding or with a scripted exit code. Other programs run for real and
 * are listed too. Recording follows the device root and the QM_RECORD_COMMANDS variable unless set
 * explicitly.
 */
#include "app/shell/CommandRunner.h"

#include "tests/app/shell/DeviceRootFixture.h"


namespace {

using CommandRunnerTest = DeviceRootTest;

TEST(CommandRunner, MachineChangingProgramsAreKnownByName)
{
    // Full paths and bare names both appear, losetup in both forms, so each spelling a caller uses
    // is covered.
    const char *machine[] = {"/sbin/poweroff", "/sbin/halt", "reboot", "/sbin/modprobe", "/sbin/rmmod",
                             "/sbin/losetup", "losetup", "/bin/mount", "/bin/umount", "/sbin/hwclock",
                             "/bin/date", "/sbin/ifconfig", "fbgrab", "/root/InitializeDS2786",
                             "./utils/export_database.sh", "/root/mnt/update_script.sh", "/usr/bin/cancel",
                             "lpadmin"};
    // Programs that only handle files are not machine changing, so recording still lets them run.
    const char *files[] = {"tar", "/usr/bin/gs", "lp", "wkhtmltopdf",
                           "xvfb-run", "/bin/sync", "cp", "mv", "mkdir", "/usr/bin/mountpoint"};
    for (const char *program : machine)
        EXPECT_TRUE(CommandRunner::changesMachine(QLatin1String(program))) << program;
    for (const char *program : files)
        EXPECT_FALSE(CommandRunner::changesMachine(QLatin1String(program))) << program;
}

TEST_F(CommandRunnerTest, RecordingKeepsMachineCommandsFromRunning)
{
    // Were it run, a program that does not exist could not succeed.
    const CommandRunner::Result result =
        CommandRunner::run(QStringLiteral("/no/such/folder/poweroff"), {QStringLiteral("-f")});
    EXPECT_TRUE(result.recorded);
    EXPECT_TRUE(result.succeeded());
    const QList<QStringList> expected{{QStringLiteral("/no/such/folder/poweroff"), QStringLiteral("-f")}};
    // The command is kept as a list of the program and then its arguments, and the log gets one
    // line with them joined by spaces.
    EXPECT_EQ(CommandRunner::recordedCommands(), expected);
    EXPECT_EQ(get(QStringLiteral("/recorded-commands.log")), QByteArray("/no/such/folder/poweroff -f\n"));
}

TEST_F(CommandRunnerTest, ARecordedProgramReportsItsScriptedExitCode)
{
    // The scripted code becomes the recorded run's result: 1 gives a finished but failed run, and
    // setting 0 again restores success.
    CommandRunner::setRecordedExitCode(QStringLiteral("/sbin/modprobe"), 1);
    const CommandRunner::Result failed = CommandRunner::run(QStringLiteral("/sbin/modprobe"), {QStringLiteral("x")});
    EXPECT_TRUE(failed.finished);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_FALSE(failed.succeeded());
    CommandRunner::setRecordedExitCode(QStringLiteral("/sbin/modprobe"), 0);
    EXPECT_TRUE(CommandRunner::run(QStringLiteral("/sbin/modprobe"), {QStringLiteral("x")}).succeeded());
}

TEST_F(CommandRunnerTest, FileProgramsRunForRealAndAreRecorded)
{
    const QString target = QString::fromStdString(work.file("made-by-touch"));
    const CommandRunner::Result result = CommandRunner::run(QStringLiteral("touch"), {target});
    EXPECT_TRUE(result.succeeded());
    // touch is not machine changing, so it runs and creates the file, yet the call still appears
    // among the recorded commands.
    EXPECT_FALSE(result.recorded);
    EXPECT_TRUE(QFileInfo::exists(target));
    const QList<QStringList> expected{{QStringLiteral("touch"), target}};
    EXPECT_EQ(CommandRunner::recordedCommands(), expected);
}

TEST_F(CommandRunnerTest, ArgumentsReachTheProgramWithoutAShell)
{
    const QString text = QStringLiteral("a; touch pwned $(touch pwned2) `touch pwned3` > out");
    // printf with "%s" prints its argument unchanged; matching output, and no file named by the
    // redirect or the substitutions, show the argument never passed through a shell.
    const CommandRunner::Result result = CommandRunner::run(QStringLiteral("printf"), {QStringLiteral("%s"), text});
    ASSERT_TRUE(result.succeeded());
    EXPECT_EQ(QString::fromUtf8(result.standardOutput), text);
    for (const char *name : {"pwned", "pwned2", "pwned3", "out"})
        EXPECT_FALSE(qmtest::fileExists(work.file(name))) << name;
}

TEST_F(CommandRunnerTest, AProgramRunsInTheWorkingDirectoryItIsGiven)
{
    const QString folder = QString::fromStdString(work.path()) + QStringLiteral("/private");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A limit of -1 with a folder runs the program there; paths are compared canonically so that a
    // symlinked temporary folder still matches.
    const CommandRunner::Result inFolder = CommandRunner::run(QStringLiteral("pwd"), {}, -1, folder);
    ASSERT_TRUE(inFolder.succeeded());
    EXPECT_EQ(QDir(QString::fromUtf8(inFolder.standardOutput).trimmed()).canonicalPath(), QDir(folder).canonicalPath());
    const CommandRunner::Result here = CommandRunner::run(QStringLiteral("pwd"));
    ASSERT_TRUE(here.succeeded());
    EXPECT_EQ(QDir(QString::fromUtf8(here.standardOutput).trimmed()).canonicalPath(), QDir::current().canonicalPath());

    // A recorded program keeps the folder it would have run in.
    CommandRunner::run(QStringLiteral("/sbin/poweroff"), {}, -1, folder);
    // Working directories are kept in call order for every run, with an empty string for a run
    // given none.
    EXPECT_EQ(CommandRunner::recordedWorkingDirectories(), (QStringList{folder, QString(), folder}));
}

TEST_F(CommandRunnerTest, TheExitStatusDecidesSuccess)
{
    // With recording off the real exit status decides: false ends with code 1, finished but
    // failed.
    CommandRunner::setRecording(false);
    const CommandRunner::Result failing = CommandRunner::run(QStringLiteral("false"));
    EXPECT_TRUE(failing.finished);
    EXPECT_EQ(failing.exitCode, 1);
    EXPECT_FALSE(failing.succeeded());

    // A program that cannot start never finishes and carries error text.
    const CommandRunner::Result missing = CommandRunner::run(QStringLiteral("/no/such/program"));
    EXPECT_FALSE(missing.finished);
    EXPECT_FALSE(missing.succeeded());
    EXPECT_FALSE(missing.errorText.isEmpty());

    EXPECT_TRUE(CommandRunner::run(QStringLiteral("true")).succeeded());
    // Not recording: nothing kept.
    EXPECT_TRUE(CommandRunner::recordedCommands().isEmpty());
}

// A program of an hour: a runner that waited for it would not return
// before the run's own time limit fails it.
TEST_F(CommandRunnerTest, AProgramThatOverrunsItsTimeIsStoppedAndFails)
{
    // The third argument is the time limit; the sleep is stopped and reported unfinished, with
    // error text.
    const CommandRunner::Result result = CommandRunner::run(QStringLiteral("sleep"), {QStringLiteral("3600")}, 200);
    EXPECT_FALSE(result.finished);
    EXPECT_FALSE(result.succeeded());
    EXPECT_FALSE(result.errorText.isEmpty());
}

TEST(CommandRunnerMode, ASimulatedDeviceRecordsUnlessToldOtherwise)
{
    // The variable is cleared and the mode reset, so the device root alone decides.
    qunsetenv("QM_RECORD_COMMANDS");
    CommandRunner::resetRecording();
    DeviceRoot::setRoot(QStringLiteral("/tmp/some-simulated-device"));
    EXPECT_TRUE(CommandRunner::isRecording());
    DeviceRoot::setRoot(QStringLiteral("/"));
    EXPECT_FALSE(CommandRunner::isRecording());
    // The variable turns recording on even for the real root.
    qputenv("QM_RECORD_COMMANDS", "1");
    EXPECT_TRUE(CommandRunner::isRecording());
    qunsetenv("QM_RECORD_COMMANDS");
    // An explicit setting decides over both the root and the variable.
    CommandRunner::setRecording(true);
    EXPECT_TRUE(CommandRunner::isRecording());
}

}  // namespace
