/*
 * Builds the password prompt: a masked entry fed by the on-screen keypad or a keyboard, with
 * Submit and Cancel buttons. Keypad strings pass through getNumber, which edits the entry text.
 * Submit hands that text to the configuration's password check and ends the dialog with 1 on a
 * match, while Cancel ends it with 0. A wrong entry shows a modal error box, then empties the
 * entry for the next try.
 */
#include "app/dialogs/PasswordDialog.h"

#include "app/shell/Configuration.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/zltKeyboard.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

const char buttonStyle[] = "font-size:16px;font-weight:bold;";

QIcon deviceIcon()
{
    return QIcon(DeviceRoot::path(QStringLiteral("/icons/styles/icon1.png")));
}

}  // namespace

PasswordDialog::PasswordDialog(QWidget *parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PasswordDialogUi"));
    setWindowTitle(tr("Advanced Settings Password"));
    setStyleSheet(QString());
    setupDialog();
    setModal(false);
    // Focus goes to the entry so keyboard typing lands there from the start.
    entry->setFocus();
    Screen::coverScreen(this);
}

void PasswordDialog::setupDialog()
{
    grid = new QGridLayout(this);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(1);

    heading = new QLabel(tr("Access to this option requires a password"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    heading->setStyleSheet(QStringLiteral("font-size:18pt;font-weight:bold;border-width:0px;"));
    // The heading spans all four grid columns of row 0; the keypad below takes rows 2 and 3 across
    // the same width.
    grid->addWidget(heading, 0, 0, 1, 4);

    passwordLabel = new QLabel(QStringLiteral("Password: "), this);
    passwordLabel->setAlignment(Qt::AlignCenter);
    entry = new QLineEdit(this);
    entry->setEchoMode(QLineEdit::Password);
    entry->setFixedHeight(40);
    entry->setStyleSheet(QStringLiteral("font-size:24pt;font-weight:bold;"));
    passwordLabel->setBuddy(entry);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(entry, 1, 1);

    keypad = new zltKeyboard(this);
    // Each keypad press arrives as a string and is applied to the entry by getNumber.
    connect(keypad, &zltKeyboard::returnValueChanged, this, &PasswordDialog::getNumber);
    grid->addWidget(keypad, 2, 0, 2, 4, Qt::AlignCenter);

    submitButton = new QPushButton(QStringLiteral("Submit"), this);
    submitButton->setMinimumSize(166, 55);
    submitButton->setStyleSheet(QLatin1String(buttonStyle));
    connect(submitButton, &QPushButton::clicked, this, &PasswordDialog::checkPassword);
    grid->addWidget(submitButton, 4, 0, Qt::AlignCenter);

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setMinimumSize(166, 55);
    cancelButton->setStyleSheet(QLatin1String(buttonStyle));
    connect(cancelButton, &QPushButton::clicked, this, &PasswordDialog::closeDialog);
    grid->addWidget(cancelButton, 4, 2, Qt::AlignCenter);
}

void PasswordDialog::getNumber(QString value)
{
    if (value == QLatin1String("?")) {
        // Deletes one character. qMin keeps the count within the text, so an empty entry stays
        // empty, while "123" becomes "12".
        entry->setText(entry->text().chopped(qMin(1, entry->text().size())));
    } else if (value == QLatin1String("!")) {
        entry->clear();
        entry->setFocus();
    } else {
        entry->setText(entry->text() + value);
    }
}

void PasswordDialog::checkPassword()
{
    const HandlerRun run(this, "checkPassword");
    if (!run.entered())
        return;
    if (Configuration::getInstance().checkAdvancedPassword(entry->text())) {
        // Result 1 is the value GeneralSettingsPanel::displayAdvancedSettings takes as an accepted
        // password.
        done(1);
        return;
    }
    QMessageBox error(this);
    error.setWindowIcon(deviceIcon());
    error.setWindowTitle(QStringLiteral("Error"));
    error.setText(QStringLiteral("<font size = 8 color = black >Password is incorrect. Please try again.</font>"));
    error.setIcon(QMessageBox::Critical);
    error.addButton(QMessageBox::Ok)->setMinimumSize(200, 50);
    Screen::makeFrameless(&error);
    // The error box runs modally; only after it is dismissed is the entry cleared and focused for
    // the next attempt.
    error.exec();
    entry->clear();
    entry->setFocus();
}

void PasswordDialog::closeDialog()
{
    done(0);
}
