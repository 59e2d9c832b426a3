#pragma once

#include "app/shell/FramelessDialog.h"

class QPixmap;
namespace Ui {
class MessageDialog;
}

// The program's message box: a framed title, a rich-text message (or a
// picture) and Cancel and OK, filling the screen without a window frame.
// OK accepts and Cancel rejects; owners run it with exec() or show it while
// work runs and close it themselves.
class MessageDialog : public FramelessDialog
{
    Q_OBJECT

public:
    explicit MessageDialog(QWidget *parent = nullptr);
    MessageDialog(QWidget *parent, bool rejectable);
    ~MessageDialog() override;

    void setPixmap(const QPixmap &pixmap);

public slots:
    // Closes the box by itself, as its timer does: a touch made for its OK
    // just as it goes reaches nothing beneath it.
    void closeWindow();

private:
    Ui::MessageDialog *ui;
};
