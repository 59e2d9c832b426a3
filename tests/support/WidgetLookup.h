#pragma once

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

namespace qmtest {

// The push button of the widget that shows the text; a test failure when
// there is none.
inline QPushButton *buttonNamed(QWidget *parent, const QString &text)
{
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// A visible widget of the type, such as a dialog a modal run has brought up;
// null when none is visible.
template <typename T>
T *visibleWidget()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (T *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

}  // namespace qmtest
