#pragma once

#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QDialog;
class QWidget;

// A dialog kept between its openings shows at each opening its form as the
// dialog last accepted it (as built, before any acceptance): what the
// operator changed and then left by Cancel, the trigger or any other close
// is undone, so the dialog never shows, nor does a later acceptance store, a
// change that was not accepted. Made once the dialog's form is filled, as a
// child of the dialog.
class AcceptedForm : public QObject
{
public:
    explicit AcceptedForm(QDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Every input of the form (a box, a choice, a number, a text) with the
    // value it holds now.
    void take();
    // The values taken, put back as they were: the form's own reactions to
    // its inputs are not run again, the values are a state the form had.
    void putBack();

    struct Input {
        QPointer<QWidget> widget;
        QMetaProperty property;
        QVariant value;
    };
    QDialog *dialog;
    QList<Input> inputs;
};
