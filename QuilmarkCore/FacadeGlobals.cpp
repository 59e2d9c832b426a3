/*
 * Defines the facade's process globals and installs the do-nothing default callbacks. All have
 * static storage, so the text buffers start empty, the file and time pointers start null and the
 * image size is 0 until the facade sets them; the two character converters stay null until
 * installed.
 */
#include "QuilmarkCore/FacadeGlobals.h"

std::atomic<uint8_t> abort_verification{0};
SearchCandidateFn searchCandidateHook = nullptr;

bool cancel_requested()
{
    // A plain atomic load, so a store made from the application's thread is seen by the engine's
    // loops without a lock.
    return abort_verification.load() != 0;
}

bool search_cancelled()
{
    // The hook runs before the flag is read, so a hook that sets abort_verification cancels this
    // very call.
    if (searchCandidateHook)
        searchCandidateHook();
    return cancel_requested();
}

char unitSerialNumber[32];
char unitSoftwareVersion[32];
char unitLastCalDate[32];

char timeStamp[32];
char batchNumber[BATCH_NUMBER_SIZE];

char userName[256];
char printVerifiedBy;

char** inputReportStrings;

FILE* printerOutFile;
FILE* starPrinterFile;

int imageWidth;
int imageHeight;

unsigned char selectedLights;
struct tm* verify_time;
int tiltDegrees;
unsigned char focusOverrideUsed;
char hardwarePresent;
const char* inputfile;

int FncCaptureVideoImage(unsigned char**, unsigned, unsigned, unsigned, unsigned) { return 0; }
void FncClearGrid() {}
void FncDrawLine(int, int, int, int, int) {}
void FncSetCodeArea(int, int, int, int, int) {}
void FncDrawACircle(float, float, float, int) {}
void FncPixelOnScreen(int, int, int) {}
void FncSetCameraLights(int) {}
void FncDrawSegmentLine(int, float, float, float, float, int) {}
double FncSetVideoExposure(double) { return 0.0; }
void FncCaptureShadeCorrectedImage(short, unsigned char**) {}
void FncSaveDebugInfo() {}
void FncStoreImageUsedToDecode() {}

// Each of these hooks starts at its default rather than null, so the engine can call them before
// the application replaces any.
CaptureVideoImageFn captureVideoImage = FncCaptureVideoImage;
ClearGridFn ClearGrid = FncClearGrid;
DrawLineFn draw_line = FncDrawLine;
SetCodeAreaFn setCodeArea = FncSetCodeArea;
DrawACircleFn drawACircle = FncDrawACircle;
PixelOnScreenFn pixelOnScreen = FncPixelOnScreen;
SetCameraLightsFn setCameraLights = FncSetCameraLights;
DrawSegmentLineFn drawSegmentLine = FncDrawSegmentLine;
SetVideoExposureFn setVideoExposure = FncSetVideoExposure;
CaptureShadeCorrectedImageFn captureShadeCorrectedImage = FncCaptureShadeCorrectedImage;
SaveDebugInfoFn saveDebugInfo = FncSaveDebugInfo;
StoreImageUsedToDecodeFn StoreImageUsedToDecode = FncStoreImageUsedToDecode;
ProcessCharactersFn processASCIICharacters;
ProcessCharactersFn processKanjiCharacters;
