#include "app/results/DetailsView.h"

#include "tests/app/results/ModalWatcher.h"
#include "tests/app/results/Reports.h"
#include "tests/app/results/ResultsFixture.h"
#include "tests/support/Screenshot.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

namespace {

class DetailsViewTest : public ResultsTest
{
protected:
    template <typename T>
    T *part(const char *name) const
    {
        T *found = view.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QStringList tabTitles() const
    {
        QStringList titles;
        auto *tabs = part<QTabWidget>("tabWidget");
        for (int i = 0; i < tabs->count(); ++i)
            titles.append(tabs->tabText(i));
        return titles;
    }

    // Presses the view's Print and gives the title and message of every box
    // it shows, in turn, closing each.
    QStringList printSaying()
    {
        QStringList seen;
        qmtest::ModalWatcher watcher([&seen](QWidget *modal) {
            for (const char *name : {"titleLabel", "messageLabel"}) {
                if (auto *label = modal->findChild<QLabel *>(QLatin1String(name)))
                    seen.append(label->text());
            }
            modal->close();
        });
        view.print();
        return seen;
    }

    QString status(const QString &id) const
    {
        return rows(QStringLiteral("SELECT status FROM verification_results WHERE verification_id = '%1'").arg(id))
            .value(0);
    }

    DetailsView view;
};

TEST_F(DetailsViewTest, TabsShowTheStoredPages)
{
    set(Configuration::getInstance().Iso15415ReportOptsMask, 0x4);
    store(QStringLiteral("DM20260314T101500"), qmtest::dataMatrixReport().xml, 2);
    auto details = reopen(QStringLiteral("DM20260314T101500"));
    view.setVerificationDetails(details.get(), false);
    view.resize(480, 640);

    EXPECT_EQ(tabTitles(), (QStringList{"Summary", "Quality", "General", "Data"}));
    EXPECT_EQ(part<QTabWidget>("tabWidget")->currentIndex(), 0);
    EXPECT_TRUE(part<QTextBrowser>("summaryTextBrowser")->toPlainText().contains(QStringLiteral("DataMatrix")));
    // The quality page's small print is read at the body's size on the
    // screen.
    ASSERT_TRUE(details->qualityPage.contains(QStringLiteral("font-size:10px")));
    const QString quality = part<QTextBrowser>("qualityTextBrowser")->toHtml();
    EXPECT_TRUE(quality.contains(QStringLiteral("font-size:14px")));
    EXPECT_FALSE(quality.contains(QStringLiteral("font-size:10px")));
    EXPECT_FALSE(quality.contains(QStringLiteral("font-size:12px")));
    EXPECT_TRUE(part<QTextBrowser>("qualityTextBrowser")->toPlainText().contains(QStringLiteral("Symbol Contrast (SC)")));
    EXPECT_TRUE(part<QTextBrowser>("generalTextBrowser")->toPlainText().contains(QStringLiteral("24x24 (Data: 22x22)")));
    EXPECT_TRUE(part<QTextBrowser>("dataTextBrowser")->toPlainText().contains(QStringLiteral("QUILMARK DM")));

    const char *names[] = {"details-summary", "details-quality", "details-general", "details-data"};
    for (int tab = 0; tab < 4; ++tab) {
        view.setCurrentIndex(tab);
        EXPECT_EQ(part<QTabWidget>("tabWidget")->currentIndex(), tab);
        qmtest::saveScreenshot(&view, QLatin1String(names[tab]));
    }
}

// The per-scan tables of a PDF417 are wider than the screen: under the
// program's style sheet every line of the quality page, the tables'
// headings among them, breaks between words, and the page scrolls sideways.
TEST_F(DetailsViewTest, QualityPageLinesBreakOnlyBetweenWords)
{
    set(Configuration::getInstance().PrintReportGrid, 3);
    set(Configuration::getInstance().Iso15416ReportOptsMask, 4);
    QFile sheet(QStringLiteral(":/styles/stylesheet.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromLatin1(sheet.readAll()));
    const qmtest::ToolReport report = qmtest::pdf417Report();
    store(QStringLiteral("PDF20260314T101700"), report.xml, 1);
    auto details = reopen(QStringLiteral("PDF20260314T101700"));
    view.setVerificationDetails(details.get(), false);
    view.show();
    view.setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto *quality = part<QTextBrowser>("qualityTextBrowser");
    QTextDocument *page = quality->document();
    ASSERT_TRUE(quality->toPlainText().contains(QStringLiteral("Scan Grade")));
    QStringList brokenWords;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        page->documentLayout()->blockBoundingRect(block);
        const QTextLayout *lines = block.layout();
        for (int i = 1; i < lines->lineCount(); ++i) {
            const int start = lines->lineAt(i).textStart();
            if (!block.text().at(start - 1).isSpace())
                brokenWords << block.text().left(start) + QLatin1Char('/') + block.text().mid(start);
        }
    }
    EXPECT_TRUE(brokenWords.isEmpty()) << brokenWords.join(QStringLiteral(", ")).trimmed().toStdString();
    EXPECT_GT(quality->horizontalScrollBar()->maximum(), 0);
    qmtest::saveScreenshot(&view, QStringLiteral("details-quality-pdf417"));
    qApp->setStyleSheet(QString());
}

// The data tab of a result with a data format check is one document in the
// screen's style; its texts show as they came.
TEST_F(DetailsViewTest, DataTabWithFormatCheck)
{
    const QString check = QStringLiteral(
        "        <ReportSection sectionTitle=\"Data Format Check\" sectionID=\"9\">\n"
        "            <ParameterTable>\n"
        "                <GradeInfo isOverall=\"true\"><Standard>GS1</Standard><Check>PASS</Check></GradeInfo>\n"
        "                <Parameter><Name>AI (01)</Name><Data>&lt;script&gt;x&lt;/script&gt;</Data>"
        "<Check>PASS</Check></Parameter>\n"
        "            </ParameterTable>\n"
        "        </ReportSection>\n");
    VerificationDetails details(QStringLiteral("HAND20260314T101500"), &job, reports::head() + reports::linearSymbol(check) + reports::tail(), 1);
    ASSERT_FALSE(details.dataFormatCheckPage.isEmpty());
    view.setVerificationDetails(&details, false);
    const QString text = part<QTextBrowser>("dataTextBrowser")->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("*CODE39*")));
    EXPECT_TRUE(text.contains(QStringLiteral("GS1: PASS")));
    EXPECT_TRUE(text.contains(QStringLiteral("<script>x</script>")));
}

// Once shown without it, the image tab is gone for good; the text tabs keep
// their places.
TEST_F(DetailsViewTest, ImageTabLostForGood)
{
    VerificationDetails details(QStringLiteral("HAND20260314T101501"), &job, reports::linear(), 1);
    view.setVerificationDetails(&details, true);
    EXPECT_EQ(tabTitles(), (QStringList{"Summary", "Quality", "General", "Data", "Image"}));
    view.setCurrentIndex(4);
    qmtest::saveScreenshot(&view, QStringLiteral("details-image"));
    view.setVerificationDetails(&details, false);
    EXPECT_EQ(tabTitles(), (QStringList{"Summary", "Quality", "General", "Data"}));
    view.setVerificationDetails(&details, true);
    EXPECT_EQ(tabTitles(), (QStringList{"Summary", "Quality", "General", "Data"}));
    view.setCurrentIndex(3);
    EXPECT_EQ(part<QTabWidget>("tabWidget")->currentWidget()->objectName(), "dataTab");
}

// Filling the image tab chooses Original and Real Grid when nothing is
// chosen, keeps a choice made, and always turns Mod Circles on.
TEST_F(DetailsViewTest, ImageChoicesDefaults)
{
    VerificationDetails details(QStringLiteral("HAND20260314T101502"), &job, reports::linear(), 1);
    view.setVerificationDetails(&details, true);
    EXPECT_TRUE(part<QRadioButton>("origImgRadBtn")->isChecked());
    EXPECT_TRUE(part<QCheckBox>("realGridChkBx")->isChecked());
    EXPECT_FALSE(part<QCheckBox>("idealGridChkBx")->isChecked());
    EXPECT_TRUE(part<QCheckBox>("modCirclesChkBx")->isChecked());

    part<QRadioButton>("blurImgRadBtn")->setChecked(true);
    part<QCheckBox>("realGridChkBx")->setChecked(false);
    part<QCheckBox>("idealGridChkBx")->setChecked(true);
    part<QCheckBox>("modCirclesChkBx")->setChecked(false);
    view.setVerificationDetails(&details, true);
    EXPECT_TRUE(part<QRadioButton>("blurImgRadBtn")->isChecked());
    EXPECT_FALSE(part<QRadioButton>("origImgRadBtn")->isChecked());
    EXPECT_FALSE(part<QCheckBox>("realGridChkBx")->isChecked());
    EXPECT_TRUE(part<QCheckBox>("idealGridChkBx")->isChecked());
    EXPECT_TRUE(part<QCheckBox>("modCirclesChkBx")->isChecked());
}

// The printed flag joins the stored status; the other flag stays.
TEST_F(DetailsViewTest, PrintedStatus)
{
    const struct {
        int before;
        int after;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}, {3, 3}};
    int n = 0;
    for (const auto &c : cases) {
        const QString id = QStringLiteral("STATUS20260314T10150%1").arg(n++);
        store(id, reports::linear(), 1);
        ASSERT_TRUE(rows(QStringLiteral("UPDATE verification_results SET status = %1 WHERE verification_id = '%2'")
                             .arg(c.before)
                             .arg(id))
                        .isEmpty());
        view.setStatus(id);
        EXPECT_EQ(status(id), QString::number(c.after)) << "status " << c.before;
    }
    // An id that holds a quote is a value, never part of the statement.
    view.setStatus(QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT status FROM verification_results ORDER BY verification_id")),
              (QStringList{"1", "1", "3", "3"}));
}

