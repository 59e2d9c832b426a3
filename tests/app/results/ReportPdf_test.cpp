/*
 * Checks that report file names follow one naming rule and that Utilities::GeneratePdf turns a
 * stored verification into a PDF with the expected page size, text, pictures and heading layout.
 * Each fixture test stores a report, reopens it and generates the PDF into a temporary folder. It
 * then reads the PDF back through runTool with pdfinfo, pdftotext or pdfimages. pdfOf rebuilds the
 * expected file name from the reopened result with reportFileName, so the tests rely on
 * GeneratePdf naming its file by the same rule.
 */
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/ReportDocument.h"
#include "app/shell/Configuration.h"
#include "app/shell/Utilities.h"

#include "tests/app/results/PdfTools.h"
#include "tests/app/results/Reports.h"
#include "tests/app/results/ResultsFixture.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

TEST(ReportFileName, FollowsTheNamingRule)
{
    // 50 characters is the longest data kept whole: 51 characters are cut to 50 with a ! appended,
    // while exactly 50 stay unchanged.
    const QString a50(50, QLatin1Char('A'));
    const struct {
        const char *symbology;
        QString data;
        const char *time;
        QString name;
    } cases[] = {
        {"GS1 DataMatrix", "<F1>010950110153000310AB-12", "2026-03-14 10:15:00",
         "GS1_DataMatrix_F1_010950110153000310AB-12_2026-03-14_10-15-00"},
        {"Code 128", a50 + "B", "2026-03-14 10:15:00", "Code_128_" + a50 + "!_2026-03-14_10-15-00"},
        {"Code 128", a50, "2026-03-14 10:15:00", "Code_128_" + a50 + "_2026-03-14_10-15-00"},
        {"S", "x/y+z", "T", "S_xyz_T"},
        {"S", "x  y", "T", "S_x_y_T"},
        {"S", "x\ny", "T", "S_x_y_T"},
        {"S", "x\ty", "T", "S_x_y_T"},
        {"S", "x\r\n\x7Fy", "T", "S_x_y_T"},
        // Nothing climbs out of the folder: "/" goes, "." becomes "_".
        {"S", "../../etc", "T", "S_etc_T"},
        {"S", "a$(b);c`d`|e&f", "T", "S_ab_c_d_e_f_T"},
        {"S", "a!=-\u00e9", "T", "S_a!=-\u00e9_T"},
        {" S ", " d ", " T ", "S_d_T"},
    };
    // Each failure prints the case's data, since several cases share symbology and time.
    for (const auto &c : cases)
        EXPECT_EQ(reportFileName(QLatin1String(c.symbology), c.data, QLatin1String(c.time)), c.name)
            << c.data.toStdString();
}

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 seconds. EXPECT rather than ASSERT lets the caller continue with whatever
    // output arrived.
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    // A non-zero exit prints the program name together with the tool's error output.
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

class ReportPdfTest : public ResultsTest
{
protected:
    void SetUp() override
    {
        ResultsTest::SetUp();
        // Every test starts with the picture shown and report size 0, which the page-size test
        // expects to give 612 x 792 pt.
        ASSERT_TRUE(out.isValid());
        set(Configuration::getInstance().ShowImage, true);
        set(Configuration::getInstance().ReportSize, 0);
    }

    // The JPEG of the frame, as the main window stores it.
    static QByteArray jpegOf(const QString &frame)
    {
        QImage image(frame);
        EXPECT_FALSE(image.isNull()) << frame.toStdString();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 50);
        return jpeg;
    }

    // The Data Matrix of "QUILMARK DM" stored with its picture.
    std::unique_ptr<VerificationDetails> storedDataMatrix(const QString &id)
    {
        const qmtest::ToolReport report = qmtest::dataMatrixReport();
        store(id, report.xml, 2, jpegOf(report.frame));
        return reopen(id);
    }

    // This is the path GeneratePdf should have written: the naming rule applied to the reopened
    // symbology, data and time, plus .pdf, in the temporary folder.
    QString pdfOf(VerificationDetails *details) const
    {
        const VerificationResult *r = details->result;
        return out.filePath(reportFileName(r->symbologyType, r->rawData, r->verificationTime) +
                            QStringLiteral(".pdf"));
    }

    QStringList filesMade() const { return QDir(out.path()).entryList(QDir::Files); }

    // The folder and its contents are removed when the fixture is destroyed.
    QTemporaryDir out;
};

