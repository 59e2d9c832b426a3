#include "app/results/ExportDrive.h"

#include "tests/app/results/PdfTools.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A drive folder in a fresh working directory, with the operator's own files
// on it and a file beside it that no export may reach.
class ExportDriveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = QString::fromStdString(work.path());
        drive = base + QStringLiteral("/mnt");
        ASSERT_TRUE(QDir().mkpath(drive + QStringLiteral("/sub")));
        put(QStringLiteral("notes.txt"), "the operator's");
        put(QStringLiteral("qmzelto_update.dat"), "an update package");
        put(QStringLiteral("sub/y.pdf"), "in a folder");
        put(QStringLiteral("old.pdf"), "an earlier report");
        write(base + QStringLiteral("/x.pdf"), "beside the drive");
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }

    void put(const QString &name, const QByteArray &bytes) { qmtest::DriveFolder{drive}.put(name, bytes); }
    QByteArray onDrive(const QString &name) const { return qmtest::DriveFolder{drive}.read(name); }
    QStringList driveFiles() const { return qmtest::DriveFolder{drive}.files(); }

    // A PDF of that many pages drawn by Qt.
    QString pdfOfPages(const QString &name, int pages) const
    {
        const QString path = base + QLatin1Char('/') + name;
        QPdfWriter writer(path);
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(100, 100, QStringLiteral("%1 page %2").arg(name).arg(page + 1));
        }
        return path;
    }

    qmtest::TempDir work;
    QString base;
    QString drive;
};

// Only plain PDF names at the top of the drive that the manifest lists go;
// whatever else it lists stays, and without a readable manifest all stays.
TEST_F(ExportDriveTest, RemovesOnlyWhatTheManifestListsOfItsOwn)
{
    const QStringList untouched{"notes.txt", "old.pdf", "qmzelto_update.dat"};
    const struct {
        const char *manifest;  // nullptr: none on the drive
        QStringList left;      // the drive's top files, the manifest aside
        int removed;
    } cases[] = {
        {nullptr, untouched, 0},
        {"old.pdf\n", {"notes.txt", "qmzelto_update.dat"}, 1},
        {"old.pdf\r\n", {"notes.txt", "qmzelto_update.dat"}, 1},
        {"notes.txt\nqmzelto_update.dat\n../x.pdf\nsub/y.pdf\nsub\\y.pdf\n/old.pdf\n..pdf\n.pdf\n", untouched, 0},
        {"gone.pdf\nold.pdf", {"notes.txt", "qmzelto_update.dat"}, 1},
        {"", untouched, 0},
    };
    for (const auto &c : cases) {
        put(QStringLiteral("old.pdf"), "an earlier report");
        QFile::remove(drive + QStringLiteral("/qmzelto_exports.txt"));
        if (c.manifest)
            put(QStringLiteral("qmzelto_exports.txt"), c.manifest);
        ExportDrive exportDrive(drive);
        EXPECT_EQ(exportDrive.removeEarlierReports(), c.removed) << (c.manifest ? c.manifest : "none");
        QStringList left = driveFiles();
        left.removeAll(QStringLiteral("qmzelto_exports.txt"));
        EXPECT_EQ(left, c.left) << (c.manifest ? c.manifest : "none");
        EXPECT_TRUE(QFile::exists(base + QStringLiteral("/x.pdf")));
        EXPECT_TRUE(QFile::exists(drive + QStringLiteral("/sub/y.pdf")));
    }
}

// A manifest that cannot be read (here a folder of its name) cleans nothing.
TEST_F(ExportDriveTest, AnUnreadableManifestCleansNothing)
{
    ASSERT_TRUE(QDir().mkpath(drive + QStringLiteral("/qmzelto_exports.txt")));
    ExportDrive exportDrive(drive);
    EXPECT_EQ(exportDrive.removeEarlierReports(), 0);
    EXPECT_EQ(driveFiles(), (QStringList{"notes.txt", "old.pdf", "qmzelto_update.dat"}));
}

