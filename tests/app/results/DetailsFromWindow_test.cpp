#include "app/results/DetailsView.h"

#include "app/shell/MainWindow.h"
#include "tests/app/results/ModalWatcher.h"
#include "tests/app/results/ResultsFixture.h"
#include "tests/app/shell/SimulatedDeviceWindow.h"
#include "tests/support/Pgm.h"
#include "tests/support/RenderFrame.h"
#include "tests/support/RenderSymbol.h"
#include "tests/support/Screenshot.h"
#include "tests/support/Patience.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>

#include <zint.h>

namespace {

// A Data Matrix verified by the main window from its folder camera, then
// opened in the details view with the image tab.
class DetailsFromWindowTest : public SimulatedDeviceWindowTest
{
protected:
    void SetUp() override
    {
        SimulatedDeviceWindowTest::SetUp();
        qmtest::SymbolSpec spec;
        spec.symbology = BARCODE_DATAMATRIX;
        spec.data = "QUILMARK";
        spec.quietZones = true;
        qmtest::FrameSpec frame;
        frame.pixelsPerModule = 8;
        qmtest::writePgm(qmtest::renderFrame(qmtest::encodeSymbol(spec), frame),
                         (root + QStringLiteral("/frames/01-symbol.pgm")).toStdString());

        Configuration &config = Configuration::getInstance();
        const QString working = QString::fromStdString(work.path());
        set(config.WorkingDir, working);
        set(config.ConfigDir, working);
        set(config.CameraLoopInt, 60000);
        set(config.CameraLoopTimeout, 600);
        set(config.CameraTimeoutEnabled, false);
        set(config.BatteryLoopInt, 5000);
        set(config.MinCameraBatteryVoltage, 3650000);
        set(config.LimitVerify, false);
        set(config.MaxVerificationTime, 30);
        set(config.AutoPrint, false);
        set(config.DebugMode, false);
        set(config.AimDpmReportOptsMask, 1);
        set(config.Iso15415ReportOptsMask, 0);
        set(config.Iso15416ReportOptsMask, 0);
        set(config.AimIssReportOptsMask, 0);
        set(config.As9132ReportOptsMask, 0);
        set(config.PrintReportGrid, 0);
        set(config.Gs1FormatCheckEnabled, false);
        set(config.AdvancedCalibrationEnabled, false);
        set(config.UseSelectedArea, false);
        set(config.FrameRate, 33);
        set(config.CalibratedShutterSpeed, 15.0);
        set(config.ShutterSpeed, 15.0);
        set(config.DmxEnabled, 1);
    }

    void TearDown() override
    {
        window.reset();
        settings.restore();
        SimulatedDeviceWindowTest::TearDown();
    }

    template <typename T, typename V>
    void set(T &field, const V &value)
    {
        settings.set(field, value);
    }

    // The window after a verification of the frame.
    void verify()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(waitForStart(*window));
        for (int press = 0; press < 2; ++press)
            ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onCameraButtonClicked"));
        ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
    }

    static void mouse(QWidget *target, QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    static int count(const QPixmap &pixmap, QRgb colour)
    {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }

    std::unique_ptr<MainWindow> window;
    qmtest::SettingsGuard settings;
};

TEST_F(DetailsFromWindowTest, ImageTabShowsTheOverlaysAndGivesTheLabelBack)
{
    verify();
    const QRgb yellow = qRgb(255, 255, 0);
    struct Seen {
        int tabs = 0;
        int yellowPixels = 0;
        bool dragKept = false;
        bool clickRedrew = false;
    } seen;
    QLabel *image = nullptr;
    // The three ways of closing, one per opening.
    const std::function<void(QDialog *)> closers[] = {
        [](QDialog *view) { view->findChild<QPushButton *>(QStringLiteral("backButton"))->click(); },
        [](QDialog *view) { view->close(); },
        [](QDialog *view) { view->reject(); },
    };
    int opening = 0;
    qmtest::ModalWatcher watcher([&](QWidget *modal) {
        auto *view = qobject_cast<DetailsView *>(modal);
        if (!view) {
            modal->close();
            return;
        }
        image = view->findChild<QLabel *>(QStringLiteral("imgLabel"));
        seen.tabs = view->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->count();
        seen.yellowPixels = count(image->pixmap(), yellow);
        if (opening == 0) {
            view->setCurrentIndex(4);
            qmtest::saveScreenshot(view, QStringLiteral("details-image-verified"));
            const qint64 before = image->pixmap().cacheKey();
            mouse(image, QEvent::MouseButtonPress, QPoint(100, 50));
            mouse(image, QEvent::MouseButtonRelease, QPoint(100, 200));
            seen.dragKept = image->pixmap().cacheKey() == before;
            mouse(image, QEvent::MouseButtonPress, QPoint(120, 80));
            mouse(image, QEvent::MouseButtonRelease, QPoint(120, 80));
            seen.clickRedrew = image->pixmap().cacheKey() != before && !image->pixmap().isNull();
        }
        closers[opening](view);
    });
    for (opening = 0; opening < 3; ++opening) {
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "showDetailsView"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(seen.tabs, 5);
        EXPECT_GT(seen.yellowPixels, 0) << "opening " << opening;
        // Closed, the view's label no longer gets the window's drawing.
        const qint64 shown = image->pixmap().cacheKey();
        window->DisplayDecodedImg(MainWindow::Original, true, false, false);
        EXPECT_EQ(image->pixmap().cacheKey(), shown) << "opening " << opening;
    }
    EXPECT_TRUE(seen.dragKept);
    EXPECT_TRUE(seen.clickRedrew);
}

}  // namespace
