/*
 * Front end of the engine. The constructor installs the default drawing and capture callbacks and
 * allocates the report phrase buffers. The setters copy caller text into fixed buffers, truncating
 * it and always terminating it. InitQuilmark records the frame size and starts the engine, and
 * PrepareCameraImage accepts only frames of that size. PreScan opens the print and receipt
 * streams, and AddVerificationResultsToReport writes the results and closes them again. The
 * callback setters replace the defaults at any time.
 */
#include "QuilmarkCore/QuilmarkCore.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/LegacyDrivers.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "QuilmarkCore/Verify1D.h"
#include "SRP_Files/SRPMgr.h"
#include "engine/device/EngineFiles.h"
#include "engine/device/SerialOutput.h"
#include "engine/report/GuiResults.h"
#include "engine/report/HtmlReport.h"
#include "engine/report/PrintableData.h"
#include "engine/stacked/DecodeTables.h"
#include "engine/xmlreport/ReportStrings.h"

namespace {

// Copies text into a buffer of size bytes, cutting it to fit and always
// terminating it; a null text gives an empty buffer.
void copy_text(char* target, size_t size, const char* text, size_t length)
{
    if (text == nullptr)
        length = 0;
    // size must be at least 1. With size 8 and length 12, seven bytes are copied and the
    // terminator goes at index 7.
    if (length > size - 1)
        length = size - 1;
    if (length > 0)
        std::memcpy(target, text, length);
    target[length] = '\0';
}

template <size_t N>
void copy_text(char (&target)[N], const char* text)
{
    // A null text gives length 0, so the buffer is left empty.
    copy_text(target, N, text, text != nullptr ? std::strlen(text) : 0);
}

// Appends text to the terminated text in target, cutting it to fit.
template <size_t N>
void append_text(char (&target)[N], const char* text)
{
    // target is terminated within N, so N - used is at least 1. With N 40 and used 10, at most 29
    // characters are appended. text must not be null here, because strlen is called on it.
    const size_t used = std::strlen(target);
    copy_text(target + used, N - used, text, std::strlen(text));
}

constexpr const char* kPrintFile = "print.txt";
constexpr const char* kReceiptPrinterFile = "tsp.dat";

// The report streams keep going without a file that cannot be opened or
// written, but the loss is reported (by the engine file layer): the stored
// receipt would otherwise be silently empty.
void close_stream(FILE*& stream, const char* name)
{
    if (stream != nullptr) {
        // The pointer is cleared so that a second close does nothing.
        close_engine_file(stream, name);
        stream = nullptr;
    }
}

}  // namespace

QuilmarkCore::QuilmarkCore()
    : thresholdView(nullptr),
      processedView(nullptr),
      cameraView(nullptr),
      settingsHolder(new QuilmarkSettings),
      userInfo{},
      verifyTime{},
      verifyDate{},
      unitSerial{},
      softwareVersion{},
      lastCalibrationDate{},
      symbolCount(0),
      symbolCapacity(0),
      srpManager(nullptr),
      symbolList(nullptr),
      wbBlackLevel(0),
      wbLoaded(0),
      wbGainsValid(false),
      decoded2D(0)
{
    // The three unit buffers start empty; the other text fields are zeroed by the initialiser
    // list.
    unitSerialNumber[0] = '\0';
    unitSoftwareVersion[0] = '\0';
    unitLastCalDate[0] = '\0';

    captureVideoImage = FncCaptureVideoImage;
    ClearGrid = FncClearGrid;
    draw_line = FncDrawLine;
    setCodeArea = FncSetCodeArea;
    drawACircle = FncDrawACircle;
    pixelOnScreen = FncPixelOnScreen;
    setCameraLights = FncSetCameraLights;
    drawSegmentLine = FncDrawSegmentLine;
    setVideoExposure = FncSetVideoExposure;
    captureShadeCorrectedImage = FncCaptureShadeCorrectedImage;
    saveDebugInfo = FncSaveDebugInfo;
    StoreImageUsedToDecode = FncStoreImageUsedToDecode;
    processASCIICharacters = FncProcessASCIICharacters;
    // Kanji characters go to the ASCII handler until ProcessKanjiCharsFunc installs another one.
    processKanjiCharacters = FncProcessASCIICharacters;

    // Each phrase buffer is zero-filled before SetReportStrings writes into it.
    inputReportStrings = new char*[kReportStringCount];
    for (int i = 0; i < kReportStringCount; ++i)
        inputReportStrings[i] = new char[kReportStringSize]();
    SetReportStrings();
}

