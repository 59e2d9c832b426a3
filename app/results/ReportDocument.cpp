// The printable report of a stored result: one HTML document for the PDF
// converter, and the name its files take.

#include "app/results/ReportDocument.h"

#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Configuration.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace {

// The page-break rules keep table rows, and the bordered tables, whole on one page of the PDF,
// while the advanced and element tables may themselves run over pages.
const char styleSheet[] =
    "body { border-style: solid; border-width: 3; margin: 5px; border-color: black; font-family: sans-serif; "
    "font-size: 12px; }\n"
    "table.zeltoAdvanced { page-break-inside: avoid; page-break-after: auto; overflow: visible !important; "
    "page-break-inside: auto !important; border-width: 1px; border-style: solid; border-color: black; "
    "border-collapse: collapse; width: 100%; margin-top: 25px; }\n"
    "table.zeltoAdvanced th { background: white; color: black; font-weight: bold; }\n"
    "table.zeltoAdvanced td { border-style: hidden; margin: 5; overflow-wrap: none; }\n"
    "table.zeltoAdvanced tr { page-break-inside: avoid; page-break-after: auto; }\n"
    "table.zelto { overflow: visible !important; page-break-inside: avoid !important; border-width: 1px; "
    "border-style: solid; border-color: black; border-collapse: collapse; width: 100%; margin-top: 25px; "
    "font-size: 12px !important; }\n"
    "table.zelto th { background: white; color: black; font-weight: bold; }\n"
    "table.zelto td { border-width: 1px; border-style: solid; margin: 5; border-color: black; "
    "border-collapse: collapse; word-break: break-all; }\n"
    "table.zelto tr { page-break-inside: avoid; page-break-after: auto; }\n"
    "table.zeltoNoBorder { overflow: visible !important; page-break-inside: avoid !important; border-style: none; "
    "width: 100%; margin-top: 25px; font-size: 12px !important; }\n"
    "table.zeltoNoBorder th { background: white; color: black; font-weight: bold; }\n"
    "table.zeltoNoBorder td { border-style: none; margin: 5; overflow-wrap: none; }\n"
    "table.zelto tr { page-break-inside: avoid; page-break-after: auto; }\n"
    "table.element { overflow: visible !important; page-break-inside: auto !important; border-width: 1px; "
    "border-style: solid; border-color: black; border-collapse: collapse; width: 100%; margin-top: 25px; "
    "font-size: 12px !important; }\n"
    "table.element th { background: white; color: black; font-weight: bold; }\n"
    "table.element td { border-width: 1px; border-style: solid; margin: 5; border-color: black; margin: 0px; }\n"
    "table.element tr { page-break-inside: avoid; page-break-after: auto; border-width: 1px; border-style: solid; }\n"
    "div.zeltoheader { border-width: 1; border-color: black; font-weight: bold; }\n";

// Looks up translations under the "VerificationDetails" context, so the strings of this file share
// that class's catalogue.
QString tr(const char *text)
{
    return QCoreApplication::translate("VerificationDetails", text);
}

// The maker's mark: three bars of a barcode over a base line, drawn once.
const QString &logoPng()
{
    // Built once, on first use. Nine bars from y 6, each 30 pixels tall, and a base line from x 8,
    // 80 wide, ending at x 88 just like the last bar (82 + 6).
    static const QString logo = [] {
        QImage image(96, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            const int bars[][2] = {{8, 6}, {18, 3}, {25, 9}, {38, 3}, {45, 6}, {55, 3}, {62, 9}, {75, 3}, {82, 6}};
            for (const auto &bar : bars)
                painter.fillRect(bar[0], 6, bar[1], 30, Qt::black);
            painter.fillRect(8, 40, 80, 3, Qt::black);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QString::fromLatin1(png.toBase64());
    }();
    return logo;
}

// A page of only whitespace counts as blank.
bool notBlank(const QString &page)
{
    return !page.trimmed().isEmpty();
}

}  // namespace

