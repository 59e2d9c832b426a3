// A verification cancelled on the simulated device: by the Abort press or
// the time limit before it has started, or as the linear search starts its
// second line, as a trigger press during the verification would. Its result
// is stored as any other, named for the abort. A cancel that comes after the
// verification's passes ended changes nothing they found.

#include "app/shell/Configuration.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MainWindowForm.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/DmxRun.h"

#include "tests/app/shell/EngineBesideItsTables.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/AbortAtReport.h"
#include "tests/support/CandidateCount.h"
#include "tests/support/Patience.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class Quilmark;

namespace {

// The undecoded entry of an aborted verification, as stored: failed, graded
// F 0.0.
const QStringList kAborted{QStringLiteral("Verification Aborted|FAIL|0.0|F")};

struct AbortAtReport {
    AbortAtReport() { qmtest::abortAtReport = true; }
    ~AbortAtReport() { qmtest::abortAtReport = false; }
};

}  // namespace


class AbortedResultTest : public MainWindowTest
{
protected:
    // The stored result of the last verification: its symbology, its verdict
    // and grade value, and the grade of its one symbol.
    QStringList storedVerdict() const
    {
        return rows(QStringLiteral("SELECT r.symbology_type, r.grade, r.value_grade, s.grade "
                                   "FROM verification_results r JOIN symbols s USING (verification_id) "
                                   "WHERE verification_id = '%1'")
                        .arg(window->verificationId()));
    }

    // The receipt stored with the last verification.
    QStringList storedReceipt() const
    {
        return rows(QStringLiteral("SELECT report_text FROM verification_data WHERE verification_id = '%1'")
                        .arg(window->verificationId()));
    }

    // Go Live, then Verify: the result is on screen and the cancel flag
    // cleared for the next verification.
    void verifyFromLive()
    {
        press();
        ASSERT_EQ(window->state(), MainWindow::Live);
        press();
        ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
        EXPECT_EQ(abort_verification.load(), 0);
    }

    // The linear pass on, every two-dimensional decoder off: the pass mask
    // is 1 until a test switches Data Matrix on.
    void linearPassOnly()
    {
        Configuration &config = Configuration::getInstance();
        set(config.LinearEnabled, true);
        set(config.AztecEnabled, 0);
        set(config.QrEnabled, 0);
        set(config.DmxEnabled, 0);
    }
};

// A Data Matrix that the two-dimensional pass reads when nothing stops it.
// The verification's first step on its pool thread reads the processor's
// clock; that file is made a FIFO, so the verification waits there, not yet
// started, until the test lets it go: the cancel or the time limit comes
// before the verification has started.
class MainWindowCancelTest : public AbortedResultTest
{
protected:
    enum Stop { Nothing, AbortPress, TimeLimit };

    void SetUp() override
    {
        AbortedResultTest::SetUp();
        writeFrame(BARCODE_DATAMATRIX, "QUILMARK", 8);
        set(Configuration::getInstance().DmxEnabled, 1);
        set(Configuration::getInstance().MaxVerificationTime, 1);
    }

