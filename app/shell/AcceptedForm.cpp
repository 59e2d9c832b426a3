#include "app/shell/AcceptedForm.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QSignalBlocker>

AcceptedForm::AcceptedForm(QDialog *dialog) : QObject(dialog), dialog(dialog)
{
    take();
    connect(dialog, &QDialog::accepted, this, &AcceptedForm::take);
    dialog->installEventFilter(this);
}

void AcceptedForm::take()
{
    inputs.clear();
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        // The windows it opens keep their own forms.
        if (widget->window() != dialog)
            continue;
        // A button holds a value only when it can be ticked.
        if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->isCheckable())
            continue;
        const QMetaProperty property = widget->metaObject()->userProperty();
        if (property.isValid() && property.isWritable())
            inputs.append({widget, property, property.read(widget)});
    }
}

void AcceptedForm::putBack()
{
    for (const Input &input : inputs) {
        if (!input.widget)
            continue;
        const QSignalBlocker quiet(input.widget);
        input.property.write(input.widget, input.value);
    }
}

bool AcceptedForm::eventFilter(QObject *watched, QEvent *event)
{
    // Put back as it opens, however it ended the last time: a close that
    // only hid it ends no run with a result.
    if (watched == dialog && event->type() == QEvent::Show && !event->spontaneous())
        putBack();
    return false;
}
