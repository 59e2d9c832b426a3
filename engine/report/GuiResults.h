#pragma once

// The results record: the texts of one verification as a display shows them,
// its four report pages filled by the output sink, and 17 saved copies.

#include <cstdint>

constexpr int GUI_DATA_SIZE = 4096;
constexpr int GUI_DATA_DETAIL_SIZE = 10240;
constexpr int GUI_ADV_DETAILS_SIZE = 32000;
constexpr int GUI_GEN_CHARACTERISTIC_SIZE = 4096;
constexpr int GUI_PRINT_QUALITY_SIZE = 4096;
constexpr int GUI_LIGHT_RESULTS = 17;

struct GuiComponentResult {
    int32_t dataLen;  // 0: the string length of data counts
    char rm[10];
    char sc[10];
    char mod[10];
    char dec[10];
    char def[10];
    char uec[10];
    char anu[10];
    char gnu[10];
    char fpd[10];
    char data[GUI_DATA_SIZE];
    char grade[10];
    char symbology[152];
};

struct GuiResults {
    int32_t dataLength;
    signed char ecc200;
    char hasSecondary;
    char spot[4];
    char as9132Grade[32];
    char overallGrade[32];
    char iso15415Grade[32];
    char iso16022Grade[32];
    char mil130QualityGrade[256];
    char mil130FormatGrade[32];
    char overallData[GUI_DATA_SIZE];
    char overallSymbology[150];
    char overallNumericalGrade[5];
    char dataDetail[GUI_DATA_DETAIL_SIZE];
    char advDetails[GUI_ADV_DETAILS_SIZE];
    char genCharacteristic[GUI_GEN_CHARACTERISTIC_SIZE];
    char printQualityParam[GUI_PRINT_QUALITY_SIZE];
    GuiComponentResult primary;
    GuiComponentResult secondary;
};

extern GuiResults guiResults;
extern GuiResults lightResults[GUI_LIGHT_RESULTS];

// Clears the record and the sink's routing state before a verification pass.
void ResetForNewCode();
// Copies the result texts of one record to another (not the decoded data).
void CopyResults(const GuiResults *from, GuiResults *to);

// Appends a text to a fixed page (zero-terminated, capacity bytes in all); a
// text that does not fit whole is not filed. Returns 1 when appended.
int AppendToPage(char *page, int capacity, const char *text);

// Accessors kept with the record.
// Grey value of the engine image at column x of row y; 0 outside the image.
unsigned GetPixelValue(int x, int y);
// The brightest and darkest grey level of the last measurement (CalMaxMin),
// as grey values and as reflectance in whole percent.
int GetRmax255();
int GetRmin255();
int GetRMax();
int GetRMin();
// The calibration summary "C|D|D1 48 V0 V1 PotSettings0 PotSettings1
// maxLevel PotSettings3 MilFactor" for the camera kind of isDPMCamera; for a
// kind with no letter the previous summary.
const char *getCalString();
