#pragma once

#include <QDialog>

namespace Ui {
class ApertureSettings;
}

// The page of aperture buttons the symbology settings open for one of their
// aperture buttons: a value button chooses its aperture and closes the page,
// Close leaves without a choice.
class ApertureSettings : public QDialog
{
    Q_OBJECT

public:
    // Which aperture button of the symbology settings the page was opened for.
    enum Target { NoTarget = 0, DataMatrixTarget = 1, AztecTarget = 2, QrTarget = 3, LinearTarget = 4 };

    // A value no aperture button carries: nothing chosen yet.
    static constexpr int kNoChoice = -1;

    // With reducedChoice set only the apertures of the short list are offered
    // ("Auto 80%", "8 mil", "12 mil" and "16 mil" hidden).
    ApertureSettings(QWidget *parent, bool reducedChoice);
    ~ApertureSettings() override;

    int target = NoTarget;
    // Tenths of a mil, 2048 the automatic aperture, kNoChoice until a value
    // button is pressed.
    int chosenValue = kNoChoice;

signals:
    void returnValueChanged(int value);

private slots:
    void btn1();
    void btn2();
    void btn3();
    void btn4();
    void btn5();
    void btn6();
    void btn7();
    void btn8();
    void btn9();
    void btn10();

private:
    void SetupButtons();
    void choose(int value);

    bool reducedChoice;
    Ui::ApertureSettings *ui;
};
