#pragma once

// Small measures and queries of the verification driver that other parts of
// the engine call.

#include <cstddef>

// Highest and lowest grey level of the last symbol measured; shared with the
// two-dimensional finders.
extern unsigned gtmax;
extern unsigned gtmin;

// True when any two-dimensional symbology (Data Matrix, Aztec, QR Code,
// MaxiCode) or the postal codes are on in the active settings.
bool IsMode2D();

// Height of the inspected zone between the first and the last grading scan:
// micrometres in metric units, else mils.
int GetIspectionZone();
// Decodable height between two image lines of the grading scans:
// micrometres in metric units, else mils.
float GetDecodableSymbolHeight(int first, int last);
// The bright level of a window of grey rows (rows row0 .. row1 - 1, columns
// col0 .. col1 - 1): the mean level of the pixels from the image threshold of
// the window up, leaving out the brightest 0.2 %. 0 when the threshold lies
// above that or no image is set up. The threshold is kept as the image's.
unsigned FindCalRmax(int mode, unsigned char** rows, int row0, int row1, int col0, int col1);
// The same over one buffer of rows of stride bytes, with the image's
// direct-part-marking threshold of that buffer.
unsigned FindCalRmaxSingleDimArray(const unsigned char* bytes, int stride, int mode, int row0, int row1, int col0,
                                   int col1);
// Averages of the maxima and minima summed in CalMaxMin over its count, also
// as gtmax and gtmin; with no count nothing changes.
void FindRegionRmaxRmin();

// The application-standard checker's outcome of the last verification, for
// the report writers; each answers as the checker does.
void GetReportString(int *i, int *j, char *format, char *out);
void GetWarningString(int *i, char *out);
void GetErrorString(int *i, char *out);
void GetUIILabel(char *out);
void GetUIIString(char *out);
void CreateHeaderString(char *format, char *out);
int IsAppStdNotChecked();
int IsAcceptanceValid();
const char *GetAppStdHeader();
int AppStdFailed();
int AppStdIsCoupon8110();
// The coupon sentence, at most size - 1 characters.
void AppStdCouponInterpretation(unsigned char *out, size_t size);
void AppStdGetBatchLotData(char *out);
const char *GetAcceptanceStr();