    // Verifies the frame, stopped as asked; returns whether the verification
    // was let go by its abort (the cancel or the time limit) rather than by
    // the gate's own wait running out.
    bool verify(Stop stop)
    {
        set(Configuration::getInstance().LimitVerify, stop == TimeLimit);
        start();
        press();
        EXPECT_EQ(window->state(), MainWindow::Live);

        const QByteArray clock =
            QFile::encodeName(root + QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq"));
        QFile::remove(QString::fromLocal8Bit(clock));
        EXPECT_EQ(::mkfifo(clock.constData(), 0600), 0);
        // Lets the reader go once the cancel is raised (at once when nothing
        // stops the verification), then puts a plain file back for the
        // window's later clock changes.
        std::atomic<bool> aborted{false};
        std::thread gate([stop, clock, &aborted] {
            QElapsedTimer limit;
            limit.start();
            while (stop != Nothing && abort_verification.load() == 0 && limit.elapsed() < qmtest::kPatienceMs)
                QThread::msleep(5);
            aborted = abort_verification.load() != 0;
            int fd = -1;
            while (fd < 0 && limit.elapsed() < 2 * qmtest::kPatienceMs) {
                fd = ::open(clock.constData(), O_WRONLY | O_NONBLOCK);
                if (fd < 0)
                    QThread::msleep(5);
            }
            if (fd >= 0) {
                const char value[] = "1000000\n";
                (void)!::write(fd, value, sizeof value - 1);
                ::close(fd);
            }
            const QByteArray plain = clock + ".plain";
            QFile file(QString::fromLocal8Bit(plain));
            if (file.open(QIODevice::WriteOnly))
                file.write("1000000\n");
            file.close();
            ::rename(plain.constData(), clock.constData());
        });

        press();
        EXPECT_EQ(window->state(), MainWindow::Verifying);
        if (stop == AbortPress) {
            press();
            EXPECT_EQ(summary()->text(), QStringLiteral("<center><h2>Verification Cancelled</h2></center>"));
            EXPECT_EQ(form().verifyButton->text(), QStringLiteral("Go Live"));
        }
        EXPECT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
        gate.join();
        return aborted;
    }

    // The stored data and whether the stored receipt reports the abort.
    QStringList stored() const
    {
        return rows(QStringLiteral("SELECT coalesce(r.raw_data, ''), instr(d.report_text, 'Verification Aborted') > 0 "
                                   "FROM verification_results r JOIN verification_data d USING (verification_id) "
                                   "WHERE verification_id = '%1'")
                        .arg(window->verificationId()));
    }
};

TEST_F(MainWindowCancelTest, AVerificationLetGoReadsTheSymbol)
{
    verify(Nothing);
    EXPECT_EQ(window->state(), MainWindow::ResultShown);
    ASSERT_NE(d_decoded, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(dm_out()), dm_len()), QByteArray("QUILMARK"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("QUILMARK|0")});
}

TEST_F(MainWindowCancelTest, AnAbortBeforeTheVerificationStartsStopsIt)
{
    EXPECT_TRUE(verify(AbortPress));
    EXPECT_EQ(d_decoded, nullptr);
    EXPECT_EQ(abort_verification.load(), 0);
    EXPECT_EQ(form().verifyButton->text(), QStringLiteral("Go Live"));
    // The aborted verification's report is handled like any other result.
    EXPECT_EQ(stored(), QStringList{QStringLiteral("|1")});
    EXPECT_EQ(storedVerdict(), kAborted);
}

TEST_F(MainWindowCancelTest, TheTimeLimitStopsAVerificationNotStartedInTime)
{
    // The limit of 1 s, not the gate's own release, ends it.
    EXPECT_TRUE(verify(TimeLimit));
    EXPECT_EQ(d_decoded, nullptr);
    EXPECT_EQ(abort_verification.load(), 0);
    EXPECT_EQ(form().verifyButton->text(), QStringLiteral("Go Live"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("|1")});
    EXPECT_EQ(storedVerdict(), kAborted);
}

// The fixture's Code 39, read whole when nothing stops the verification;
// stopped as the linear search starts its second line, by the linear pass
// alone or with the Data Matrix pass too, stored as aborted, with the
// receipt of the abort and no linear report of the abandoned pass.
TEST_F(AbortedResultTest, AVerificationCancelledInItsLinearSearchIsStoredAsAborted)
{
    Configuration &config = Configuration::getInstance();
    linearPassOnly();
    start();
    // The Data Matrix switch: with it the pass mask is 3, else 1.
    const struct {
        int dmx;
        bool cancelled;
    } runs[] = {{0, false}, {0, true}, {1, true}};
    for (const auto &run : runs) {
        SCOPED_TRACE(std::to_string(run.dmx) + (run.cancelled ? " cancelled" : ""));
        config.DmxEnabled = static_cast<qint8>(run.dmx);
        const qmtest::CandidateCount count(run.cancelled ? 2 : 0, 1);
        ASSERT_NO_FATAL_FAILURE(verifyFromLive());
        const QString id = window->verificationId();
        const QStringList receipt = storedReceipt();
        ASSERT_EQ(receipt.size(), 1);
        if (!run.cancelled) {
            EXPECT_GT(qmtest::CandidateCount::calls, 2) << "too few candidates to show a cancel";
            EXPECT_EQ(rows(QStringLiteral("SELECT raw_data FROM verification_results WHERE verification_id = '%1'")
                               .arg(id)),
                      QStringList{QStringLiteral("*CODE39*")});
            EXPECT_FALSE(receipt[0].contains(QStringLiteral("Aborted")));
            continue;
        }
        EXPECT_EQ(qmtest::CandidateCount::calls, 2);
        EXPECT_EQ(storedVerdict(), kAborted);
        EXPECT_TRUE(receipt[0].contains(QStringLiteral("Symbology: Verification Aborted")));
        EXPECT_FALSE(receipt[0].contains(QStringLiteral("NO DECODE")));
        EXPECT_FALSE(receipt[0].contains(QStringLiteral("Overall ANSI/ISO Grade")));
    }
}

