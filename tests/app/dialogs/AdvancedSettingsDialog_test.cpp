/*
 * Tests the advanced settings dialog on a simulated device. Saving turns the frame-rate list and
 * the voltage spin box into configuration values and file entries, closing stores nothing, and
 * Load WDF has no effect. The USB button runs three shell commands, and white-balance calibration
 * captures white and black frames and writes correction files. The fixture turns advanced
 * calibration on, sets the battery floor and a black level of -1, and starts a closer that presses
 * OK on each visible dialog. The closer records each message and whether Cancel was offered, and
 * the tests read results from these lists, the recorded commands and the work folder.
 */
#include "app/dialogs/AdvancedSettingsDialog.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/ProgressDialog.h"

#include "tests/app/dialogs/DialogFixtures.h"
#include "tests/support/LeftOpen.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <vector>

// The dialog on a simulated device whose folder camera looks at a shaded
// white target; its messages answered as they come up, a dialog left open
// failing the test.
class AdvancedSettingsDialogTest : public DialogWindowTest
{
protected:
    void SetUp() override
    {
        DialogWindowTest::SetUp();
        Configuration &config = Configuration::getInstance();
        set(config.AdvancedCalibrationEnabled, true);
        set(config.MinCameraBatteryVoltage, 3650000);
        set(config.BlackLevel, -1);
        // The closer keeps calling answer while the test runs, so modal messages raised inside
        // calibrate or a button click are answered instead of blocking the test.
        closer.start([this] { answer(); }, 20);
    }

    void TearDown() override
    {
        // The closer is stopped before the base class tears down, so answer cannot run during or
        // after that teardown.
        closer.stop();
        CommandRunner::clearRecordedCommands();
        DialogWindowTest::TearDown();
    }

    // Only a visible FramelessDialog with a visible, enabled okButton is answered; any other
    // dialog is left for a later call.
    void answer()
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (!widget->isVisible())
                continue;
            auto *box = qobject_cast<FramelessDialog *>(widget);
            if (!box)
                continue;
            auto *ok = box->findChild<QPushButton *>(QStringLiteral("okButton"));
            if (!ok || !ok->isVisible() || !ok->isEnabled())
                continue;
            QString text;
            // When a box has both labels, messageLabel is read last and its text is the one
            // recorded.
            for (const char *name : {"progressLabel", "messageLabel"})
                if (auto *label = box->findChild<QLabel *>(QLatin1String(name)))
                    text = label->text();
            messages.append(text);
            auto *cancel = box->findChild<QPushButton *>(QStringLiteral("cancelButton"));
            offersCancel.append(cancel && cancel->isVisible());
            // The screenshot is taken before OK closes the box, and only for a progress box whose
            // text contains Complete.
            if (qobject_cast<ProgressDialog *>(widget) && text.contains(QStringLiteral("Complete")))
                qmtest::saveScreenshot(box, QStringLiteral("white-balance-complete"));
            ok->click();
        }
    }

    // A white target lit unevenly: brighter in the middle. Its levels are
    // multiples of 4, so that a quarter of them is a whole level.
    qmtest::Frame target() const
    {
        // Levels fall by 4 for every 64 pixels from the centre on each axis. The centre (640,480)
        // gets 4 × 50 = 200, and corner (0,0) gets 4 × (50 − 10 − 7) = 132, the lowest level in
        // the frame.
        qmtest::Frame frame;
        frame.width = 1280;
        frame.height = 960;
        frame.pixels.resize(1280 * 960);
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 1280; ++x)
                frame.pixels[size_t(y) * 1280 + x] =
                    static_cast<std::uint8_t>(4 * (50 - std::abs(x - 640) / 64 - std::abs(y - 480) / 64));
        return frame;
    }

    // The grey values of a PGM file; empty when it cannot be read.
    static std::vector<std::uint8_t> pgm(const QString &path)
    {
        // An unreadable file yields an empty vector, which then fails any comparison with a frame.
        QImage image;
        if (!image.load(path, "PGM"))
            return {};
        image = image.convertToFormat(QImage::Format_Grayscale8);
        std::vector<std::uint8_t> grey;
        // Copying width bytes per scan line leaves out any row padding, so the result lines up
        // with Frame::pixels.
        for (int y = 0; y < image.height(); ++y)
            grey.insert(grey.end(), image.constScanLine(y), image.constScanLine(y) + image.width());
        return grey;
    }

    QString workFile(const char *name) const { return QString::fromStdString(work.file(name)); }

    qmtest::DialogAnswers closer;
    QStringList messages;
    // Whether each message answered offered Cancel beside OK.
    QList<bool> offersCancel;
};

