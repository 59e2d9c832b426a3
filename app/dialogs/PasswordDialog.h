#pragma once

#include <QDialog>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class zltKeyboard;

// Asks for the advanced-settings password before a protected page or a
// service function opens: the entry comes from the numeric keypad or any
// keyboard. Finishes with 1 after a correct entry and 0 on Cancel; a wrong
// entry is reported and the dialog stays open for another try.
class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(QWidget *parent = nullptr);

public slots:
    // A keypad key: "?" deletes the last character, "!" clears the entry,
    // anything else is appended.
    void getNumber(QString value);
    void checkPassword();
    void closeDialog();

private:
    void setupDialog();

    QLabel *heading = nullptr;
    QLabel *passwordLabel = nullptr;
    QLineEdit *entry = nullptr;
    QGridLayout *grid = nullptr;
    zltKeyboard *keypad = nullptr;
    QPushButton *submitButton = nullptr;
    QPushButton *cancelButton = nullptr;
};
