#pragma once

#include "tests/support/LeftOpen.h"
#include "tests/support/WidgetLookup.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

namespace qmtest {

// Presses the button; a message box that comes up meanwhile is read
// ("title: text", empty when none came up) and closed with OK. A dialog left
// open fails the test once the patience ends.
inline QString pressReadingMessageBox(QAbstractButton *button)
{
    QString shown;
    DialogAnswers answers;
    answers.start(
        [&] {
            if (QMessageBox *box = visibleWidget<QMessageBox>()) {
                shown = box->windowTitle() + QStringLiteral(": ") + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        },
        20);
    button->click();
    return shown;
}

}  // namespace qmtest
