#include "app/dialogs/CalibrationDialog.h"
#include "app/dialogs/DeviceClock.h"
#include "app/shell/Configuration.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/ProgressDialog.h"

#include "tests/app/dialogs/CalibrationCard.h"
#include "tests/app/dialogs/DialogFixtures.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/Pgm.h"
#include "tests/support/Screenshot.h"
#include "tests/support/Patience.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

namespace {

using qmtest::kCardDark;
using qmtest::kCardLight;

}  // namespace

// The calibration settings of a new device, the device clock fixed.
class CalibrationDialogTest : public DialogWindowTest
{
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        Configuration &config = Configuration::getInstance();
        set(config.DPMCalibratedShutterSpeed, 15.0);
        set(config.DPMCalibratedLightMean, 204);
        set(config.WhiteRef, 85);
        set(config.BlackRef, 5);
        set(config.CalibrationRemindMeDays, 0);
        set(config.LastCalibrationDate, QString());
        set(config.V0, config.V0);
        set(config.V1, config.V1);
        set(config.MilFactor, 570u);
        set(config.PixelMil, config.PixelMil);
        DeviceClock::setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 15, 0)));
    }

    void TearDown() override
    {
        closer.stop();
        DeviceClock::setNow(QDateTime());
        DialogWindowTest::TearDown();
    }

    void writeCard() const { qmtest::writeCalibrationCard(root + QStringLiteral("/frames/01-card.pgm")); }

    // A black frame: no exposure brings its white near the target.
    void writeBlank() const
    {
        qmtest::Frame blank;
        blank.width = 1280;
        blank.height = 960;
        blank.pixels.assign(1280 * 960, 0);
        qmtest::writePgm(blank, (root + QStringLiteral("/frames/01-blank.pgm")).toStdString());
    }

    // The main window, with its lights settling at once; the modal
    // messages of a calibration answered as they come up: the aiming step
    // with OK (or Cancel when aimWithCancel), the result read and closed; a
    // dialog left open fails the test.
    void startAnswering()
    {
        startWindow();
        closer.start([this] { answerDialogs(); }, 20);
    }

    void answerDialogs()
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto *progress = qobject_cast<ProgressDialog *>(widget)) {
                auto *message = progress->findChild<QLabel *>(QStringLiteral("progressLabel"));
                auto *ok = progress->findChild<QPushButton *>(QStringLiteral("okButton"));
                auto *cancel = progress->findChild<QPushButton *>(QStringLiteral("cancelButton"));
                if (message && message->text().contains(QStringLiteral("Center cross")) && ok && ok->isVisible()) {
                    aimed = true;
                    if (clickFormWhileRunning)
                        clickForm();
                    if (!stepShot)
                        qmtest::saveScreenshot(progress, QStringLiteral("calibration-aiming"));
                    (aimWithCancel ? cancel : ok)->click();
                } else if (message && message->text().contains(QStringLiteral("Calibrating Camera"))) {
                    if (clickFormWhileRunning)
                        clickForm();
                    if (stepShot)
                        continue;
                    stepShot = true;
                    qmtest::saveScreenshot(progress, QStringLiteral("calibration-progress"));
                }
            } else if (auto *box = qobject_cast<MessageDialog *>(widget)) {
                auto *ok = box->findChild<QPushButton *>(QStringLiteral("okButton"));
                if (ok && ok->isVisible()) {
                    results.append(box->findChild<QLabel *>(QStringLiteral("messageLabel"))->text());
                    if (results.size() == 1 && !shotResult) {
                        shotResult = true;
                        qmtest::saveScreenshot(box, QStringLiteral("calibration-result"));
                    }
                    box->done(1);
                }
            }
        }
    }

    // The calibration form's Calibrate, clicked while its run goes on.
    void clickForm()
    {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *form = qobject_cast<CalibrationDialog *>(widget); form && form->isVisible())
                form->findChild<QPushButton *>(QStringLiteral("calibrateButton"))->click();
    }

    // One calibration with the card type chosen.
    void calibrate(CalibrationDialog &dialog, bool upca)
    {
        dialog.findChild<QRadioButton *>(upca ? QStringLiteral("upcaRadioButton") : QStringLiteral("dmxRadioButton"))
            ->setChecked(true);
        dialog.show();
        dialog.calibrate();
    }

    int calibrationRows() const { return count(QStringLiteral("calibrations")); }

    qmtest::DialogAnswers closer;
    bool aimWithCancel = false;
    bool clickFormWhileRunning = false;
    bool aimed = false;
    // The card's calibration keeps its screens; the others would replace them.
    bool stepShot = true;
    bool shotResult = true;
    QStringList results;
};

