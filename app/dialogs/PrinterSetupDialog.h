#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The printer type the receipts are formatted for (thermal, generic, dot
// matrix), the CUPS default printer and the emptying of the print queue.
class PrinterSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrinterSetupDialog(QWidget *parent = nullptr);

    // The CUPS printers into the list (the default one current) and the
    // stored printer type into the radio buttons.
    void init();

public slots:
    // Stores and saves the printer type, then makes the printer in the list
    // the CUPS default when there is one; closes unless that failed.
    void save();
    void clearPrintQueue();

private:
    QLabel *topLabel = nullptr;
    QFrame *line_2 = nullptr;
    QLabel *selectAvailableInstLabel = nullptr;
    QLabel *availPrintersLabel = nullptr;
    QComboBox *availPrintersComboBox = nullptr;
    QLabel *label = nullptr;
    QPushButton *clearQueueButton = nullptr;
    QGroupBox *prnTypeGrBx = nullptr;
    QRadioButton *thermalPrnBtn = nullptr;
    QRadioButton *genericPrnBtn = nullptr;
    QRadioButton *dotMatrixPrnBtn = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *closeButton = nullptr;
};
