/*
 * Drives the main window through a verification of a Data Matrix frame from its folder camera,
 * then opens the details view three times and checks its image tab. A ModalWatcher callback runs
 * for each modal that appears. It records what it sees in a local struct, and on the first opening
 * it drags and clicks on the image label. It closes the view a different way each time. After each
 * opening the test redraws in the main window and checks that the closed view's label keeps its
 * pixmap.
 */
#include "app/results/DetailsView.h"

#include "app/shell/MainWindow.h"
#include "tests/app/results/ModalWatcher.h"
#include "tests/app/results/ResultsFixture.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/Patience.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

#include <zint.h>

namespace {

// A Data Matrix verified by the main window from its folder camera, then
// opened in the details view with the image tab.
class DetailsFromWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The frame is written and Data Matrix enabled in SetUp, before verify creates the window
        // that reads them.
        writeFrame(BARCODE_DATAMATRIX, "QUILMARK", 8);
        set(Configuration::getInstance().DmxEnabled, 1);
    }

    // The window after a verification of the frame.
    void verify()
    {
        window = std::make_unique<MainWindow>();
        window->show();
        ASSERT_TRUE(waitForStart(*window));
        for (int press = 0; press < 2; ++press)
            ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "onCameraButtonClicked"));
        // The wait ends once the window reports ResultShown, within the fixture's patience limit.
        ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));
    }

    static void mouse(QWidget *target, QEvent::Type type, QPoint at)
    {
        // A release reports no buttons held, while a press reports the left button, as real mouse
        // events do.
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    static int count(const QPixmap &pixmap, QRgb colour)
    {
        // Converting to RGB32 makes pixel() return values that compare directly with a qRgb colour
        // such as yellow.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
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
        // Any other modal is closed straight away so that it cannot block the test.
        if (!view) {
            modal->close();
            return;
        }
        image = view->findChild<QLabel *>(QStringLiteral("imgLabel"));
        seen.tabs = view->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->count();
        seen.yellowPixels = count(image->pixmap(), yellow);
        if (opening == 0) {
            // Index 4 is the Image tab, the fifth of the five tabs.
            view->setCurrentIndex(4);
            qmtest::saveScreenshot(view, QStringLiteral("details-image-verified"));
            const qint64 before = image->pixmap().cacheKey();
            mouse(image, QEvent::MouseButtonPress, QPoint(100, 50));
            mouse(image, QEvent::MouseButtonRelease, QPoint(100, 200));
            // A drag must leave the pixmap as it was, judged by its cache key; a click at a single
            // point must redraw it.
            seen.dragKept = image->pixmap().cacheKey() == before;
            mouse(image, QEvent::MouseButtonPress, QPoint(120, 80));
            mouse(image, QEvent::MouseButtonRelease, QPoint(120, 80));
            seen.clickRedrew = image->pixmap().cacheKey() != before && !image->pixmap().isNull();
        }
        closers[opening](view);
    });
    for (opening = 0; opening < 3; ++opening) {
        // By the time this call returns, the watcher has filled image and seen and has closed the
        // view with the closer for this opening.
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), "showDetailsView"));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(seen.tabs, 5);
        EXPECT_GT(seen.yellowPixels, 0) << "opening " << opening;
        // Closed, the view's label no longer gets the window's drawing.
        const qint64 shown = image->pixmap().cacheKey();
        // A redraw in the window must not reach the label of a view that has been closed.
        window->DisplayDecodedImg(MainWindow::Original, true, false, false);
        EXPECT_EQ(image->pixmap().cacheKey(), shown) << "opening " << opening;
    }
    EXPECT_TRUE(seen.dragKept);
    EXPECT_TRUE(seen.clickRedrew);
}

}  // namespace
