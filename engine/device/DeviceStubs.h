#pragma once

// Operations of the video, frame-grabber, VGA screen, serial line and printer
// hardware of the older instruments. None of that hardware exists here; the
// engine still calls these, so each gives a fixed, harmless answer: most
// return their first argument and do nothing else.

// Video and frame grabber.
int saveVideoImage(int image);
int select_camera(int camera);
int setVideoContrast(int contrast);
int setVideoBrightness(int brightness);
int captureBlackImage(int image);

// VGA / VESA screen: no legacy video hardware is found.
int CheckVesa();
int returnvesamode();
int setupvesamode(int mode);
int vgaimage256();
// Shows the display copy of a captured window (rows row0 to row1, columns
// col0 to col1); there is no VGA screen, so nothing is made or shown.
void vga_image(unsigned char **rows, int col0, int col1, int row0, int row1);
int clear_screen(int colour);
const unsigned char *row_image(const unsigned char *samples, int row, int column, int count);
int pixel_image(int colour, int x, int y, int width);
int change_palette(int index, int red, int green, int blue);
int make_gray_palette(int x);
int gray_color_pallette(int x);
int shades_of_gray_palette(int x);
int light_gray_palette(int x);
int ClearCharRow(int row);
int ClearChar(int row, int column);
int OutputCharAttr(int c, int attribute);
void ClearChars();
void refresh_screen_image();
void SetCursorPosition(int row, int column);
void OutputChar(int c, int attribute);

// Display palette queries: every entry is black.
int GetRed(int index);
int GetGreen(int index);
int GetBlue(int index);

// Calibration levels: the Rmax of the last calibration measurement and the
// exposure the camera was calibrated with.
unsigned GetCalMax();
double GetDpmCalGain();

// Image save: reports success and writes nothing.
int SaveJPG(const char *name, unsigned char **rows, int quality, int height, int width, int colour);

// Serial line (the result output itself is rs232_send, SerialOutput.h).
int rs232_init();
int rs232_get();
int rs232_close(int x);
void rs232_send_jis(const char *text, int length);
int rs232_setdtr(int on);
int rs232_clear_count(int x);
int rs232_fillup(int count);
int rs232_infile(int x);
int InitSendProtocol(int x);
int InitTransProt(int port);

// Parallel printer: always ready (144).
int printer_status();

// Sets 512 bytes of each of the 480 rows of a histogram picture to 0.
constexpr int IMAGE_BUFFER_ROWS = 480;
constexpr int IMAGE_BUFFER_COLUMNS = 512;
void clear_image_buffer(unsigned char **rows);
