#pragma once

// Process globals that belong to the engine facade: the report identity texts,
// the report phrase table, the report output streams, the image size the
// engine was started with, and the callback hooks the engine calls for
// display and camera services.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>

// Set to 1 by the application to cancel a running verification; polled by the
// engine's long loops. The only engine state touched from another thread.
extern std::atomic<uint8_t> abort_verification;
// Whether the application has asked to cancel the verification under way:
// what the engine's loops poll. Whether a finished verification was aborted
// is decided apart from it, as its passes end (verification_aborted()).
bool cancel_requested();

// Called as a decoder's search starts a candidate or an attempt, just before
// it polls abort_verification; null, the default, does nothing. A test that
// sets the flag from it cancels a search at a known point.
using SearchCandidateFn = void (*)();
extern SearchCandidateFn searchCandidateHook;
// Runs the hook and tells whether the verification has been cancelled: the
// decoders' searches call it before every candidate and attempt.
bool search_cancelled();

// Report identity texts (31 characters plus terminator), copies of the facade's
// members, read by the text report.
extern char unitSerialNumber[32];
extern char unitSoftwareVersion[32];
extern char unitLastCalDate[32];

// Date and time of the current verification joined by one blank, built by the
// pre-scan for the report headers.
extern char timeStamp[32];
// Batch or lot number found in the decoded data by the application-standard
// checks; emptied by the pre-scan.
constexpr int BATCH_NUMBER_SIZE = 50;
extern char batchNumber[BATCH_NUMBER_SIZE];

// Operator name for the report headers and whether to print it.
extern char userName[256];
extern char printVerifiedBy;

// The report phrase table: 305 buffers of 150 bytes, owned by the facade.
constexpr int kReportStringCount = 305;
constexpr int kReportStringSize = 150;
extern char** inputReportStrings;

// Print capture file "print.txt" and receipt-printer data file "tsp.dat";
// null while closed.
extern FILE* printerOutFile;
extern FILE* starPrinterFile;

// Width and height in pixels of the frames the engine was started with.
extern int imageWidth;
extern int imageHeight;

// Lighting code of the current verification (the verification flow passes 0).
extern unsigned char selectedLights;
// Local time of the current verification, taken by the linear and the
// two-dimensional driver as they start; null before the first verification.
extern struct tm* verify_time;
// Tilt of the last two-dimensional symbol in degrees, 0 when not tilted.
extern int tiltDegrees;
// The operator verified against the focus advice; the XML report notes it.
extern unsigned char focusOverrideUsed;
// A frame grabber is attached; nothing sets it on this device.
extern char hardwarePresent;
// Image file of the legacy file mode; nothing reads images from files here.
extern const char* inputfile;

// Callback hooks.
using CaptureVideoImageFn = int (*)(unsigned char** rows, unsigned, unsigned, unsigned height, unsigned width);
using ClearGridFn = void (*)();
using DrawLineFn = void (*)(int, int, int, int, int);
using SetCodeAreaFn = void (*)(int, int, int, int, int);
using DrawACircleFn = void (*)(float x, float y, float diameter, int colour);
using PixelOnScreenFn = void (*)(int, int, int);
using SetCameraLightsFn = void (*)(int);
using DrawSegmentLineFn = void (*)(int, float, float, float, float, int);
using SetVideoExposureFn = double (*)(double);
using CaptureShadeCorrectedImageFn = void (*)(short, unsigned char**);
using SaveDebugInfoFn = void (*)();
using StoreImageUsedToDecodeFn = void (*)();
using ProcessCharactersFn = void (*)(int start, int end, char* data, int* outLength, unsigned char* out,
                                     unsigned char* flags);

extern CaptureVideoImageFn captureVideoImage;
extern ClearGridFn ClearGrid;
extern DrawLineFn draw_line;
extern SetCodeAreaFn setCodeArea;
extern DrawACircleFn drawACircle;
extern PixelOnScreenFn pixelOnScreen;
extern SetCameraLightsFn setCameraLights;
extern DrawSegmentLineFn drawSegmentLine;
extern SetVideoExposureFn setVideoExposure;
extern CaptureShadeCorrectedImageFn captureShadeCorrectedImage;
extern SaveDebugInfoFn saveDebugInfo;
extern StoreImageUsedToDecodeFn StoreImageUsedToDecode;
// Printable-data conversion of decoded bytes; the facade installs the
// report's default converter in both at construction.
extern ProcessCharactersFn processASCIICharacters;
extern ProcessCharactersFn processKanjiCharacters;

// The defaults: this device captures frames outside the engine and draws its
// overlays from the facade's queries, so every one of them does nothing.
int FncCaptureVideoImage(unsigned char** rows, unsigned, unsigned, unsigned height, unsigned width);
void FncClearGrid();
void FncDrawLine(int, int, int, int, int);
void FncSetCodeArea(int, int, int, int, int);
void FncDrawACircle(float x, float y, float diameter, int colour);
void FncPixelOnScreen(int, int, int);
void FncSetCameraLights(int);
void FncDrawSegmentLine(int, float, float, float, float, int);
double FncSetVideoExposure(double);
void FncCaptureShadeCorrectedImage(short, unsigned char**);
void FncSaveDebugInfo();
void FncStoreImageUsedToDecode();
