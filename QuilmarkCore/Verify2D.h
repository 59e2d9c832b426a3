#pragma once

// The two-dimensional verification driver: the code area is offered to the
// Aztec Code, QR Code, Data Matrix, MaxiCode and postal decoders in that
// order until one decodes; a set abort_verification stops further attempts.

struct Quilmark;

// 1 at the start of every two-dimensional verification (read by the decoders).
extern int new_verification;

// One two-dimensional verification of the code area; blur is written into
// the active setup's DoBlur first.
void VerifyDMX(Quilmark *q, int top, int bottom, int left, int right, int blur);
// The camera's square window of side size centred on row 240, column 256,
// lights off, into rows.
void get_black_camera_image(unsigned char **rows, int size);
// Capture of a window into rows through the capture hook.
void get_camera_image_custom(unsigned char **rows, int lights, int display, int col0, int col1, int row0,
                             int row1);
// The whole frame (imageWidth x imageHeight) through get_camera_image_custom.
void get_new_camera_image(unsigned char **rows, int lights, int display);
// The code area the last driver used.
int GetTopOfLinearArea();
int GetBottomOfLinearArea();
int GetLeftOfLinearArea();
int GetRightOfLinearArea();