QuilmarkCore::~QuilmarkCore()
{
    delete srpManager;
    srpManager = nullptr;
    FreeSymbolDecodeInfoList();
    for (int i = 0; i < kReportStringCount; ++i)
        delete[] inputReportStrings[i];
    delete[] inputReportStrings;
    inputReportStrings = nullptr;
    // Image memory and the report streams are released before the settings holder is deleted.
    free_image_memory();
    CloseReportFiles();
    delete settingsHolder;
    settingsHolder = nullptr;
}

void QuilmarkCore::SetReportStrings() { ::SetReportStrings(inputReportStrings); }

void QuilmarkCore::SetInputReportStrings(int index, char* text)
{
    // The text is never handed to printf as a format: the one conversion it
    // may hold is applied here.
    char phrase[kReportStringSize];
    size_t length = 0;
    // The length check guarantees that the phrase, with its terminator, fits in kReportStringSize
    // bytes.
    bool valid = index >= 0 && index < kReportStringCount && text != nullptr &&
                 strnlen(text, kReportStringSize) < size_t(kReportStringSize);
    for (const char* c = text; valid && *c != '\0'; ++c) {
        // A '%' is accepted only when the next character is another '%', and only the second one
        // is kept: "50%% done" becomes "50% done". A trailing '%' meets the terminator and is
        // refused without reading past it.
        if (*c == '%' && *++c != '%')
            valid = false;
        else
            phrase[length++] = *c;
    }
    if (!valid) {
        std::fprintf(stderr, "Report phrase %d refused: the index must be 0 to %d and the text shorter than %d "
                             "characters, with no conversion but %%%%\n",
                     index, kReportStringCount - 1, kReportStringSize);
        return;
    }
    phrase[length] = '\0';
    // The terminator is copied too; a refused phrase leaves the old buffer unchanged.
    std::memcpy(inputReportStrings[index], phrase, length + 1);
}

int QuilmarkCore::InitQuilmark(unsigned rows, unsigned columns)
{
    // The size is stored before the engine starts, and PrepareCameraImage checks every frame
    // against it.
    imageWidth = static_cast<int>(columns);
    imageHeight = static_cast<int>(rows);
    FreeSymbolDecodeInfoList();
    const int result = quilmark_main();
    // The views are set after quilmark_main because they depend on bmp and on the setup.
    SetImageViews();
    return result;
}

void QuilmarkCore::SetImageViews()
{
    if (bmp == nullptr) {
        cameraView = thresholdView = processedView = nullptr;
        return;
    }
    const bool dotPeen = currentSystemSetup->DotPeen() != 0;
    cameraView = camera_rows;
    // Dot peen uses image2_image for the threshold view. Without blur, the processed view is the
    // camera rows; with blur, it is black_image_rows for dot peen and image2_image otherwise.
    thresholdView = dotPeen ? image2_image : bmp->blackWhiteRows;
    if (currentSystemSetup->DoBlur() == 0)
        processedView = camera_rows;
    else
        processedView = dotPeen ? black_image_rows : image2_image;
}

void QuilmarkCore::IsHardwarePresent(bool present) { hardwarePresent = present ? 1 : 0; }

void QuilmarkCore::SetVerifyDateTime(const char* date, const char* time)
{
    copy_text(verifyTime, time);
    copy_text(verifyDate, date);
}

