#pragma once

#include <QDialog>
#include <QStringList>

class ApertureSettings;
class QPushButton;

namespace Ui {
class SymbologySettingsDialog;
}

// The symbologies the engine looks for and the measuring aperture of Data
// Matrix, QR Code, Aztec Code and linear symbols. Each aperture shows on a
// button that opens the aperture chooser; Save stores the page in the
// configuration, Close leaves it as it was.
class SymbologySettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SymbologySettingsDialog(QWidget *parent = nullptr);
    ~SymbologySettingsDialog() override;

    // An aperture (tenths of a mil, 2048 automatic) as its button shows it;
    // empty for a value the buttons do not offer.
    static QString ApertureValue(int value);
    // The aperture a button text stands for; 0 for any other text.
    static int ApertureInteger(const QString &text);

public slots:
    void save();
    // The linear symbologies' boxes follow the linear switch; their marks
    // are kept.
    void enableLinear(bool on);
    void OnMBClicked();
    void changeButtonText(int result);

private:
    void initSelections();
    QPushButton *targetButton(int target) const;

    int dmxAperture = 0;
    int qrAperture = 0;
    int aztecAperture = 0;
    int linearAperture = 0;
    int previousValue = 0;
    Ui::SymbologySettingsDialog *ui;
    ApertureSettings *apertureSettings = nullptr;
};
