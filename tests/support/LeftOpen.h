#pragma once

#include "tests/support/Patience.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qmtest {

// Closes a dialog that a test left open past its patience and says which it
// was: its class and the title it shows.
inline std::string closeLeftOpen(QDialog *dialog)
{
    QString title = dialog->windowTitle();
    if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("titleLabel")))
        title = label->text();
    else if (auto *box = qobject_cast<QMessageBox *>(dialog))
        title = box->text();
    const std::string named = std::string(dialog->metaObject()->className()) + " \"" + title.toStdString() + "\"";
    // The base class's, which ends its run whatever the dialog makes of a
    // close or a rejection.
    dialog->QDialog::done(QDialog::Rejected);
    return named;
}

// A test's answers to the dialogs that the code under test runs modally:
// once started, the look (when given) runs every interval, and no modal run
// waits without bound. When one modal dialog has stayed the innermost for
// the patience (nothing the look does closes it), every modal dialog shown
// is closed, the innermost first, as is each one that comes up after in
// that test (so that it ends within about one patience however many waits
// it has left), and the test fails naming them.
class DialogAnswers : public QObject
{
public:
    DialogAnswers()
    {
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { tick(); });
    }
    ~DialogAnswers() override { QCoreApplication::instance()->removeEventFilter(this); }

    void start(std::function<void()> answer = {}, int intervalMs = 20)
    {
        look = std::move(answer);
        inFront = nullptr;
        timer.start(intervalMs);
    }

    void stop() { timer.stop(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A dialog run again between two looks is a new run, with a
        // patience of its own.
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched)) {
                shownAt.insert(dialog, ++shows);
                inFront = nullptr;
            }
        return false;
    }

private:
    // The visible modal dialogs, the one shown last first.
    std::vector<QPointer<QDialog>> modalShown() const
    {
        std::vector<QPointer<QDialog>> shown;
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible() && dialog->isModal())
                shown.push_back(dialog);
        std::sort(shown.begin(), shown.end(),
                  [this](const QPointer<QDialog> &a, const QPointer<QDialog> &b) {
                      return shownAt.value(a) > shownAt.value(b);
                  });
        return shown;
    }

    void tick()
    {
        const std::vector<QPointer<QDialog>> shown = modalShown();
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        // A repeated run of the test starts with its result cleared.
        if (!test || test != endedIn || !test->result()->Failed()) {
            QDialog *innermost = shown.empty() ? nullptr : shown.front();
            if (innermost != inFront) {
                inFront = innermost;
                since.start();
            }
            if (!innermost || !since.hasExpired(kPatienceMs)) {
                if (look)
                    look();
                return;
            }
            endedIn = test;
        }
        // Closing one may end another's run.
        for (const QPointer<QDialog> &dialog : shown)
            if (dialog && dialog->isVisible())
                ADD_FAILURE() << closeLeftOpen(dialog) << " still open when the patience ended, and closed";
    }

    std::function<void()> look;
    QTimer timer;
    QHash<QDialog *, quint64> shownAt;
    quint64 shows = 0;
    QPointer<QDialog> inFront;
    QElapsedTimer since;
    // The test in which a patience ended.
    static inline const ::testing::TestInfo *endedIn = nullptr;
};

}  // namespace qmtest