TEST_F(ReportPdfTest, AStoredDataMatrixBecomesAPdfOfThePageSizeSet)
{
    const QString line = qmtest::dataMatrixReport().line;
    ASSERT_TRUE(line.contains(QLatin1String("grade=C value=2.0"))) << line.toStdString();
    const struct {
        int reportSize;
        const char *pageSize;
    } cases[] = {{0, "612 x 792 pts"}, {1, "595 x 842 pts"}, {7, "595 x 842 pts"}};
    int n = 0;
    for (const auto &c : cases) {
        set(Configuration::getInstance().ReportSize, c.reportSize);
        auto details = storedDataMatrix(QStringLiteral("PDF20260314T10150%1").arg(n++));
        ASSERT_TRUE(Utilities::GeneratePdf(details.get(), out.path()));
        const QString pdf = pdfOf(details.get());
        // Only the report is left in the folder: its page file is gone.
        EXPECT_TRUE(filesMade().contains(QFileInfo(pdf).fileName())) << filesMade().join(' ').toStdString();
        // No file whose name contains .htm may remain after generation.
        EXPECT_TRUE(filesMade().filter(QStringLiteral(".htm")).isEmpty());
        const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
        EXPECT_TRUE(info.contains(QLatin1String(c.pageSize))) << info.toStdString();
        QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
        // pdftotext breaks lines where the layout wraps, so turning newlines into spaces lets
        // phrases match across those breaks.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_TRUE(text.contains(QLatin1String("Verification Report")));
        EXPECT_TRUE(text.contains(QStringLiteral("Verified: ") + details->result->verificationTime))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("QUILMARK DM")));
        EXPECT_TRUE(text.contains(QLatin1String("C (2.0)")));
        // Removing the PDF leaves the folder empty for the next case's file checks.
        QFile::remove(pdf);
    }
}

// A word of a PDF page and the box it is drawn in.
struct PdfWord {
    QString text;
    double left, top, right, bottom;
};

QList<PdfWord> wordsOf(const QString &pdf)
{
    QList<PdfWord> words;
    // Matches the word elements that pdftotext -bbox writes, with attributes in xMin, yMin, xMax,
    // yMax order; y grows downward, so yMin is the top.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    const QString boxes = QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    for (const QRegularExpressionMatch &m : word.globalMatch(boxes))
        words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble()});
    return words;
}

// The per-scan tables of a PDF417 (grades, then values) sit in half the
// page's width: their headings break between words, never inside one. The
// words drawn between each table's title and its first row are the
// headings' own words.
TEST_F(ReportPdfTest, PerScanHeadingsBreakOnlyBetweenWords)
{
    set(Configuration::getInstance().PrintReportGrid, 3);
    set(Configuration::getInstance().Iso15416ReportOptsMask, 4);
    const qmtest::ToolReport report = qmtest::pdf417Report();
    ASSERT_TRUE(report.line.startsWith(QLatin1String("decoded=1 code=15"))) << report.line.toStdString();
    store(QStringLiteral("PDF20260314T101600"), report.xml, 1, jpegOf(report.frame));
    auto details = reopen(QStringLiteral("PDF20260314T101600"));
    ASSERT_TRUE(Utilities::GeneratePdf(details.get(), out.path()));
    const QList<PdfWord> words = wordsOf(pdfOf(details.get()));
    const QStringList grades =
        QStringLiteral("Scan# Edge MinRefl SC MinEC MOD DEF DECODE DEC QZ LEFT QZ RIGHT QZ Scan Grade")
            .split(QLatin1Char(' '));
    // The table of values leaves out the QZ column.
    QStringList values = grades;
    values.removeOne(QStringLiteral("QZ"));
    QList<QStringList> tables;
    // Stopping at i + 2 < size keeps words[i + 2] in range for the three-word title.
    for (qsizetype i = 0; i + 2 < words.size(); ++i) {
        const PdfWord &title = words[i];
        if (title.text != QLatin1String("Individual") || words[i + 2].text != QLatin1String("Results"))
            continue;
        // The first row's scan number, below the title at the table's left.
        const PdfWord *firstRow = nullptr;
        // The topmost 1 that lies below the title and to its left is scan 1 in the table's first
        // column.
        for (const PdfWord &w : words)
            if (w.text == QLatin1String("1") && w.top > title.bottom && w.left < title.left
                && (!firstRow || w.top < firstRow->top))
                firstRow = &w;
        ASSERT_NE(firstRow, nullptr);
        // The title stands in the middle of the table.
        const double right = title.left + words[i + 2].right - firstRow->left;
        QStringList headings;
        for (const PdfWord &w : words)
            if (w.top > title.bottom - 0.1 && w.bottom < firstRow->top + 0.1 && w.left > firstRow->left - 1
                && w.right < right + 1)
                headings.append(w.text);
        // Sorting makes the comparison ignore line breaks and word order; a heading split inside a
        // word would leave pieces that are not in the expected lists.
        headings.sort();
        tables.append(headings);
    }
    QStringList sortedGrades = grades;
    sortedGrades.sort();
    values.sort();
    EXPECT_EQ(tables, (QList<QStringList>{sortedGrades, values}));
}

