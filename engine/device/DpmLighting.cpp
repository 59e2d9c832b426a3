/*
 * Loads the calibration records for the camera head's lighting into cal_configs. It picks the
 * record that matches the active setup's lighting switches and spreads that record's values over
 * lum_factors, the setup's V0 and V1, the board's working and pending values and the setup's pot
 * settings. It ends by sending contrast and brightness to the video input. An invalid combination
 * is shown on the display, rewritten in the setup and given the all-sides DPM record.
 * GetDpmCalVals makes the same call.
 */
#include "engine/device/DpmLighting.h"

#include <cstdio>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/DeviceStubs.h"
#include "engine/device/EngineFiles.h"
#include "engine/device/Keypad.h"

// As a global it starts all zero, so every field reads 0 until a file has been read.
uint8_t cal_configs[DPM_CAL_RECORDS * DPM_CAL_RECORD_SIZE];

namespace {

// The record kept for all four sides lit in DPM mode, the fallback of an
// invalid combination.
constexpr int ALL_SIDES_DPM_RECORD = 2;

unsigned Field(int record, int index)
{
    // Each record holds five 16-bit fields, so field index of record r starts at byte r * 10 +
    // index * 2; e.g. record 1, index 2 reads bytes 14 and 15, and bytes 0x34, 0x12 give 0x1234.
    const uint8_t* p = cal_configs + record * DPM_CAL_RECORD_SIZE + index * 2;
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

// The record of the setup's lighting combination, -1 for none.
int RecordOfLighting(const Settings& s)
{
    // Specular lighting has no record of its own.
    if (s.SpecularMode() != 0)
        return -1;
    const bool north = s.North() != 0, south = s.South() != 0, east = s.East() != 0, west = s.West() != 0;
    const bool dpm = s.NewGrade() != 0;
    const bool all = north && south && east && west;
    // With all four sides lit, record 2 is used in DPM mode (NewGrade set) and record 3 otherwise;
    // without DPM mode, any other mix has no record.
    if (all)
        return dpm ? 2 : 3;
    if (!dpm)
        return -1;
    // Only the two opposite pairs have records: north and south alone give 0, east and west alone
    // give 1; a single side, three sides or none give -1.
    if (north && south && !east && !west)
        return 0;
    if (east && west && !north && !south)
        return 1;
    return -1;
}

void ApplyRecord(Settings& s, int record)
{
    // Field order is contrast, brightness, gain, V0, V1; the last two become signed, so a stored
    // 0xFFFF gives -1.
    lum_factors.contrast = Field(record, 0);
    lum_factors.brightness = Field(record, 1);
    lum_factors.gain = static_cast<double>(Field(record, 2));
    s.SetV0(static_cast<int16_t>(Field(record, 3)));
    s.SetV1(static_cast<int16_t>(Field(record, 4)));
}

} // namespace

int LoadDpmCalVals()
{
    FILE* file = open_engine_file(DPM_CAL_FILE, "rb");
    if (file == nullptr)
        return 0;
    // Records are read one at a time, and a short read stops the loop, so records after it keep
    // their earlier bytes.
    for (int i = 0; i < DPM_CAL_RECORDS; ++i)
        if (std::fread(cal_configs + i * DPM_CAL_RECORD_SIZE, 1, DPM_CAL_RECORD_SIZE, file) < DPM_CAL_RECORD_SIZE)
            break;
    std::fclose(file);

    Settings& s = *currentSystemSetup;
    const int record = RecordOfLighting(s);
    if (record >= 0) {
        ApplyRecord(s, record);
    } else {
        // The message fills the four display lines. The setup is then rewritten so that a later
        // call finds record 2 directly. The key wait returns at once, because the keypad always
        // answers with no key.
        lcd_clear();
        lcd_puts_at("Invalid Light", 0, 0);
        lcd_puts_at("Combination.Default", 1, 0);
        lcd_puts_at("DPM mode and all 4", 2, 0);
        lcd_puts_at("light sides ON.", 3, 0);
        s.SetNorth(1);
        s.SetSouth(1);
        s.SetEast(1);
        s.SetWest(1);
        s.SetNewGrade(1);
        s.SetSpecularMode(0);
        ApplyRecord(s, ALL_SIDES_DPM_RECORD);
        waitrel(debounce());
    }

    // Contrast and brightness go to the board scaled by 16, while gain and V1 go as they are; V0
    // is not passed on.
    const int32_t values[4] = {static_cast<int32_t>(lum_factors.contrast * 16),
                               static_cast<int32_t>(lum_factors.brightness * 16),
                               static_cast<int32_t>(lum_factors.gain), static_cast<int32_t>(s.V1())};
    for (int i = 0; i < 4; ++i) {
        // Without a board, the values still reach the setup's pot settings.
        if (the_board != nullptr) {
            the_board->working_value[i] = values[i];
            the_board->board_value[i] = values[i];
        }
    }
    s.SetPotSettings0(static_cast<uint32_t>(values[0]));
    s.SetPotSettings1(static_cast<uint32_t>(values[1]));
    s.SetPotSettings2(static_cast<uint32_t>(values[2]));
    s.SetPotSettings3(static_cast<uint32_t>(values[3]));

    // Dividing by 16 undoes the scaling, e.g. contrast 40 is stored as 640 and sent as 40; the
    // brightness call's result is the function's result.
    setVideoContrast(static_cast<int>(s.PotSettings0() / 16));
    return setVideoBrightness(static_cast<int>(s.PotSettings1() / 16));
}

int GetDpmCalVals() { return LoadDpmCalVals(); }
