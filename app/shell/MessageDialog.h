#pragma once

#include <QDialog>

class QPixmap;
namespace Ui {
class MessageDialog;
}

// The program's message box: a framed title, a rich-text message (or a
// picture) and OK and Cancel, filling the screen without a window frame.
// OK accepts and Cancel rejects; owners run it with exec() or show it while
// work runs and close it themselves.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MessageDialog(QWidget *parent = nullptr);
    MessageDialog(QWidget *parent, bool rejectable);
    ~MessageDialog() override;

    void setTitle(const QString &title);
    // Rich text, such as a heading.
    void setMessage(const QString &message);
    void setPixmap(const QPixmap &pixmap);
    // False hides Cancel; true leaves the buttons as they are.
    void setRejectable(bool rejectable);
    void hideButtons();
    void showButtons();

public slots:
    void closeWindow();

private:
    Ui::MessageDialog *ui;
};