// Without a printer, Print says so and marks nothing printed.
TEST_F(DetailsViewTest, FailedPrintLeavesTheStatus)
{
    const QString id = QStringLiteral("PRINT20260314T101500");
    store(id, reports::linear(), 1);
    auto details = reopen(id);
    view.setVerificationDetails(details.get(), false);
    // Its message is a frameless child: shown only while the view is.
    view.show();
    const QStringList seen = printSaying();
    EXPECT_EQ(seen, (QStringList{"Report Printing", "Report Printing Failed."}));
    EXPECT_EQ(status(id), "0");
}

// With the database out of reach, Print prints the receipt and says that the
// result could not be marked printed; the program goes on, and the stored
// status is as it was.
TEST_F(DetailsViewTest, APrintNotMarkedSaysSo)
{
    const QString id = QStringLiteral("PRINT20260314T101500");
    store(id, reports::linear(), 1);
    ASSERT_EQ(rows(QStringLiteral("UPDATE verification_data SET report_text = 'RECEIPT' || char(10)")), QStringList());
    auto details = reopen(id);
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/dev/usb")));
    QFile printer(root + QStringLiteral("/dev/usb/lp0"));
    ASSERT_TRUE(printer.open(QIODevice::WriteOnly));
    printer.close();
    view.setVerificationDetails(details.get(), false);
    view.show();
    QuilmarkDatabase::getInstance()->CloseDb();
    Configuration &config = Configuration::getInstance();
    config.DbDir = QStringLiteral("/root/dataPartition/Missing");
    const QStringList seen = printSaying();
    config.DbDir = QStringLiteral("/root/dataPartition/Database");
    EXPECT_EQ(seen, (QStringList{"Report Printing",
                                 "Report Printing Finished.\nThe result could not be marked printed in the database."}));
    ASSERT_TRUE(printer.open(QIODevice::ReadOnly));
    EXPECT_EQ(printer.readAll(), QByteArray("RECEIPT\n"));
    EXPECT_EQ(status(id), "0");
}

// A picture shown with one result is not shown with the next that has none.
TEST_F(DetailsViewTest, SummaryPictureOnlyItsOwn)
{
    VerificationDetails details(QStringLiteral("HAND20260314T101503"), &job, reports::linear(), 1);
    QPixmap picture(300, 200);
    picture.fill(Qt::red);
    view.summaryImage = picture;
    view.setVerificationDetails(&details, false);
    EXPECT_FALSE(part<QLabel>("barcodeImagelabel")->pixmap().isNull());
    view.summaryImage = QPixmap();
    view.setVerificationDetails(&details, false);
    EXPECT_TRUE(part<QLabel>("barcodeImagelabel")->pixmap().isNull());
}

}  // namespace