TEST_F(AdvancedSettingsDialogTest, SaveConvertsTheControls)
{
    struct Case {
        int frameRate;
        int shownItem;
        double volts;
        int storedRate;
        qint32 microvolts;
    };
    // Rates 32 to 35 show as items 0 to 3 and are stored back unchanged, while 40 shows item 1 and
    // is stored as 33. Volts are stored as microvolts, for example 4.35 as 4350000.
    const Case cases[] = {
        {32, 0, 4.10, 32, 4100000}, {33, 1, 3.65, 33, 3650000}, {34, 2, 3.05, 34, 3050000},
        {35, 3, 5.00, 35, 5000000}, {40, 1, 4.35, 33, 4350000},
    };
    Configuration &config = Configuration::getInstance();
    for (const Case &c : cases) {
        config.FrameRate = c.frameRate;
        AdvancedSettingsDialog dialog;
        auto *rate = dialog.findChild<QComboBox *>(QStringLiteral("frameRateComboBox"));
        EXPECT_EQ(rate->currentIndex(), c.shownItem) << c.frameRate;
        EXPECT_EQ(dialog.findChild<QDoubleSpinBox *>(QStringLiteral("voltageDoubleSpinBox"))->value(), 3.65);
        dialog.findChild<QDoubleSpinBox *>(QStringLiteral("voltageDoubleSpinBox"))->setValue(c.volts);
        dialog.findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
        EXPECT_EQ(config.FrameRate, c.storedRate) << c.frameRate;
        EXPECT_EQ(config.MinCameraBatteryVoltage, c.microvolts) << c.volts;
        // The floor is reset so the next case's dialog opens at 3.65 again.
        config.MinCameraBatteryVoltage = 3650000;
    }
    // The file holds the last case's 4350000, which shows that Save writes the configuration file
    // too.
    QFile file(config.getConfigPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<MinCameraBatteryVoltage>4350000</MinCameraBatteryVoltage>"));
}

TEST_F(AdvancedSettingsDialogTest, CloseStoresNothing)
{
    Configuration &config = Configuration::getInstance();
    AdvancedSettingsDialog dialog;
    dialog.show();
    qmtest::saveScreenshot(&dialog, QStringLiteral("advanced-settings-dialog"));
    dialog.findChild<QDoubleSpinBox *>(QStringLiteral("shutterSpeedSpinBox"))->setValue(30);
    dialog.findChild<QCheckBox *>(QStringLiteral("advCalibrationCheckBox"))->setChecked(false);
    // Close hides the page without saving, so neither edit reaches the configuration and no file
    // appears.
    dialog.findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(config.ShutterSpeed, 15.0);
    EXPECT_TRUE(config.AdvancedCalibrationEnabled);
    EXPECT_FALSE(QFile::exists(config.getConfigPath()));
}

// "Load WDF" is on the page but does nothing: no command, no message, nothing
// stored, and the page stays open.
TEST_F(AdvancedSettingsDialogTest, LoadWdfDoesNothing)
{
    Configuration &config = Configuration::getInstance();
    AdvancedSettingsDialog dialog;
    dialog.show();
    // Commands recorded while the dialog was built are dropped, so only the click's commands are
    // counted.
    CommandRunner::clearRecordedCommands();
    auto *load = dialog.findChild<QPushButton *>(QStringLiteral("loadWdfBtn"));
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text(), QStringLiteral("Load WDF"));
    EXPECT_TRUE(load->isVisible());
    load->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(CommandRunner::recordedCommands().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(QFile::exists(config.getConfigPath()));
}

TEST_F(AdvancedSettingsDialogTest, TheUsbButtonSwitchesThePortToANetworkLink)
{
    AdvancedSettingsDialog dialog;
    dialog.show();
    CommandRunner::clearRecordedCommands();
    dialog.findChild<QPushButton *>(QStringLiteral("USBpushButton"))->click();
    EXPECT_EQ(CommandRunner::recordedCommands(),
              (QList<QStringList>{
                  {QStringLiteral("modprobe"), QStringLiteral("-r"), QStringLiteral("g_mass_storage")},
                  {QStringLiteral("/sbin/modprobe"), QStringLiteral("g_ether")},
                  {QStringLiteral("/sbin/ifconfig"), QStringLiteral("usb0"), QStringLiteral("192.168.7.2")}}));
    // One message reports all three commands, each as its command line and status, joined by <br>.
    EXPECT_EQ(messages, QStringList{QStringLiteral("modprobe -r g_mass_storage: done<br>/sbin/modprobe g_ether: "
                                                   "done<br>/sbin/ifconfig usb0 192.168.7.2: done")});
}

TEST_F(AdvancedSettingsDialogTest, WhiteBalanceKeepsBothFramesAndWritesTheCorrection)
{
    const qmtest::Frame lit = target();
    // The frame is written before the window starts, so the folder camera has it to serve.
    qmtest::writePgm(lit, (root + QStringLiteral("/frames/01-white.pgm")).toStdString());
    startWindow();
    Configuration &config = Configuration::getInstance();
    AdvancedSettingsDialog dialog;
    dialog.show();
    // calibrate returns only after the closer has answered the aiming message and the outcome
    // message.
    dialog.calibrate();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Center cross")));
    EXPECT_EQ(messages[1], QStringLiteral("<center><h1>Calibration Complete</h1></center>"));
    // Cancel at the aiming step; the outcome has nothing to cancel.
    EXPECT_EQ(offersCancel, (QList<bool>{true, false}));

    // The folder camera serves the stored frame at 15 ms with the lights on,
    // and a quarter of its light with them off.
    std::vector<std::uint8_t> dark(lit.pixels.size());
    // Quartering gives the expected dark frame: the centre's 200 becomes 50 and the corner's 132
    // becomes 33.
    for (size_t i = 0; i < dark.size(); ++i)
        dark[i] = static_cast<std::uint8_t>(lit.pixels[i] / 4);
    EXPECT_TRUE(pgm(workFile("white.pgm")) == lit.pixels);
    const std::vector<std::uint8_t> black = pgm(workFile("black.pgm"));
    EXPECT_TRUE(black == dark);
    EXPECT_TRUE(QFile::exists(workFile("advcal1.dat")));
    EXPECT_TRUE(QFile::exists(workFile("advcal.dat")));
    // The black level lies within the dark frame's levels (50 - 10 - 7 = 33
    // to 50).
    EXPECT_GE(config.BlackLevel, 33);
    EXPECT_LE(config.BlackLevel, 50);
    EXPECT_TRUE(config.AdvancedCalibrationEnabled);
}

TEST_F(AdvancedSettingsDialogTest, AFailedCaptureFailsTheCalibration)
{
    qmtest::writePgm(target(), (root + QStringLiteral("/frames/01-white.pgm")).toStdString());
    startWindow();
    // The first update proves the camera delivers a frame before that frame is taken away.
    ASSERT_TRUE(window->updateImage(true));
    // The camera runs but has no frame to give.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/frames/01-white.pgm")));
    Configuration &config = Configuration::getInstance();
    AdvancedSettingsDialog dialog;
    dialog.show();
    dialog.calibrate();
    // value() gives an empty string or the given default when an entry is missing, so too few
    // messages fail these checks instead of indexing out of range.
    EXPECT_EQ(messages.value(1), QStringLiteral("<center><h1>Calibration Failed</h1></center>"));
    EXPECT_EQ(offersCancel.value(1, true), false);
    // A failed capture leaves none of the four output files and keeps the black level at -1.
    for (const char *name : {"black.pgm", "white.pgm", "advcal1.dat", "advcal.dat"})
        EXPECT_FALSE(QFile::exists(workFile(name))) << name;
    EXPECT_EQ(config.BlackLevel, -1);
    EXPECT_TRUE(config.AdvancedCalibrationEnabled);
}
