#pragma once

#include <QDialog>

namespace Ui {
class DecodeOptionsDialog;
}

// How symbols are decoded: Interleaved 2 of 5, the EAN/UPC add-on, the image
// mode and MSI/Plessey on the linear tab; the QR Code quiet zone, the
// X-dimension range, dot peen and inversion on the two-dimensional tab,
// which is offered only while a two-dimensional symbology is on.
class DecodeOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DecodeOptionsDialog(QWidget *parent = nullptr);
    ~DecodeOptionsDialog() override;

public slots:
    void save();

private:
    void initSelections();

    Ui::DecodeOptionsDialog *ui;
    bool twoDimensionalShown = false;
};
