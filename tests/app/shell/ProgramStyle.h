#pragma once

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace qmtest {

// The windows styled as the program styles them, with its style sheet.
inline void styleAsTheProgram()
{
    QFile style(QStringLiteral(":/styles/stylesheet.qss"));
    ASSERT_TRUE(style.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromLatin1(style.readAll()));
}

// For its life the windows are styled as the program styles them; then
// unstyled again.
struct ProgramStyle {
    ProgramStyle() { styleAsTheProgram(); }
    ~ProgramStyle() { qApp->setStyleSheet(QString()); }
    ProgramStyle(const ProgramStyle &) = delete;
    ProgramStyle &operator=(const ProgramStyle &) = delete;
};

}  // namespace qmtest
