// The aperture stored with a verification that decoded nothing, on the
// simulated device: the stored row's, the stored receipt's and the stored
// report.xml's are one, that of the last pass that read the frame. With Data
// Matrix at 3 mil beside the linear pass at 5 mil, the Data Matrix decoder
// reads a plain grey frame last.

#include "app/shell/Configuration.h"
#include "app/shell/MainWindow.h"

#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/Patience.h"
#include "tests/support/Pgm.h"

#include <QRegularExpression>

namespace {

// The one capture of a regular expression in text; empty when it is not
// there.
QString captured(const QString &text, const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern)).match(text).captured(1);
}

}  // namespace

TEST_F(MainWindowTest, AnUndecodedVerificationIsStoredWithTheApertureItsReceiptNames)
{
    Configuration &config = Configuration::getInstance();
    set(config.LinearEnabled, true);
    set(config.AztecEnabled, 0);
    set(config.QrEnabled, 0);
    set(config.MaxiEnabled, 0);
    set(config.DmxEnabled, 1);
    set(config.ImageAperature, 50);
    set(config.DMXImageAperature, 30);
    qmtest::Frame grey;
    grey.width = 1280;
    grey.height = 960;
    grey.pixels.assign(1280u * 960u, 128);
    qmtest::writePgm(grey, (root + QStringLiteral("/frames/01-symbol.pgm")).toStdString());
    start();
    press();
    ASSERT_EQ(window->state(), MainWindow::Live);
    press();
    ASSERT_TRUE(waitFor([&] { return window->state() == MainWindow::ResultShown; }, qmtest::kPatienceMs));

    const QString id = window->verificationId();
    EXPECT_EQ(rows(QStringLiteral("SELECT raw_data FROM verification_results WHERE verification_id = '%1'").arg(id)),
              QStringList{QString()});
    EXPECT_EQ(rows(QStringLiteral("SELECT aperture FROM verification_results WHERE verification_id = '%1'").arg(id)),
              QStringList{QStringLiteral("3")});
    const QStringList receipt =
        rows(QStringLiteral("SELECT report_text FROM verification_data WHERE verification_id = '%1'").arg(id));
    ASSERT_EQ(receipt.size(), 1);
    EXPECT_EQ(captured(receipt[0], "APERTURE:([0-9.]+)\r\n"), QStringLiteral("3.0")) << receipt[0].toStdString();
    const QStringList xml = rows(QStringLiteral("SELECT xml FROM verification_data WHERE verification_id = '%1'").arg(id));
    ASSERT_EQ(xml.size(), 1);
    EXPECT_EQ(captured(xml[0], "<Aperture>([0-9]+)</Aperture>"), QStringLiteral("03")) << xml[0].toStdString();
}
