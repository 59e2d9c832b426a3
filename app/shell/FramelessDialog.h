#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// What the program's message box and progress box share: a dialog without a
// window frame, laid out by its form with a title, a rich-text message and an
// OK and a Cancel button.
class FramelessDialog : public QDialog
{
    Q_OBJECT

public:
    void setTitle(const QString &title);
    // Rich text, such as a heading.
    void setMessage(const QString &message);
    // False hides Cancel; true leaves the buttons as they are.
    void setRejectable(bool rejectable);
    void hideButtons();
    void showButtons();

    // Shown, the dialog covers the whole screen, its form's largest size
    // from the top-left corner.
    void setVisible(bool visible) override;

protected:
    explicit FramelessDialog(QWidget *parent);
    // Called once the form is set up, with the form's widgets. The flags
    // become frameless alone: the dialog covers the whole 480 x 640 screen.
    void useForm(QLabel *title, QLabel *message, QPushButton *ok, QPushButton *cancel);

    QLabel *titleLabel = nullptr;
    QLabel *messageLabel = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
};
