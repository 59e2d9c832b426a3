#pragma once

#include <QDialog>
#include <QFuture>
#include <QFutureWatcher>
#include <QString>

#include <atomic>

class Configuration;
class MainWindow;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Calibrates the camera against the calibration card (a UPC-A or a Data
// Matrix master grade symbol of known Rmin and Rmax): the operator aims the
// live view at the card and presses OK, the engine's calibration steps run
// one frame each on the thread pool until it accepts the exposure and the
// card, the direct-part-marking exposure is found, and the outcome is stored
// in the configuration and as a row of the calibrations table.
class CalibrationDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxTries = 49;

    explicit CalibrationDialog(QWidget *parent = nullptr);
    ~CalibrationDialog() override;

    // One calibration step on a fresh frame, run on the thread pool: the
    // next exposure to try (> 0), 0 when calibrated, < 0 when the engine's
    // calibration failed. Past the last try no step runs and the exposure
    // comes back unchanged.
    double calibrateCamera();
    // The outcome stored, recorded and shown.
    void processCalibrationResult();
    // Inserts the calibrations row; false, with the reason, when it was not
    // written.
    bool saveToDatabase(char passed, QString *error);

    int tries() const { return tries_; }
    double exposure() const { return exposure_; }

public slots:
    void calibrate();
    void handleCalibrateStatus();
    void closeDialog();

private:
    // What a failed calibration puts back.
    struct KeptSettings {
        int blackRef, whiteRef, remindDays;
        double shutter, calibratedShutter, dpmShutter;
        int dpmLightMean;
    };

    void buildForm();
    void startStep();
    void restore(const KeptSettings &kept);

    MainWindow *mainWindow;
    Configuration *config;
    QFuture<double> future;
    QFutureWatcher<double> watcher;
    std::atomic<int> tries_{0};
    std::atomic<double> exposure_{0.0};
    bool calibrating = false;
    // Read by the steps on the pool thread; fixed while they run.
    bool dmxCard = true;
    KeptSettings kept{};

    QLabel *topInstructionsLabel = nullptr;
    QRadioButton *upcaRadioButton = nullptr;
    QLabel *upcaLabel = nullptr;
    QRadioButton *dmxRadioButton = nullptr;
    QLabel *dmxLabel = nullptr;
    QLabel *middleInstructionsLabel = nullptr;
    QLabel *rminLabel = nullptr;
    QSpinBox *rminSpinBox = nullptr;
    QLabel *rmaxLabel = nullptr;
    QSpinBox *rmaxSpinBox = nullptr;
    QLabel *label = nullptr;
    QSpinBox *remindSpinBox = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *remindLabel = nullptr;
    QLabel *calibrationDisplayLabel = nullptr;
    QPushButton *calibrateButton = nullptr;
    QPushButton *closeButton = nullptr;
};
