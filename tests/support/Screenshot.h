#pragma once

#include <QDir>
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

}  // namespace qmtest