// For example, "QR Code", "A/B:1" and "12:30:05" give "QR_Code_A/B:1_12:30:05". The space becomes
// "_", the "/" is dropped and ":" becomes "-", so the result is "QR_Code_AB-1_12-30-05".
QString reportFileName(const QString &symbology, const QString &data, const QString &time)
{
    QString cut = data;
    // Data longer than 50 characters keeps its first 50 plus "!". "!" is not in the table below,
    // so it stays as a mark of the cut.
    if (cut.size() > 50)
        cut = cut.left(50) + QLatin1Char('!');
    QString name = symbology.trimmed() + QLatin1Char('_') + cut.trimmed() + QLatin1Char('_') + time.trimmed();
    static const struct {
        char from;
        const char *to;
    } replacements[] = {
        {' ', "_"}, {'<', "_"}, {'>', "_"}, {'/', ""}, {'+', ""}, {'$', ""}, {':', "-"}, {'(', ""}, {')', ""},
        {'.', "_"}, {';', "_"}, {'^', "_"}, {'&', "_"}, {'*', "_"}, {'#', "_"}, {'@', "_"}, {',', "_"},
        {'%', "_"}, {'\\', "_"}, {'{', "_"}, {'}', "_"}, {'[', "_"}, {']', "_"}, {'|', "_"}, {'~', "_"},
        {'`', "_"}, {'"', "_"}, {'\'', "_"}, {'?', "_"},
    };
    // No replacement yields a character that a later entry would change, so the order of the table
    // does not matter. "." goes too, so the name carries no extension of its own.
    for (const auto &r : replacements)
        name.replace(QLatin1Char(r.from), QLatin1String(r.to));
    // A line feed or a tab in the data cannot name a file on the drive.
    for (QChar &c : name) {
        // Control characters and DEL become "_"; characters above 0x7F are kept.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    }
    // One replace pass is not enough: "a___b" becomes "a__b", and only the next pass gives "a_b".
    while (name.contains(QLatin1String("__")))
        name.replace(QLatin1String("__"), QLatin1String("_"));
    return name;
}

// ExportThread builds the path of each made report with this overload.
QString reportFileName(const VerificationResult &result)
{
    return reportFileName(result.symbologyType, result.rawData, result.verificationTime);
}

// The body opened here is closed by the last append in BuildReport.
void VerificationDetails::BuildHtmlBeginning()
{
    htmlBeginning = QStringLiteral("<html>\n<head>\n<meta charset=\"utf-8\">\n<style type=\"text/css\">\n") +
                    QLatin1String(styleSheet) + QStringLiteral("</style>\n</head>\n<body >\n");
}

// The calibration part is left out when the date is only whitespace. The date is escaped only
// where it is shown.
void VerificationDetails::BuildTableHeader(QString time, QString calibrationDate, QString softwareVersion)
{
    time = time.toHtmlEscaped();
    softwareVersion = softwareVersion.toHtmlEscaped();
    const QString verified =
        calibrationDate.trimmed().isEmpty()
            ? QStringLiteral("Verified: ") + time + QStringLiteral(" Software Version: ") + softwareVersion
            : QStringLiteral("Verified: ") + time + QStringLiteral(" , Calibration Date: ") +
                  calibrationDate.toHtmlEscaped() + QStringLiteral(", Software Version: ") + softwareVersion;
    // The outer table, its cell and the inner table are left open here; the rows BuildReport adds
    // go into the inner table, and its last append closes all three.
    tableHeader =
        QStringLiteral("<table class='zelto' style=\"border-collapse: collapse;border-width:0px; margin-top:0px "
                       "!important;\">\n\t<tr>\n\t<td align='center' style=\"border:0px; border-color:#fff;\">\n"
                       "\t<table class='zelto' style=\"border-collapse: collapse;border-width:0px;margin:0px "
                       "!important;\">\n\t<tr>\n\t\t<td align='center' style=\"border:0px; border-color:#fff;\">"
                       "<img src=\"data:image/png;base64,") +
        logoPng() +
        QStringLiteral("\"/></td>\n\t\t<td width='75%' style=\"border:0px; border-color:#fff;\">\n"
                       "\t\t\t<div align='center' class='zeltoheader'><h2>Brenwix Quilmark&#0153; Zelto ") +
        tr("Verification Report").toHtmlEscaped() +
        QStringLiteral("</h2></div>\n\t\t\t<div align='center' class='zeltoheader'>") + verified +
        QStringLiteral("</div>\n\t\t</td>\n\t</tr>\n");
}

// Without a result the table is still built, with an image source that holds no bytes.
QString VerificationDetails::GetImage()
{
    const QByteArray image = result ? result->getVerificationData()->image : QByteArray();
    // The stored picture is a JPEG; saying so lets the converter embed it as
    // one.
    return QStringLiteral("<table class='zelto' align='center' style=\"margin:0px;\">\n\t<tr><th>") +
           tr("Image").toHtmlEscaped() +
           QStringLiteral(":</th></tr>\n\t<tr><td align='center'><img width='400px' align='center' "
                          "src=\"data:image/jpeg;base64,") +
           QString::fromLatin1(image.toBase64()) + QStringLiteral("\"/></td></tr>\n</table>\n");
}

void VerificationDetails::BuildReport()
{
    if (!result)
        return;
    BuildHtmlBeginning();
    BuildTableHeader(result->verificationTime, result->lastCalibrate, result->zeltoSoftwareVersion);
    // A report built again starts afresh: two documents in one file would
    // give a broken page.
    reportHtml = htmlBeginning;
    reportHtml += tableHeader;
    reportHtml += fullRowTemplate.arg(summaryReportPage);

    QStringList pages;
    // The setting is read each time a report is built, so a change affects the next report built.
    if (Configuration::getInstance().ShowImage)
        pages.append(GetImage());
    pages.append(generalPage);
    // These six pages, like the advanced one, are dropped when blank. The data format check page
    // is kept unless it is empty, even if it holds only whitespace.
    for (const QString *page : {&qualityPage, &dataDetailsReportPage, &codewordsPage, &codeWordYieldPage,
                                &encodationAnalysisPage, &elementWidthsPage}) {
        if (notBlank(*page))
            pages.append(*page);
    }
    if (!dataFormatCheckPage.isEmpty())
        pages.append(dataFormatCheckPage);
    if (notBlank(advancedPage))
        pages.append(advancedPage);
    // Two pages go in each row. With 5 pages the rows are (0,1) and (2,3), and page 4 alone fills
    // a full-width row.
    for (qsizetype i = 0; i < pages.size(); i += 2) {
        // Pages go in whole: a page holding "%1" must not be filled by the
        // next one.
        reportHtml += i + 1 < pages.size() ? rowTemplate.arg(pages[i], pages[i + 1]) : fullRowTemplate.arg(pages[i]);
    }
    // Closes the inner table, the outer cell, row and table, then the body and the document.
    reportHtml += QStringLiteral("\n\t\t</table>\n\t\t</td>\n\t</tr>\n</table>\n\t</body>\n</html>");
}