TEST_F(CalibrationDialogTest, TheFormShowsTheStoredCalibrationSettings)
{
    Configuration &config = Configuration::getInstance();
    config.WhiteRef = 80;
    config.BlackRef = 7;
    config.CalibrationRemindMeDays = 30;
    {
        CalibrationDialog dialog;
        EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("rmaxSpinBox"))->value(), 80);
        EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("rminSpinBox"))->value(), 7);
        EXPECT_EQ(dialog.findChild<QSpinBox *>(QStringLiteral("remindSpinBox"))->value(), 30);
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("dmxRadioButton"))->isChecked());
        EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("remindLabel"))->text(), QString());
        EXPECT_EQ(dialog.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
        qmtest::saveScreenshot(&dialog, QStringLiteral("calibration-dialog"));
    }
    config.LastCalibrationDate = QStringLiteral("02/28/2026");
    CalibrationDialog dialog;
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("remindLabel"))->text(),
              QStringLiteral("Last Calibrated on: 02/28/2026"));
}

TEST_F(CalibrationDialogTest, CloseStoresOnlyTheReminder)
{
    Configuration &config = Configuration::getInstance();
    CalibrationDialog dialog;
    dialog.findChild<QSpinBox *>(QStringLiteral("remindSpinBox"))->setValue(14);
    dialog.findChild<QSpinBox *>(QStringLiteral("rmaxSpinBox"))->setValue(70);
    dialog.findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(config.CalibrationRemindMeDays, 14);
    EXPECT_EQ(config.WhiteRef, 85);
    QFile saved(config.getConfigPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<CalibrationRemindMeDays>14</CalibrationRemindMeDays>"));
}

TEST_F(CalibrationDialogTest, TheLinearCardCalibratesTheCameraAndIsRecorded)
{
    writeCard();
    stepShot = false;
    shotResult = false;
    startAnswering();
    Configuration &config = Configuration::getInstance();
    {
        CalibrationDialog dialog;
        dialog.findChild<QSpinBox *>(QStringLiteral("remindSpinBox"))->setValue(30);
        calibrate(dialog, true);
        EXPECT_TRUE(aimed);
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(dialog.exposure(), 0.0);
    }
    ASSERT_EQ(results, QStringList{QStringLiteral("<h1>Calibration Successful</h1>")});
    // 22 modules from element 36 to 48 are 110 px: 1760 sixteenths of a
    // pixel, 3660800 / 1760.
    EXPECT_NEAR(double(config.MilFactor), 2080.0, 1.0);
    // The folder camera serves the stored grey times shutter / 15 ms; at the
    // calibrated shutter the card's white and black read as 85 % and 5 %.
    const double shutter = config.CalibratedShutterSpeed;
    ASSERT_GT(shutter, 0.0);
    ASSERT_LT(config.V1, config.V0 + 256);
    const double light = std::lround(kCardLight * shutter / 15.0);
    const double dark = std::lround(kCardDark * shutter / 15.0);
    const auto percent = [&](double level) { return 100.0 * (level - config.V0) / (config.V1 - config.V0); };
    EXPECT_NEAR(percent(light), 85.0, 1.0) << "V0 " << config.V0 << " V1 " << config.V1 << " shutter " << shutter;
    EXPECT_NEAR(percent(dark), 5.0, 1.0);
    EXPECT_EQ(config.LastCalibrationDate, QStringLiteral("03/14/2026"));
    EXPECT_EQ(config.CalibrationRemindMeDays, 30);
    EXPECT_EQ(config.AimDpmReportOptsMask & 1, 1);
    EXPECT_FALSE(config.DotPeenEnabled);

    const QStringList first = rows(QStringLiteral(
        "SELECT user_id, created_on, passed, card_reflectance_light, card_reflectance_dark, "
        "measured_reflectance_light, measured_reflectance_dark, milFactor FROM calibrations"));
    ASSERT_EQ(first.size(), 1);
    const QStringList columns = first[0].split(QLatin1Char('|'));
    EXPECT_EQ(columns[0], window->application.currentUser.userId);
    EXPECT_EQ(columns[1], QStringLiteral("03/14/2026 10:15:00"));
    EXPECT_EQ(columns[2], QStringLiteral("1"));
    EXPECT_EQ(columns[3], QStringLiteral("85"));
    EXPECT_EQ(columns[4], QStringLiteral("5"));
    EXPECT_EQ(columns[5], QStringLiteral("85"));
    EXPECT_EQ(columns[6], QStringLiteral("5"));
    EXPECT_EQ(columns[7], QString::number(config.MilFactor));

    // A second calibration of the day, a minute later, is kept beside it.
    DeviceClock::setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 16, 0)));
    results.clear();
    {
        CalibrationDialog dialog;
        calibrate(dialog, true);
    }
    EXPECT_EQ(results, QStringList{QStringLiteral("<h1>Calibration Successful</h1>")});
    EXPECT_EQ(rows(QStringLiteral("SELECT created_on, passed FROM calibrations ORDER BY created_on")),
              (QStringList{QStringLiteral("03/14/2026 10:15:00|1"), QStringLiteral("03/14/2026 10:16:00|1")}));
}

