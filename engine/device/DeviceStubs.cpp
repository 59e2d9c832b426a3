/*
 * Gives fixed answers for hardware calls the engine still makes. The two calibration getters
 * report engine state from CalMaxMin and lum_factors, which the calibration and adjustment steps
 * fill in. The buffer clear is the only routine that changes memory.
 */
#include "engine/device/DeviceStubs.h"

#include <cstring>

#include "engine/device/CameraCalibration.h"

int saveVideoImage(int image) { return image; }
int select_camera(int camera) { return camera; }
int setVideoContrast(int contrast) { return contrast; }
int setVideoBrightness(int brightness) { return brightness; }
int captureBlackImage(int image) { return image; }

int CheckVesa() { return 0; }
int returnvesamode() { return 0; }
int setupvesamode(int) { return 0; }
int vgaimage256() { return 0; }
void vga_image(unsigned char **, int, int, int, int) {}
int clear_screen(int colour) { return colour; }
const unsigned char *row_image(const unsigned char *samples, int, int, int) { return samples; }
int pixel_image(int colour, int, int, int) { return colour; }
int change_palette(int index, int, int, int) { return index; }
int make_gray_palette(int x) { return x; }
int gray_color_pallette(int x) { return x; }
int shades_of_gray_palette(int x) { return x; }
int light_gray_palette(int x) { return x; }
int ClearCharRow(int row) { return row; }
int ClearChar(int row, int) { return row; }
int OutputCharAttr(int c, int) { return c; }
void ClearChars() {}
void refresh_screen_image() {}
void SetCursorPosition(int, int) {}
void OutputChar(int, int) {}

int GetRed(int) { return 0; }
int GetGreen(int) { return 0; }
int GetBlue(int) { return 0; }

// This is the Rmax slot of CalMaxMin converted to unsigned, so a negative value would wrap to a
// large one.
unsigned GetCalMax() { return static_cast<unsigned>(CalMaxMin[0]); }

// This is the exposure last stored in lum_factors.gain by a calibration or adjustment step.
double GetDpmCalGain() { return lum_factors.gain; }

int SaveJPG(const char *, unsigned char **, int, int, int, int) { return 1; }

int rs232_init() { return 1; }
// Every read gives the same fixed value.
int rs232_get() { return 82; }
int rs232_close(int x) { return x; }
void rs232_send_jis(const char *, int) {}
int rs232_setdtr(int on) { return on; }
int rs232_clear_count(int x) { return x; }
int rs232_fillup(int count) { return count; }
int rs232_infile(int x) { return x; }
int InitSendProtocol(int x) { return x; }
int InitTransProt(int port) { return port; }

int printer_status() { return 144; }

void clear_image_buffer(unsigned char **rows)
{
    // A null table is ignored. Otherwise the table must hold at least 480 row pointers, and each
    // non-null row at least 512 bytes; null rows are skipped.
    if (rows == nullptr)
        return;
    for (int r = 0; r < IMAGE_BUFFER_ROWS; ++r)
        if (rows[r] != nullptr)
            std::memset(rows[r], 0, IMAGE_BUFFER_COLUMNS);
}
