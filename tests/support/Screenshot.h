#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace qmtest {

// Saves what the widget shows as NAME.png in the folder QM_SCREENSHOT_DIR
// names, so a reviewer can look at the screens a GUI test went through.
// Without the variable nothing is written and the test does not depend on it.
inline void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (folder.isEmpty() || widget == nullptr)
        return;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(widget->grab().save(path, "PNG")) << path.toStdString();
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