// A card the engine does not recognise (the linear card, with the Data
// Matrix card chosen) still calibrates the exposure and the levels, but
// gives no pixel size: the device's own stays, stored and recorded.
TEST_F(CalibrationDialogTest, ACardNotRecognisedKeepsTheDevicesPixelSize)
{
    writeCard();
    startAnswering();
    Configuration &config = Configuration::getInstance();
    const quint32 milFactor = config.MilFactor;
    const qint32 pixelMil = config.PixelMil;
    const qint32 v1 = config.V1;
    {
        CalibrationDialog dialog;
        calibrate(dialog, false);
    }
    ASSERT_EQ(results, QStringList{QStringLiteral("<h1>Calibration Successful</h1>")});
    EXPECT_NE(config.V1, v1);
    EXPECT_EQ(config.MilFactor, milFactor);
    EXPECT_EQ(config.PixelMil, pixelMil);
    EXPECT_EQ(rows(QStringLiteral("SELECT passed, milFactor FROM calibrations")),
              QStringList{QStringLiteral("1|") + QString::number(milFactor)});
    ASSERT_TRUE(config.load());
    EXPECT_EQ(config.MilFactor, milFactor);
    EXPECT_EQ(config.PixelMil, pixelMil);
}

// The form's Calibrate, reached while the calibration waits at its aiming
// step and while its steps run, starts no second calibration inside the
// first: one result, one row.
TEST_F(CalibrationDialogTest, ACalibrationIsNotStartedAgainWhileItRuns)
{
    writeCard();
    clickFormWhileRunning = true;
    startAnswering();
    {
        CalibrationDialog dialog;
        calibrate(dialog, true);
        EXPECT_TRUE(aimed);
        EXPECT_EQ(dialog.result(), 1);
    }
    EXPECT_EQ(results, QStringList{QStringLiteral("<h1>Calibration Successful</h1>")});
    EXPECT_EQ(rows(QStringLiteral("SELECT passed FROM calibrations")), QStringList{QStringLiteral("1")});
}

// The configuration saved with a successful calibration holds the operator's
// direct-part-marking switch, which the run turns off while it measures.
TEST_F(CalibrationDialogTest, TheSavedCalibrationKeepsTheDirectPartMarkingSwitch)
{
    writeCard();
    Configuration &config = Configuration::getInstance();
    set(config.DotPeenEnabled, true);
    startAnswering();
    {
        CalibrationDialog dialog;
        calibrate(dialog, true);
    }
    ASSERT_EQ(results, QStringList{QStringLiteral("<h1>Calibration Successful</h1>")});
    EXPECT_TRUE(config.DotPeenEnabled);
    QFile saved(config.getConfigPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("<DotPeenEnabled>1</DotPeenEnabled>"));
}

