#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qmtest {

// Hands every dialog that comes up (run with exec() inside the code under
// test) to the handler, which reads it and must close it;
// nested modal runs come up one inside the other.
class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> handler) : handle(std::move(handler))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (QWidget *modal = innermost())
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
};

}  // namespace qmtest
