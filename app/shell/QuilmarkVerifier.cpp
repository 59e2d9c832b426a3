/*
 * Wraps one QuilmarkCore engine shared by all verifiers. Init creates it on first use at the
 * current frame size, records that size and refreshes the per-verification settings. Verify checks
 * the frame against that size, scans the inspection area once, reads the XML report back and sets
 * decodedType, aborted and engineFileFailure. The calibration and symbol calls go straight to the
 * engine, so Init must have run before them.
 */
#include "app/shell/QuilmarkVerifier.h"

#include "app/shell/Configuration.h"
#include "QuilmarkCore/QuilmarkCore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>

// There is one engine for the whole program. It is created in Init and deleted only by endEngine
// when the application ends.
QuilmarkCore *QuilmarkVerifier::core = nullptr;
// This is the frame size the engine was started with. Verify refuses a frame of another size
// rather than reinitialising the engine.
int QuilmarkVerifier::engineRows = 0;
int QuilmarkVerifier::engineColumns = 0;

QuilmarkVerifier::QuilmarkVerifier() = default;

// Frees the buffer that GetDecodedImage allocated with new[]. The shared engine stays.
QuilmarkVerifier::~QuilmarkVerifier() { delete[] decodedImage; }

void QuilmarkVerifier::endEngine()
{
    delete core;
    core = nullptr;
}

QByteArray QuilmarkVerifier::reportDate(const QDate &date)
{
    // The C locale keeps the abbreviated day and month names the same whatever the system locale.
    // The day has no leading zero.
    return QLocale::c().toString(date, QStringLiteral("ddd MMM d yyyy")).toLatin1();
}

QByteArray QuilmarkVerifier::reportTime(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mm:ss")).toLatin1();
}

// Returns the base64 text of the first AsciiFrm element, decoded and stripped of trailing NUL
// bytes. It returns an empty array when there is no such element or the XML stops parsing.
QByteArray QuilmarkVerifier::reportedData(const QString &report)
{
    QXmlStreamReader xml(report);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("AsciiFrm")) {
            QByteArray data = QByteArray::fromBase64(xml.readElementText().trimmed().toLatin1());
            // Only trailing NULs are removed: decoded bytes 'AB\0\0' become 'AB', while a NUL
            // inside the data stays.
            while (data.endsWith('\0'))
                data.chop(1);
            return data;
        }
    }
    return QByteArray();
}

int QuilmarkVerifier::Init()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Only the first Init creates the engine. Later calls reuse it even after a frame size change,
    // which geometryIsEngines detects.
    if (core == nullptr) {
        core = new QuilmarkCore();
        core->InitQuilmark(static_cast<unsigned>(imageRows), static_cast<unsigned>(imageColumns));
        engineRows = imageRows;
        engineColumns = imageColumns;
        // Freeing the engine's memory and closing its report files waits for
        // the application's end, after every window and bridge has gone.
        qAddPostRoutine(endEngine);
    }
    initSettings();
    // The QByteArray temporaries live until the end of this full expression, so the pointers stay
    // valid for the duration of each call.
    core->SetVerifyDateTime(reportDate(now.date()).constData(), reportTime(now.time()).constData());
    const Configuration &config = Configuration::getInstance();
    core->SetUnitSerial(config.serialNumber.toLatin1().constData());
    core->SetSoftwareVersion(config.softwareVersion.toLatin1().constData());
    core->SetLastCalibrationDate(config.LastCalibrationDate.toLatin1().constData());
    core->CloseReportFiles();
    core->PreScan(0, 0, 0);
    core->InitSrp(1, 1);
    // Always returns 1, because no result of an engine call is checked here.
    return 1;
}

bool QuilmarkVerifier::geometryIsEngines() const
{
    // False before the first Init, or when the current frame size differs from the size the engine
    // was started with.
    return core != nullptr && imageRows == engineRows && imageColumns == engineColumns;
}

QuilmarkVerifier::Area QuilmarkVerifier::inspectionArea() const
{
    const unsigned rows = static_cast<unsigned>(std::max(imageRows, 0));
    const unsigned columns = static_cast<unsigned>(std::max(imageColumns, 0));
    const Area whole{0, rows, 0, columns};
    const Configuration &config = Configuration::getInstance();
    if (!config.UseSelectedArea)
        return whole;
    // A stored area may come from a frame of another size or be drawn
    // backwards: keep it inside this frame and in order.
    const auto &a = config.SelectedArea;
    const unsigned top = std::min<unsigned>(a[Configuration::AreaTop], rows);
    const unsigned bottom = std::min<unsigned>(a[Configuration::AreaBottom], rows);
    const unsigned left = std::min<unsigned>(a[Configuration::AreaLeft], columns);
    const unsigned right = std::min<unsigned>(a[Configuration::AreaRight], columns);
    // Example: in a 480-row frame, a stored top of 500 and bottom of 100 clamp to 480 and 100, and
    // are then ordered as top 100, bottom 480.
    const Area area{std::min(top, bottom), std::max(top, bottom), std::min(left, right), std::max(left, right)};
    // An area without room for a scan is no selection.
    if (area.bottom - area.top < 2 || area.right - area.left < 2)
        return whole;
    return area;
}