// The stored picture is in the report only when it is shown.
TEST_F(ReportPdfTest, ThePictureOnlyWhenShown)
{
    for (bool show : {true, false}) {
        set(Configuration::getInstance().ShowImage, show);
        auto details = storedDataMatrix(show ? QStringLiteral("IMG20260314T101501") : QStringLiteral("IMG20260314T101502"));
        ASSERT_TRUE(Utilities::GeneratePdf(details.get(), out.path()));
        const QStringList rows =
            QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfOf(details.get())}))
                .split(QLatin1Char('\n'));
        // The converter stores every picture as a JPEG: the frame is the one
        // of the frame's size, the logo the only other.
        EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("image\\s+1280\\s+960\\s.*\\bjpeg\\b"))).size(),
                  show ? 1 : 0)
            << rows.join('\n').toStdString();
        // Every image row is counted: frame and logo when the picture is shown, only the logo
        // otherwise.
        EXPECT_EQ(rows.filter(QRegularExpression(QStringLiteral("\\bimage\\b"))).size(), show ? 2 : 1);
        QFile::remove(pdfOf(details.get()));
    }
}

TEST_F(ReportPdfTest, DataIsPrintedAsText)
{
    const QByteArray script = "<script>document.write('X')</script>";
    QString xml = reports::linear();
    // Asserting the fixture's data line first makes a changed fixture fail here rather than run
    // the test on unreplaced data.
    ASSERT_TRUE(xml.contains(QLatin1String("KkNPREUzOSoA")));
    xml.replace(QLatin1String("KkNPREUzOSoA"), QString::fromLatin1(script.toBase64()));
    const QString id = QStringLiteral("SCRIPT20260314T101500");
    store(id, xml, 1);
    auto details = reopen(id);
    ASSERT_EQ(details->result->rawData, QString::fromLatin1(script));
    ASSERT_TRUE(Utilities::GeneratePdf(details.get(), out.path()));
    QString text = QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {pdfOf(details.get()), QStringLiteral("-")}));
    // The script string has no spaces, so joining the wrapped lines with nothing rebuilds it
    // exactly.
    text.remove(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(QString::fromLatin1(script))) << text.toStdString();
}

TEST_F(ReportPdfTest, AFailingConverterGivesNoReport)
{
    auto details = storedDataMatrix(QStringLiteral("FAIL20260314T101500"));
    // Starts as true, so the check can pass only if GeneratePdf actually returns false.
    bool made = true;
    {
        // The failing converter exists only inside this block, so only this one generation runs
        // against it.
        qmtest::FailingProgram converter(QStringLiteral("xvfb-run"));
        made = Utilities::GeneratePdf(details.get(), out.path());
    }
    EXPECT_FALSE(made);
    // A failed conversion must leave nothing in the folder, not even its page file.
    EXPECT_EQ(filesMade(), QStringList());
}

}  // namespace
