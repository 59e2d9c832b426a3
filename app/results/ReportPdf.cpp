// A stored result's report converted to a PDF file by the HTML converter,
// run under a virtual X server.

#include "app/records/VerificationResult.h"
#include "app/results/ReportDocument.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/Utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A page of the largest report converts in a few seconds; a converter that
// hangs must not hold the export for ever.
const int converterTimeoutMs = 180000;

}  // namespace

bool Utilities::GeneratePdf(VerificationDetails *details, const QString &folder)
{
    if (!details || !details->result)
        return false;
    details->BuildReport();
    const QString name = reportFileName(*details->result);
    const QDir dir(folder);
    const QString htm = dir.filePath(name + QStringLiteral(".htm"));
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    QFile::remove(pdf);
    {
        QFile page(htm);
        if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            Log(QStringLiteral("Report page not written: %1: %2").arg(htm, page.errorString()));
            return false;
        }
        const QByteArray bytes = details->reportHtml.toUtf8() + '\n';
        if (page.write(bytes) != bytes.size() || !page.flush()) {
            Log(QStringLiteral("Report page not written: %1: %2").arg(htm, page.errorString()));
            return false;
        }
    }
    // The page embeds everything it shows: the converter needs no script and
    // no other local file.
    const QStringList arguments{
        QStringLiteral("-a"),
        QStringLiteral("-s"),
        QStringLiteral("-screen 0 1280x1024x24"),
        QStringLiteral("--auth-file=") + dir.filePath(QStringLiteral("Xauth")),
        QStringLiteral("wkhtmltopdf"),
        QStringLiteral("-q"),
        QStringLiteral("--disable-javascript"),
        QStringLiteral("--disable-local-file-access"),
        QStringLiteral("--use-xserver"),
        QStringLiteral("-B"), QStringLiteral("5mm"),
        QStringLiteral("-L"), QStringLiteral("5mm"),
        QStringLiteral("-T"), QStringLiteral("5mm"),
        QStringLiteral("-R"), QStringLiteral("5mm"),
        QStringLiteral("--page-size"),
        Configuration::getInstance().ReportSize == 0 ? QStringLiteral("Letter") : QStringLiteral("A4"),
        htm,
        pdf,
    };
    const CommandRunner::Result run = CommandRunner::run(QStringLiteral("xvfb-run"), arguments, converterTimeoutMs);
    QFile::remove(htm);
    if (!run.succeeded() || QFileInfo(pdf).size() <= 0) {
        Log(QStringLiteral("Report not converted (exit %1): %2 %3")
                .arg(run.exitCode)
                .arg(run.errorText, QString::fromLocal8Bit(run.standardError).trimmed()));
        QFile::remove(pdf);
        return false;
    }
    return true;
}