// A put replaces a file of its name whole; the manifest names exactly what
// was put; a file that cannot be read is not put, and an older one stays.
TEST_F(ExportDriveTest, PutAndManifest)
{
    write(base + QStringLiteral("/a.pdf"), "new report a");
    write(base + QStringLiteral("/b.pdf"), "new report b");
    put(QStringLiteral("b.pdf"), "an older b");
    put(QStringLiteral("c.pdf"), "an older c");
    ExportDrive exportDrive(drive);
    EXPECT_TRUE(exportDrive.put(base + QStringLiteral("/a.pdf"), QStringLiteral("a.pdf")));
    EXPECT_TRUE(exportDrive.put(base + QStringLiteral("/b.pdf"), QStringLiteral("b.pdf")));
    EXPECT_FALSE(exportDrive.put(base + QStringLiteral("/missing.pdf"), QStringLiteral("c.pdf")));
    EXPECT_TRUE(exportDrive.writeManifest());
    EXPECT_EQ(onDrive(QStringLiteral("a.pdf")), QByteArray("new report a"));
    EXPECT_EQ(onDrive(QStringLiteral("b.pdf")), QByteArray("new report b"));
    EXPECT_EQ(onDrive(QStringLiteral("c.pdf")), QByteArray("an older c"));
    EXPECT_EQ(onDrive(QStringLiteral("qmzelto_exports.txt")), QByteArray("a.pdf\nb.pdf\n"));
    // No temporary file of a put is left behind.
    EXPECT_EQ(driveFiles(), (QStringList{"a.pdf", "b.pdf", "c.pdf", "notes.txt", "old.pdf", "qmzelto_exports.txt",
                                         "qmzelto_update.dat"}));

    // The next export removes what this one put, and only that.
    ExportDrive next(drive);
    EXPECT_EQ(next.removeEarlierReports(), 2);
    EXPECT_EQ(driveFiles(), (QStringList{"c.pdf", "notes.txt", "old.pdf", "qmzelto_exports.txt", "qmzelto_update.dat"}));
}

// One name put twice in an export: the second file takes the first numbered
// name free on the drive, the operator's file of the next one stays.
TEST_F(ExportDriveTest, ANamePutAgainTakesTheNextFreeNumber)
{
    write(base + QStringLiteral("/one.pdf"), "report one");
    write(base + QStringLiteral("/two.pdf"), "report two");
    write(base + QStringLiteral("/three.pdf"), "report three");
    put(QStringLiteral("a_2.pdf"), "the operator's a_2");
    ExportDrive exportDrive(drive);
    EXPECT_TRUE(exportDrive.put(base + QStringLiteral("/one.pdf"), QStringLiteral("a.pdf")));
    EXPECT_TRUE(exportDrive.put(base + QStringLiteral("/two.pdf"), QStringLiteral("a.pdf")));
    EXPECT_TRUE(exportDrive.put(base + QStringLiteral("/three.pdf"), QStringLiteral("a.pdf")));
    EXPECT_TRUE(exportDrive.writeManifest());
    EXPECT_EQ(onDrive(QStringLiteral("a.pdf")), QByteArray("report one"));
    EXPECT_EQ(onDrive(QStringLiteral("a_2.pdf")), QByteArray("the operator's a_2"));
    EXPECT_EQ(onDrive(QStringLiteral("a_3.pdf")), QByteArray("report two"));
    EXPECT_EQ(onDrive(QStringLiteral("a_4.pdf")), QByteArray("report three"));
    EXPECT_EQ(onDrive(QStringLiteral("qmzelto_exports.txt")), QByteArray("a.pdf\na_3.pdf\na_4.pdf\n"));
}

TEST_F(ExportDriveTest, MergedName)
{
    EXPECT_EQ(ExportDrive::mergedName(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7))),
              QStringLiteral("Reports-2026-03-14_09-05-07.pdf"));
    EXPECT_EQ(ExportDrive::mergedName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))),
              QStringLiteral("Reports-2026-12-31_23-59-59.pdf"));
}

// Ghostscript run for real: the pages of every file in order; a name with
// a blank, a "%" or a leading "-" is a file like any other.
TEST_F(ExportDriveTest, MergeKeepsEveryPage)
{
    const QString a = pdfOfPages(QStringLiteral("a b.pdf"), 2);
    const QString b = pdfOfPages(QStringLiteral("-c%d.pdf"), 1);
    const QString c = pdfOfPages(QStringLiteral("d.pdf"), 3);
    ASSERT_EQ(qmtest::pdfPages(a), 2);
    const QString output = base + QStringLiteral("/out%d put.pdf");
    ASSERT_TRUE(ExportDrive::merge({a, b, c}, output));
    EXPECT_EQ(qmtest::pdfPages(output), 6);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {output, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_LT(pages.indexOf(QLatin1String("a b.pdf page 2")), pages.indexOf(QLatin1String("-c%d.pdf page 1")));
    EXPECT_LT(pages.indexOf(QLatin1String("-c%d.pdf page 1")), pages.indexOf(QLatin1String("d.pdf page 3")));
    EXPECT_GE(pages.indexOf(QLatin1String("a b.pdf page 1")), 0);
}

TEST_F(ExportDriveTest, AFailedMergeLeavesNoFile)
{
    write(base + QStringLiteral("/broken.pdf"), "not a PDF at all");
    const QString output = base + QStringLiteral("/out.pdf");
    write(output, "an older merge");
    EXPECT_FALSE(ExportDrive::merge({base + QStringLiteral("/broken.pdf")}, output));
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_FALSE(ExportDrive::merge({}, output));
    EXPECT_FALSE(ExportDrive::merge({base + QStringLiteral("/missing.pdf")}, output));
    EXPECT_FALSE(QFile::exists(output));
}

}  // namespace
