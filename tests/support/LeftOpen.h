#pragma once

#include <QDialog>
#include <QLabel>
#include <QMessageBox>

#include <string>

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

}  // namespace qmtest