unsigned short QuilmarkVerifier::passMask() const
{
    const Configuration &config = Configuration::getInstance();
    // Mask values: 1 for linear only, 2 for Aztec, Dmx or Qr without linear, 3 for both, and 0 for
    // none, in which case Verify returns 0 without scanning.
    if (config.AztecEnabled != 0 || config.DmxEnabled != 0 || config.QrEnabled != 0)
        return config.LinearEnabled ? 3 : 2;
    return config.LinearEnabled ? 1 : 0;
}

int QuilmarkVerifier::Verify(unsigned char *pixels)
{
    // The previous results are cleared first, so every early return leaves decodedType at 0,
    // aborted false and engineFileFailure empty.
    decodedType = 0;
    aborted = false;
    engineFileFailure.clear();
    const unsigned short mask = passMask();
    if (mask == 0)
        return 0;
    if (!geometryIsEngines()) {
        qWarning("Verify: a %dx%d frame for an engine started with %dx%d frames is refused", imageColumns,
                 imageRows, engineColumns, engineRows);
        xmlReportText.clear();
        return 0;
    }
    const Area area = inspectionArea();
    if (core->PrepareCameraImage(pixels, static_cast<unsigned>(imageRows), static_cast<unsigned>(imageColumns)) ==
        0) {
        xmlReportText.clear();
        return 0;
    }
    core->InitializeReport();
    core->ResetSymbolDecodeInfoList(1);
    core->VerifySymbol(false, area.bottom - area.top, 0, 0, area.top, area.bottom, area.left, area.right, false,
                       mask, mask);
    core->AddVerificationResultsToReport();
    core->FinalizeReport();
    aborted = core->VerificationAborted() != 0;
    // 1 for a linear decode, otherwise 2 for a 2D decode, otherwise 0. When both are reported,
    // linear wins.
    const int decoded = core->Decoded1D() != 0 ? 1 : (core->Decoded2D() != 0 ? 2 : 0);

    QFile report(Configuration::getInstance().getXmlReportPath());
    if (!report.open(QIODevice::ReadOnly | QIODevice::Text)) {
        xmlReportText.clear();
        return 0;
    }
    QByteArray bytes = report.readAll();
    // Everything from the first NUL byte onward is dropped, so no NUL reaches the XML text.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // The report declares UTF-8 and its writer encodes the engine's Latin-1
    // texts so.
    xmlReportText = QString::fromUtf8(bytes);
    // A decode without its data is no decode.
    if (decoded != 0 && !reportedData(xmlReportText).isEmpty())
        decodedType = decoded;
    // Nothing read while a decoder lacked its file says nothing of the
    // symbol: a grade F would blame the print for the device's fault.
    if (decodedType == 0 && core->GetUnusableEngineFile()[0] != '\0') {
        engineFileFailure = QStringLiteral("The engine file %1 cannot be used (%2): PDF417, MicroPDF417 and "
                                           "composite symbols cannot be read.")
                                .arg(QString::fromLatin1(core->GetUnusableEngineFile()),
                                     QString::fromLatin1(core->GetUnusableEngineFileReason()));
        xmlReportText.clear();
        return 0;
    }
    // Returns 1 whenever report text was read, even if nothing was decoded. Whether a decode
    // happened is given by decodedType.
    return xmlReportText.isEmpty() ? 0 : 1;
}

void QuilmarkVerifier::SetQuilmarkSettings(unsigned char context)
{
    // Does nothing until the first Init has created the engine.
    if (core != nullptr)
        core->SetQuilmarkSettings(context);
}

double QuilmarkVerifier::CalibrateCameraShutter(unsigned char *pixels, double shutter, bool calibrationCard)
{
    // The step that finishes writes the pixel size: measured on the card
    // where it recognises one (and marks it measured), otherwise a fixed
    // size that belongs to no camera of the device's, which would change
    // the scale of every grade after it. Where no card gave one, the
    // device's own pixel size stays.
    const uint32_t milFactor = QuilmarkCore::GetSettingMilFactor();
    const int32_t pixelMil = QuilmarkCore::GetSettingPixelMil();
    // Cleared first, so a non-zero value afterwards can only come from this calibration measuring
    // the card.
    core->SetSystemPixDimmed(0);
    const double next = core->CalibrateCamera(pixels, static_cast<unsigned>(imageRows),
                                              static_cast<unsigned>(imageColumns), shutter, calibrationCard, 0, 0);
    if (next == 0.0 && core->GetSystemPixDimmed() == 0) {
        QuilmarkCore::SetSettingMilFactor(milFactor);
        QuilmarkCore::SetSettingPixelMil(pixelMil);
    }
    return next;
}

