#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace qmtest {

// Saves the picture as NAME.png in the folder QM_SCREENSHOT_DIR names, so a
// reviewer can look at the screens a GUI test went through. Without the
// variable nothing is written and the test does not depend on it.
inline void saveScreenshot(const QImage &picture, const QString &name)
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}

// What the widget shows.
inline void saveScreenshot(QWidget *widget, const QString &name)
{
    if (widget != nullptr)
        saveScreenshot(widget->grab().toImage(), name);
}

// Copies a document the test made (a PDF, say) into the same folder under
// the name given, for the reviewer to open beside the screens.
inline void saveScreenshotCopy(const QString &file, const QString &name)
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(file, path)) << path.toStdString();
}

}  // namespace qmtest