TEST_F(CalibrationDialogTest, BlankFramesExhaustTheTriesAndChangeNothing)
{
    writeBlank();
    startAnswering();
    Configuration &config = Configuration::getInstance();
    ASSERT_TRUE(config.Save());
    QFile file(config.getConfigPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        CalibrationDialog dialog;
        dialog.findChild<QSpinBox *>(QStringLiteral("rmaxSpinBox"))->setValue(80);
        dialog.findChild<QSpinBox *>(QStringLiteral("rminSpinBox"))->setValue(8);
        dialog.findChild<QSpinBox *>(QStringLiteral("remindSpinBox"))->setValue(12);
        calibrate(dialog, true);
        EXPECT_EQ(dialog.tries(), CalibrationDialog::kMaxTries + 1);
        EXPECT_GT(dialog.exposure(), 0.0);
    }
    EXPECT_EQ(results, QStringList{QStringLiteral("<h1>Calibration Failed, Max calibration tries Exceeded!</h1>")});
    EXPECT_EQ(config.WhiteRef, 85);
    EXPECT_EQ(config.BlackRef, 5);
    EXPECT_EQ(config.CalibrationRemindMeDays, 0);
    EXPECT_EQ(config.ShutterSpeed, 15.0);
    EXPECT_EQ(config.CalibratedShutterSpeed, 15.0);
    EXPECT_EQ(config.DPMCalibratedShutterSpeed, 15.0);
    EXPECT_EQ(config.DPMCalibratedLightMean, 204);
    EXPECT_EQ(config.LastCalibrationDate, QString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The attempt is recorded with the card values it was made with.
    EXPECT_EQ(rows(QStringLiteral("SELECT passed, card_reflectance_light, card_reflectance_dark FROM calibrations")),
              QStringList{QStringLiteral("0|80|8")});
}

TEST_F(CalibrationDialogTest, CancelWhileAimingChangesNothing)
{
    writeCard();
    startAnswering();
    aimWithCancel = true;
    Configuration &config = Configuration::getInstance();
    {
        CalibrationDialog dialog;
        dialog.findChild<QSpinBox *>(QStringLiteral("rmaxSpinBox"))->setValue(80);
        dialog.findChild<QSpinBox *>(QStringLiteral("remindSpinBox"))->setValue(12);
        calibrate(dialog, true);
        EXPECT_TRUE(aimed);
        EXPECT_NE(dialog.result(), 1);
    }
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(config.WhiteRef, 85);
    EXPECT_EQ(config.BlackRef, 5);
    EXPECT_EQ(config.CalibrationRemindMeDays, 0);
    EXPECT_FALSE(config.DotPeenEnabled);
    EXPECT_EQ(calibrationRows(), 0);
}

// Cancelled at the aiming step, the calibration gives the main window back
// its result: the summary, the image and the camera off, as they were,
// although the aiming view started the camera with the main window's
// summary and had a frame on its way when Cancel was pressed.
TEST_F(CalibrationDialogTest, CancelWhileAimingLeavesTheMainWindowAsItWas)
{
    writeCard();
    startAnswering();
    aimWithCancel = true;
    auto *verify = window->findChild<QPushButton *>(QStringLiteral("verifyButton"));
    auto *image = window->findChild<QLabel *>(QStringLiteral("imageDisplayLabel"));
    ASSERT_NE(verify, nullptr);
    ASSERT_NE(image, nullptr);
    verify->click();
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::Live; }, qmtest::kPatienceMs));
    verify->click();
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));

    // What the window shows: the texts of its visible labels (the summary
    // grid's grade and letter), the image and the camera button; the status
    // line follows the camera every second.
    const auto shownTexts = [&] {
        QStringList texts;
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->isVisible() && label != image && label->objectName() != QLatin1String("statusLabel"))
                texts.append(label->text());
        texts.sort();
        return texts;
    };
    const QStringList before = shownTexts();
    const qint64 imageBefore = image->pixmap().cacheKey();
    ASSERT_FALSE(image->pixmap().isNull());
    {
        CalibrationDialog dialog(window.get());
        calibrate(dialog, true);
        EXPECT_TRUE(aimed);
        EXPECT_NE(dialog.result(), 1);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(window->state(), MainWindow::ResultShown);
    EXPECT_EQ(shownTexts(), before);
    EXPECT_EQ(image->pixmap().cacheKey(), imageBefore);
    EXPECT_EQ(verify->text(), QStringLiteral("Go Live"));
    EXPECT_TRUE(verify->isEnabled());
    QFile power(root + QStringLiteral("/sys/class/gpio/gpio97/value"));
    ASSERT_TRUE(power.open(QIODevice::ReadOnly));
    EXPECT_EQ(power.readAll().trimmed(), "0");
}

TEST_F(CalibrationDialogTest, AStepTheEngineRefusesEndsInAnError)
{
    // A frame of the larger sensor: the engine, started for 1280 x 960,
    // refuses to calibrate on it.
    qmtest::Frame large;
    large.width = 2048;
    large.height = 1536;
    large.pixels.assign(2048 * 1536, 150);
    qmtest::writePgm(large, (root + QStringLiteral("/frames/01-large.pgm")).toStdString());
    startAnswering();
    Configuration &config = Configuration::getInstance();
    {
        CalibrationDialog dialog;
        dialog.findChild<QSpinBox *>(QStringLiteral("rmaxSpinBox"))->setValue(80);
        calibrate(dialog, false);
        EXPECT_EQ(dialog.exposure(), -1.0);
    }
    EXPECT_EQ(results, QStringList{QStringLiteral("<h1>Calibration Error Encountered</h1>")});
    EXPECT_EQ(config.WhiteRef, 85);
    EXPECT_EQ(config.ShutterSpeed, 15.0);
    EXPECT_EQ(rows(QStringLiteral("SELECT passed, card_reflectance_light FROM calibrations")),
              QStringList{QStringLiteral("0|80")});
}