int QuilmarkVerifier::CalibrateCameraShutter(unsigned char *pixels, int shutter, bool calibrationCard)
{
    // Rounds the double result to the nearest integer, with halves going away from zero, so 12.5
    // becomes 13.
    return static_cast<int>(std::lround(CalibrateCameraShutter(pixels, static_cast<double>(shutter), calibrationCard)));
}

int QuilmarkVerifier::CalibrateWhiteBalance(unsigned char *pixels, bool compute, char *factorsFile,
                                            char *legacyFile)
{
    const int level = core->CalibrateWhiteBalance(pixels, compute, factorsFile, legacyFile);
    // A negative level means failure and leaves the stored black level unchanged. Otherwise the
    // level is stored and the configuration is saved at once.
    if (level < 0)
        return 0;
    Configuration &config = Configuration::getInstance();
    config.BlackLevel = level;
    config.Save();
    return 1;
}

double QuilmarkVerifier::AdjustCameraDPM(unsigned char *pixels, double shutter, int columns, int rows,
                                         unsigned char noCopy)
{
    // The whole columns-by-rows frame is passed as the region: rows 0 to rows and columns 0 to
    // columns.
    return core->AdjustImageDPM(pixels, columns, rows, 0, rows, 0, columns, shutter, noCopy);
}

int QuilmarkVerifier::LoadAdvancedFiles() { return core->LoadAdvancedFiles(); }

int QuilmarkVerifier::DoWhiteBalanceCorrection(unsigned char *pixels, int a, int b)
{
    return core->ApplyWhiteBalanceCorrection(pixels, a, b);
}

unsigned char *QuilmarkVerifier::GetDecodedImage(int which)
{
    if (!geometryIsEngines())
        return nullptr;
    // 2 selects the threshold view, 1 the processed view and any other value the camera view. Each
    // is an array of row pointers.
    unsigned char **plane = which == 2 ? core->thresholdView : which == 1 ? core->processedView : core->cameraView;
    if (plane == nullptr)
        return nullptr;
    const size_t columns = static_cast<size_t>(imageColumns);
    // The buffer is allocated once, on the first call, and then reused. geometryIsEngines keeps
    // the frame size equal to the engine's, so its size stays valid.
    if (decodedImage == nullptr)
        decodedImage = new unsigned char[static_cast<size_t>(imageRows) * columns + 16];
    // Rows are copied after a 16-byte gap at the start, which is left untouched. For a 480x640
    // frame the buffer holds 307216 bytes.
    for (int r = 0; r < imageRows; ++r)
        std::memcpy(decodedImage + 16 + static_cast<size_t>(r) * columns, plane[r], columns);
    return decodedImage;
}

// The same count as the buffer: the pixels plus the 16-byte gap.
int QuilmarkVerifier::GetDecodedImgSize() const { return imageRows * imageColumns + 16; }

// These accessors pass the index i straight to the engine, with no range check here.
unsigned QuilmarkVerifier::GetSymbologyDecoded(int i) { return core->GetSymbolSymbology(i); }
int QuilmarkVerifier::GetSymbolRows(int i) { return core->GetSymbolRows(i); }
int QuilmarkVerifier::GetSymbolCols(int i) { return core->GetSymbolCols(i); }
int QuilmarkVerifier::GetQZmodules(int i) { return core->GetSymbolQZmodules(i); }
double QuilmarkVerifier::GetApertureDiameter(int i) { return core->GetSymbolDiameter(i); }

double QuilmarkVerifier::GetCenterY(int i, unsigned char grid, int row, int column)
{
    return core->GetCenterYDir(i, grid, row, column);
}

double QuilmarkVerifier::GetCenterX(int i, unsigned char grid, int row, int column)
{
    return core->GetCenterXDir(i, grid, row, column);
}

int QuilmarkVerifier::GetCircleColor(int i, int row, int column) { return core->GetCircleColor(i, row, column); }
unsigned QuilmarkVerifier::GetAdjustImgMaxVal() { return core->GetAdjustImgMax(); }
double QuilmarkVerifier::GetDpmCalibratedShutter() { return core->GetDpmCalibratedGain(); }
