#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The progress of a print or an export, with its Stop button. However it is
// closed before the work ends (Stop, the trigger, which closes the dialogs in
// front) it asks the work to stop.
class ZeltoDialog : public QDialog
{
    Q_OBJECT

public:
    ZeltoDialog();

    // Parents the dialog on the widget (frameless, not window-modal) and
    // shows the text with a bar from 0 to value.
    void setValues(const QString &text, int value, QWidget *parent);

signals:
    void stopProgress();

public slots:
    void addProgress(int value);
    void stopCounter();
    void closeProgress();

private:
    QLabel *label;
    QProgressBar *progress;
};
