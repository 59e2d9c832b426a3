#pragma once

#include "tests/support/LeftOpen.h"
#include "tests/support/Patience.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace qmtest {

// Hands every dialog that comes up (run with exec() inside the code under
// test) to the handler, which reads it and must close it;
// nested modal runs come up one inside the other. One that stays in front
// longer than the patience is closed, and the test fails naming it.
class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> handler) : handle(std::move(handler))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = innermost();
            if (modal != inFront) {
                inFront = modal;
                since.start();
            }
            if (!modal)
                return;
            if (since.hasExpired(kPatienceMs)) {
                ADD_FAILURE() << closeLeftOpen(static_cast<QDialog *>(modal))
                              << " still open when the patience ended, and closed";
                return;
            }
            handle(modal);
        });
        timer.start(30);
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
    QTimer timer;
    QPointer<QWidget> inFront;
    QElapsedTimer since;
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