void QuilmarkCore::SetUnitSerial(const char* text)
{
    copy_text(unitSerial, text);
    copy_text(unitSerialNumber, text);
}

void QuilmarkCore::SetSoftwareVersion(const char* text)
{
    copy_text(softwareVersion, text);
    copy_text(unitSoftwareVersion, text);
}

void QuilmarkCore::SetLastCalibrationDate(const char* text)
{
    // The date is cut just before its second colon: "A:B:C" keeps "A:B". Text with fewer than two
    // colons is kept whole.
    size_t length = 0;
    int colons = 0;
    if (text != nullptr) {
        for (; text[length] != '\0'; ++length) {
            if (text[length] == ':' && ++colons == 2)
                break;
        }
    }
    copy_text(lastCalibrationDate, sizeof lastCalibrationDate, text, length);
    copy_text(unitLastCalDate, lastCalibrationDate);
}

void QuilmarkCore::SetUserData(const char* name, const char* companyName, const char* companyLogoUrl,
                               const char* batch, const char* jobNumber, const char* productName)
{
    copy_text(userInfo.userName, name);
    copy_text(userInfo.companyName, companyName);
    copy_text(userInfo.companyLogoUrl, companyLogoUrl);
    copy_text(userInfo.batchNumber, batch);
    copy_text(userInfo.jobNumber, jobNumber);
    copy_text(userInfo.productName, productName);
    // Only a non-empty name turns on the "verified by" line; otherwise the user name is cleared.
    if (name != nullptr && name[0] != '\0') {
        printVerifiedBy = 1;
        SetUserName(name);
    } else {
        printVerifiedBy = 0;
        userName[0] = '\0';
    }
}

void QuilmarkCore::SetUserName(const char* name) { copy_text(userName, name); }

void QuilmarkCore::CloseReportFiles()
{
    close_stream(printerOutFile, kPrintFile);
    close_stream(starPrinterFile, kReceiptPrinterFile);
    htmlPrinterFileClose("none");
}

void QuilmarkCore::PreScan(unsigned char lights, int appendA, int appendB)
{
    // The timestamp is built as the date, a space and the time, and it is passed to the HTML
    // report.
    numKanjiIndexes = 0;
    tiltDegrees = 0;
    pre_scan();
    ResetForNewCode();
    selectedLights = lights;
    batchNumber[0] = '\0';
    copy_text(timeStamp, verifyDate);
    append_text(timeStamp, " ");
    append_text(timeStamp, verifyTime);
    htmlPrinterInit("report.html", timeStamp);
    // A stream left open by an earlier pass is closed before it is opened again.
    close_stream(printerOutFile, kPrintFile);
    close_stream(starPrinterFile, kReceiptPrinterFile);
    // The print file is appended to when either append flag is set. The receipt file is always
    // truncated.
    printerOutFile = open_engine_file(kPrintFile, appendA != 0 || appendB != 0 ? "ab" : "wb");
    starPrinterFile = open_engine_file(kReceiptPrinterFile, "wb");
}

void QuilmarkCore::InitReportFiles(int appendA, int appendB)
{
    // The serial output file is opened and closed at once, so the only effect is to create it or,
    // with "wb", to truncate it.
    FILE* serial = open_engine_file(SERIAL_OUTPUT_FILE, appendA != 0 || appendB != 0 ? "ab" : "wb");
    close_stream(serial, SERIAL_OUTPUT_FILE);
}

int QuilmarkCore::PrepareCameraImage(const unsigned char* frame, unsigned rows, unsigned columns)
{
    // Refused when there is no frame or image, or when the engine has not started.
    if (frame == nullptr || bmp == nullptr || !engine_is_started())
        return 0;
    // The planes were made for the frame size the engine was started with.
    if (rows != static_cast<unsigned>(imageHeight) || columns != static_cast<unsigned>(imageWidth)) {
        std::fprintf(stderr, "Frame of %u x %u refused: the engine was started for %d x %d\n", columns, rows,
                     imageWidth, imageHeight);
        return 0;
    }
    // The image object forgets what it derived from the previous frame.
    return bmp->CopyCameraFrame(frame, rows, columns);
}

