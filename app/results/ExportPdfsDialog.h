#pragma once

#include <QDialog>

class QRadioButton;

// Asks whether the exported reports go to the drive as one merged PDF file
// or as one file each.
class ExportPdfsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExportPdfsDialog(QWidget *parent = nullptr);

    // The operator's choice once the dialog was accepted; false before.
    bool multipleFiles() const { return multiple; }

public slots:
    void closeWindow();

private:
    QRadioButton *oneRadioButton;
    QRadioButton *multiRadioButton;
    bool multiple = false;
};