// A Data Matrix frame the linear pass alone reads nothing in, and a QR Code
// frame neither pass reads with QR Code off: the cancel as the first report
// starts leaves the receipt, the stored result and the screen those of the
// verification left alone, none naming an abort.
TEST_F(AbortedResultTest, ACancelAfterThePassesIsStoredAsTheFinishedVerification)
{
    Configuration &config = Configuration::getInstance();
    linearPassOnly();
    start();
    const struct {
        int symbology;
        int dmx;
        const char *reason;
    } cases[] = {{BARCODE_DATAMATRIX, 0, "Symbology: NO DECODE"}, {BARCODE_QRCODE, 1, "Symbology: Symbol Not Decoded"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        writeFrame(c.symbology, "QUILMARK", 8);
        config.DmxEnabled = static_cast<qint8>(c.dmx);
        QStringList verdicts;
        for (const bool late : {false, true}) {
            SCOPED_TRACE(late ? "cancelled after the passes" : "left alone");
            std::optional<AbortAtReport> cancel;
            if (late)
                cancel.emplace();
            ASSERT_NO_FATAL_FAILURE(verifyFromLive());
            const QStringList receipt = storedReceipt();
            ASSERT_EQ(receipt.size(), 1);
            EXPECT_TRUE(receipt[0].contains(QLatin1String(c.reason))) << receipt[0].toStdString();
            EXPECT_FALSE(receipt[0].contains(QStringLiteral("Aborted")));
            EXPECT_FALSE(summary()->text().contains(QStringLiteral("Aborted")));
            const QStringList verdict = storedVerdict();
            ASSERT_EQ(verdict.size(), 1);
            EXPECT_FALSE(verdict[0].contains(QStringLiteral("Aborted"))) << verdict[0].toStdString();
            verdicts += verdict;
        }
        EXPECT_EQ(verdicts[0], verdicts[1]);
    }
}

// A verification that returns no result: a frame the linear pass reads
// nothing in while the codeword table is unusable. The screen names the
// abort when the verification was cancelled in its passes, and the failure
// with its reason when the cancel came after they ended.
TEST_F(AbortedResultTest, TheScreenNamesAnAbortOnlyWhenThePassesWereCancelled)
{
    linearPassOnly();
    writeFrame(BARCODE_DATAMATRIX, "QUILMARK", 8);
    struct GoodTableAfterwards {
        ~GoodTableAfterwards() { qmtest::loadShippedTables(); }
    } goodTableAfterwards;
    {
        const qmtest::TempDir folder;
        qmtest::installShippedTables(folder);
        std::remove(folder.file("DTDIST.DAT").c_str());
        ASSERT_TRUE(qmtest::damagedCodewordTables(folder)[0].make(folder.file("DTDIST.DAT")));
        ::testing::internal::CaptureStderr();
        const int loaded = initDcdTbls();
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(loaded, 0);
        do_cca = 0;
    }
    start();
    for (const bool inThePasses : {true, false}) {
        SCOPED_TRACE(inThePasses ? "cancelled in the passes" : "cancelled after the passes");
        const qmtest::CandidateCount candidates(inThePasses ? 2 : 0, 1);
        std::optional<AbortAtReport> cancel;
        if (!inThePasses)
            cancel.emplace();
        ASSERT_NO_FATAL_FAILURE(verifyFromLive());
        EXPECT_EQ(count(QStringLiteral("verification_results")), 0);
        if (inThePasses) {
            EXPECT_EQ(qmtest::CandidateCount::calls, 2);
            EXPECT_EQ(summary()->text(), QStringLiteral("<center><h2>Verification Aborted</h2></center>"));
        } else {
            EXPECT_TRUE(summary()->text().startsWith(QStringLiteral("<center><h2>Verification Failed</h2>The engine "
                                                                    "file DTDIST.DAT cannot be used")))
                << summary()->text().toStdString();
        }
    }
}
