#pragma once

#include "app/shell/VerifierBase.h"

#include <QDate>
#include <QTime>

class QuilmarkCore;

// The one door from the application to the engine: drives the engine facade,
// pushes the configuration into the engine's settings and hands frames over.
// Not re-entrant and takes no locks: its callers use it one at a time.
//
// The engine starts once per process and cannot be started again once torn
// down, so every bridge drives the same facade: the first Init of the process
// makes it, a bridge's end leaves it running, and it is torn down when the
// application object goes. The engine keeps the frame geometry of that first
// Init for the life of the process. A later geometry is refused by Verify and
// the other frame operations, never copied into the engine's smaller or
// larger buffers.
class QuilmarkVerifier : public VerifierBase
{
public:
    QuilmarkVerifier();
    ~QuilmarkVerifier() override;
    QuilmarkVerifier(const QuilmarkVerifier &) = delete;
    QuilmarkVerifier &operator=(const QuilmarkVerifier &) = delete;

    // Always 1. Starts the process's engine on the first call of any bridge.
    int Init() override;
    // 1 when a non-empty XML report was read back. 0 without a pass enabled
    // (the engine is not called), for a frame of another geometry than the
    // engine's, when the report could not be read, or when nothing decoded
    // while a decoder lacked its engine file (engineFileFailure says which).
    int Verify(unsigned char *pixels) override;

    // The settings push; initSettings runs the other two.
    void initSettings();
    void initAppStandardOption();
    void initReportOptions();
    // V0, V1, MilFactor and PixelMil of the engine back into the
    // configuration, which is then saved.
    void importCoreSettings();

    // The engine's active settings take those of a context (2: the
    // two-dimensional one); nothing before the engine has started.
    void SetQuilmarkSettings(unsigned char context);
    // One step of the engine's camera calibration on the frame: the next
    // shutter to try, 0 once calibrated, < 0 on the engine's failure. The
    // engine's pixel size changes only where it was measured on a card the
    // engine recognises.
    double CalibrateCameraShutter(unsigned char *pixels, double shutter, bool calibrationCard);
    // The same with the result rounded half away from zero.
    int CalibrateCameraShutter(unsigned char *pixels, int shutter, bool calibrationCard);
    // Stores a non-negative engine result in BlackLevel, saves and returns 1;
    // 0 otherwise.
    int CalibrateWhiteBalance(unsigned char *pixels, bool compute, char *factorsFile, char *legacyFile);
    double AdjustCameraDPM(unsigned char *pixels, double shutter, int columns, int rows, unsigned char noCopy);
    int LoadAdvancedFiles();
    int DoWhiteBalanceCorrection(unsigned char *pixels, int a, int b);

    // A copy of one engine plane (2 decode, 1 display, any other the camera
    // plane) from byte 16 of a buffer the verifier owns; null before Init or
    // when the geometry is not the engine's.
    unsigned char *GetDecodedImage(int which);
    int GetDecodedImgSize() const;

    // The symbol decode list of the last Verify; i must lie in the list.
    unsigned GetSymbologyDecoded(int i);
    int GetSymbolRows(int i);
    int GetSymbolCols(int i);
    int GetQZmodules(int i);
    double GetApertureDiameter(int i);
    double GetCenterY(int i, unsigned char grid, int row, int column);
    double GetCenterX(int i, unsigned char grid, int row, int column);
    int GetCircleColor(int i, int row, int column);
    unsigned GetAdjustImgMaxVal();
    double GetDpmCalibratedShutter();

    // The inspection rectangle Verify passes: the selected area clamped to
    // the frame and ordered, or the whole frame with exclusive ends.
    struct Area {
        unsigned top, bottom, left, right;
    };
    Area inspectionArea() const;
    // The pass mask from the enabled symbologies; 0 when none is enabled.
    unsigned short passMask() const;

    // The date and time texts the engine's reports carry.
    static QByteArray reportDate(const QDate &date);
    static QByteArray reportTime(const QTime &time);
    // The bytes a report gives as its first symbol's data, without the
    // terminator the engine writes; empty when it gives none.
    static QByteArray reportedData(const QString &report);

private:
    friend struct QuilmarkVerifierInspector;

    // True when the current geometry is the one the engine was started with.
    bool geometryIsEngines() const;
    // The application's end: the engine is torn down.
    static void endEngine();

    // The process's engine and the geometry it was started with; null before
    // the first Init and after the tear-down.
    static QuilmarkCore *core;
    static int engineRows;
    static int engineColumns;
    unsigned char *decodedImage = nullptr;
};
