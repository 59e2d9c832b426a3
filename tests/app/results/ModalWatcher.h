#pragma once

#include "tests/support/LeftOpen.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

#include <functional>

namespace qmtest {

// Hands every dialog that comes up (run with exec() inside the code under
// test) to the handler, which reads it and must close it;
// nested modal runs come up one inside the other. One that the handler
// leaves open fails the test, named, once the patience has ended.
class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> handler) : handle(std::move(handler))
    {
        answers.start(
            [this] {
                if (QWidget *modal = innermost())
                    handle(modal);
            },
            30);
    }

private:
    // The visible dialog that holds no visible dialog of its own: the one
    // whose modal run is the innermost.
    static QWidget *innermost()
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            bool inner = true;
            for (QDialog *child : dialog->findChildren<QDialog *>())
                inner = inner && !child->isVisible();
            if (inner)
                return dialog;
        }
        return nullptr;
    }

    std::function<void(QWidget *)> handle;
    DialogAnswers answers;
};

// Hands every dialog to the handler as it comes up and as it goes (its show
// and hide), at that very moment, while this lives: unlike the watcher's
// look, no dialog can come and go unseen between two looks.
class DialogShowings : public QObject
{
public:
    explicit DialogShowings(std::function<void(QDialog *, bool up)> handler) : handle(std::move(handler))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~DialogShowings() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool up = event->type() == QEvent::Show;
        if ((up || event->type() == QEvent::Hide) && !event->spontaneous())
            if (auto *dialog = qobject_cast<QDialog *>(watched))
                handle(dialog, up);
        return false;
    }

private:
    std::function<void(QDialog *, bool up)> handle;
};

}  // namespace qmtest
