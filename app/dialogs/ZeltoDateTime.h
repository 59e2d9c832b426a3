#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class fixedLengthSpinBox;

// Sets the system clock and the hardware clock from five spin boxes and
// keeps the time set as "LastTime", the earliest plausible clock value.
class ZeltoDateTime : public QDialog
{
    Q_OBJECT

public:
    explicit ZeltoDateTime(QWidget *parent = nullptr);

    // True while the clock is not behind "LastTime" (a fresh configuration
    // always passes).
    static bool checkTime();

private slots:
    void on_savePB_clicked();
    void on_cancelPB_clicked();

private:
    QLabel *topLabel = nullptr;
    fixedLengthSpinBox *sbHour = nullptr;
    fixedLengthSpinBox *sbMin = nullptr;
    fixedLengthSpinBox *sbMonth = nullptr;
    fixedLengthSpinBox *sbDay = nullptr;
    QSpinBox *sbYear = nullptr;
    QPushButton *savePB = nullptr;
    QPushButton *cancelPB = nullptr;
};
