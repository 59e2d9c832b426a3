/*
 * Keeps the live results record that a display reads and 17 saved copies, with helpers around
 * them. ResetForNewCode empties the live record's texts and the sink's routing before a pass.
 * AppendToPage lets report pages grow inside their fixed buffers. CopyResults moves texts from one
 * record into another. The remaining functions read the engine image, the calibration extremes and
 * the current settings for display.
 */
#include "engine/report/GuiResults.h"

#include "engine/report/OutputSink.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/RemoteInfo.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"
#include "engine/linear/Reflectance.h"

GuiResults guiResults;
GuiResults lightResults[GUI_LIGHT_RESULTS];

namespace {

// Both arrays have the same size N, so copying N - 1 bytes can never overrun. Bytes after the
// source's terminator are copied too. The last byte is forced to zero, so the target is terminated
// even when the source was not.
template <size_t N>
void copyText(char (&to)[N], const char (&from)[N])
{
    std::memcpy(to, from, N - 1);
    to[N - 1] = '\0';
}

// Each text is emptied by zeroing only its first byte; the bytes after it stay as they were.
void clearComponent(GuiComponentResult &c)
{
    c.dataLen = 0;
    c.data[0] = '\0';
    c.grade[0] = '\0';
    c.symbology[0] = '\0';
    c.sc[0] = '\0';
    c.mod[0] = '\0';
    c.dec[0] = '\0';
    c.def[0] = '\0';
    c.uec[0] = '\0';
}

void copyComponent(const GuiComponentResult &from, GuiComponentResult &to)
{
    copyText(to.sc, from.sc);
    copyText(to.mod, from.mod);
    copyText(to.dec, from.dec);
    copyText(to.def, from.def);
    copyText(to.uec, from.uec);
    copyText(to.data, from.data);
    copyText(to.grade, from.grade);
    copyText(to.symbology, from.symbology);
}

}  // namespace

void ResetForNewCode()
{
    reset_line_routing();
    GuiResults &r = guiResults;
    r.dataLength = 0;
    r.hasSecondary = 0;
    r.spot[0] = '\0';
    r.overallGrade[0] = '\0';
    r.as9132Grade[0] = '\0';
    r.iso15415Grade[0] = '\0';
    r.iso16022Grade[0] = '\0';
    r.mil130FormatGrade[0] = '\0';
    r.mil130QualityGrade[0] = '\0';
    r.dataDetail[0] = '\0';
    r.advDetails[0] = '\0';
    r.genCharacteristic[0] = '\0';
    r.printQualityParam[0] = '\0';
    clearComponent(r.primary);
    clearComponent(r.secondary);
}

void CopyResults(const GuiResults *from, GuiResults *to)
{
    // When from and to are the same record, returning early keeps memcpy from copying a buffer
    // onto itself, which is undefined.
    if (from == nullptr || to == nullptr || from == to)
        return;
    to->hasSecondary = from->hasSecondary;
    copyText(to->spot, from->spot);
    copyText(to->overallGrade, from->overallGrade);
    copyText(to->as9132Grade, from->as9132Grade);
    copyText(to->iso15415Grade, from->iso15415Grade);
    copyText(to->iso16022Grade, from->iso16022Grade);
    copyText(to->mil130FormatGrade, from->mil130FormatGrade);
    copyText(to->mil130QualityGrade, from->mil130QualityGrade);
    copyText(to->dataDetail, from->dataDetail);
    copyText(to->advDetails, from->advDetails);
    copyText(to->genCharacteristic, from->genCharacteristic);
    copyText(to->printQualityParam, from->printQualityParam);
    copyComponent(from->primary, to->primary);
    copyComponent(from->secondary, to->secondary);
}

int AppendToPage(char *page, int capacity, const char *text)
{
    if (page == nullptr || text == nullptr || capacity <= 0)
        return 0;
    // The length search stops at capacity - 1, so a page with no terminator is never read past its
    // buffer.
    const size_t used = strnlen(page, static_cast<size_t>(capacity - 1));
    const size_t add = std::strlen(text);
    // The terminator must fit too. With capacity 10 and 6 bytes used, "abc" gives 9 and is
    // appended with its terminator at index 9. "abcd" gives 10 and is refused, leaving the page
    // unchanged.
    if (used + add >= static_cast<size_t>(capacity))
        return 0;
    // Copying add + 1 bytes brings the text's terminator along.
    std::memcpy(page + used, text, add + 1);
    return 1;
}

unsigned GetPixelValue(int x, int y)
{
    // Negative coordinates are refused before the casts, where they would turn into huge unsigned
    // values.
    if (bmp == nullptr || x < 0 || y < 0)
        return 0;
    // Getpixel is given the row first and the column second.
    return bmp->Getpixel(static_cast<unsigned>(y), static_cast<unsigned>(x));
}

int GetRmax255()
{
    return static_cast<int>(GetCalMax());
}

int GetRmin255()
{
    return CalMaxMin[1];
}

int GetRMax()
{
    // The integer division truncates: a converted value of 87 gives 8.
    return ad_to_refl(GetRmax255()) / 10;
}

int GetRMin()
{
    return ad_to_refl(GetRmin255()) / 10;
}

// The text lives in one static buffer, so each call overwrites what an earlier caller was handed.
const char *getCalString()
{
    // Room for the widest values (83 characters): 64 bytes would cut the
    // summary of extreme settings.
    static char text[96];
    const char *kind;
    switch (isDPMCamera) {
    case 0: kind = "C"; break;
    case 1: kind = "D"; break;
    case 3: kind = "D1"; break;
    // A camera kind with no letter (for example 2) returns the buffer untouched, which still holds
    // the last summary written.
    default: return text;
    }
    const Settings *s = currentSystemSetup;
    if (s == nullptr)
        return text;
    // The analog settings are signed values kept in unsigned fields (the
    // calibrations store -16); the white level prints as the real number the
    // summary's format gives it.
    std::snprintf(text, sizeof text, "%s %d %d %d %ld %ld %.10f %ld %d", kind, 48, s->V0(), s->V1(),
                  static_cast<long>(static_cast<int32_t>(s->PotSettings0())),
                  static_cast<long>(static_cast<int32_t>(s->PotSettings1())), static_cast<double>(lum_factors.maxLevel),
                  static_cast<long>(static_cast<int32_t>(s->PotSettings3())), static_cast<int>(s->MilFactor()));
    return text;
}
