/*
 * Pins the fixed results of the video, serial, printer, keypad and display stub calls. Also checks
 * that display calls print nothing, that clear_image_buffer zeroes exactly its rows and columns,
 * and that the calibration getters read CalMaxMin and lum_factors.
 */
#include "engine/device/DeviceStubs.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/device/CameraCalibration.h"
#include "engine/device/CharacterDisplay.h"
#include "engine/device/Keypad.h"

namespace {

TEST(DeviceStubs, FixedAnswers)
{
    // Each row pairs a call's result, taken when the array is built, with the value it must
    // return, and the name labels a failing row.
    const struct {
        const char *name;
        int value, expected;
    } cases[] = {
        {"CheckVesa", CheckVesa(), 0},
        {"setupvesamode", setupvesamode(0x105), 0},
        {"GetRed", GetRed(9), 0},
        {"GetGreen", GetGreen(9), 0},
        {"GetBlue", GetBlue(9), 0},
        {"SaveJPG", SaveJPG("x.jpg", nullptr, 90, 480, 512, 0), 1},
        {"rs232_init", rs232_init(), 1},
        {"rs232_get", rs232_get(), 82},
        {"printer_status", printer_status(), 144},
        {"rs232_fillup", rs232_fillup(12), 12},
        {"InitTransProt", InitTransProt(2), 2},
        {"change_palette", change_palette(9, 0, 0, 255), 9},
        {"setVideoContrast", setVideoContrast(256), 256},
        {"debounce", debounce(), -1},
        {"waitrel", waitrel(-1), -1},
        {"keypressed", keypressed(), 0},
        {"lcd_putc", lcd_putc('A'), 'A'},
        {"lcd_read", lcd_read(), 0},
        // The address command of address 0, as a signed byte, and no busy
        // flag: the display answers 0 to every read.
        {"getaddr", getaddr(), -128},
        {"chkbsy", chkbsy(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}

TEST(DeviceStubs, DisplayCallsWriteNothingToStandardOutput)
{
    // Cleared first so that the check below shows lcd_init itself sets init to 1.
    init = 0;
    // Standard output is captured across every display call, so any printed byte fails the final
    // comparison.
    testing::internal::CaptureStdout();
    lcd_init();
    EXPECT_EQ(init, 1);
    lcd_initbar();
    lcd_initchkmk();
    lcd_initarrow();
    lcd_clear();
    lcd_puts("System Initialized");
    lcd_puts_at("VERIFY in PROGRESS", 1, 0);
    lcd_set_position(5, 0);
    lcd_dispbar(1, 0, 37);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(DeviceStubs, ClearImageBufferClearsExactly480RowsOf512Bytes)
{
    // Each row is one byte wider than IMAGE_BUFFER_COLUMNS and filled with 0xAB. The surviving
    // last byte shows that the clear stops at the column count.
    std::vector<std::vector<unsigned char>> rows(IMAGE_BUFFER_ROWS,
                                                 std::vector<unsigned char>(IMAGE_BUFFER_COLUMNS + 1, 0xAB));
    std::vector<unsigned char *> pointers;
    for (auto &row : rows)
        pointers.push_back(row.data());
    clear_image_buffer(pointers.data());
    for (const auto &row : rows) {
        for (int c = 0; c < IMAGE_BUFFER_COLUMNS; ++c)
            ASSERT_EQ(row[c], 0);
        EXPECT_EQ(row[IMAGE_BUFFER_COLUMNS], 0xAB);
    }
}

}  // namespace

TEST(DeviceStubs, CalibrationLevelsComeFromTheLastCalibration)
{
    // GetCalMax returns CalMaxMin[0], 203 here, not the minimum of 12 stored in CalMaxMin[1].
    CalMaxMin[0] = 203;
    CalMaxMin[1] = 12;
    lum_factors.gain = 7.25;
    EXPECT_EQ(GetCalMax(), 203u);
    EXPECT_DOUBLE_EQ(GetDpmCalGain(), 7.25);
}