void QuilmarkCore::SetSourceImageFromHardware(const unsigned char* frame)
{
    // The frame is passed with the started size, so only the null, image and engine checks can
    // refuse it.
    PrepareCameraImage(frame, static_cast<unsigned>(imageHeight), static_cast<unsigned>(imageWidth));
}

void QuilmarkCore::InitializeReport()
{
    InitializeXmlReport(userInfo, verifyDate, verifyTime, softwareVersion, unitSerial, lastCalibrationDate);
}

void QuilmarkCore::AddVerificationResultsToReport()
{
    // Output is formatted before the XML report and the sending, and the streams are closed last.
    formatOutputData();
    GenerateXmlReport(&qm);
    SendResults();
    CloseReportFiles();
}

void QuilmarkCore::FinalizeReport() { FinalizeXmlReport(); }

void QuilmarkCore::InitSrp(int, int areas)
{
    // Any earlier manager is replaced; the first argument is unused.
    delete srpManager;
    srpManager = new SRPMgr(areas);
}

int QuilmarkCore::Decoded1D() { return engine_is_started() && Is1DDecoded() ? 1 : 0; }

int QuilmarkCore::Decoded2D() { return engine_is_started() ? decoded2D : 0; }

// Empty strings are returned when no decode table was missed.
const char* QuilmarkCore::GetUnusableEngineFile() const { return decodeTableMissed ? dcd_tbl_unusable_file() : ""; }

const char* QuilmarkCore::GetUnusableEngineFileReason() const
{
    return decodeTableMissed ? dcd_tbl_unusable_reason() : "";
}

// Only sets the flag; VerificationAborted reports an abort only while the engine is started.
void QuilmarkCore::AbortVerification() { abort_verification = 1; }

int QuilmarkCore::VerificationAborted() { return engine_is_started() && verification_aborted() ? 1 : 0; }

// Each setter replaces the default callback installed by the constructor.
void QuilmarkCore::CaptureImage(CaptureVideoImageFn fn) { captureVideoImage = fn; }
void QuilmarkCore::SetClearGridFunc(ClearGridFn fn) { ClearGrid = fn; }
void QuilmarkCore::Draw_LineFunc(DrawLineFn fn) { draw_line = fn; }
void QuilmarkCore::SetCodeAreaFunc(SetCodeAreaFn fn) { setCodeArea = fn; }
void QuilmarkCore::DrawACircleFunc(DrawACircleFn fn) { drawACircle = fn; }
void QuilmarkCore::PixelOnScreenFunc(PixelOnScreenFn fn) { pixelOnScreen = fn; }
void QuilmarkCore::SetCameraLightsFunc(SetCameraLightsFn fn) { setCameraLights = fn; }
void QuilmarkCore::DrawSegmentLineFunc(DrawSegmentLineFn fn) { drawSegmentLine = fn; }
void QuilmarkCore::SetExposureVideo(SetVideoExposureFn fn) { setVideoExposure = fn; }
void QuilmarkCore::SetCaptureShadeCorrectedImage(CaptureShadeCorrectedImageFn fn) { captureShadeCorrectedImage = fn; }
void QuilmarkCore::SaveDebugInfoFunc(SaveDebugInfoFn fn) { saveDebugInfo = fn; }
void QuilmarkCore::StoreImageUsedToDecodeFunc(StoreImageUsedToDecodeFn fn) { StoreImageUsedToDecode = fn; }
void QuilmarkCore::ProcessASCIICharsFunc(ProcessCharactersFn fn) { processASCIICharacters = fn; }
void QuilmarkCore::ProcessKanjiCharsFunc(ProcessCharactersFn fn) { processKanjiCharacters = fn; }
