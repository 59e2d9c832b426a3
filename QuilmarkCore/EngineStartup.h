#pragma once

#include <cstdint>

// Engine start-up, per-verification set-up and tear-down.
//
// The engine starts once per process, with the image size already set, and
// allocates all its fixed buffers then; nothing is allocated per scan line or
// per pixel afterwards. A start-up that fails leaves the engine refusing
// verifications until the process ends; the tear-down releases whatever was
// obtained.

// Start-up results. Composite and MicroPDF417 decode tables that cannot be
// loaded only switch those symbologies off and are not a failure.
constexpr int ENGINE_START_OK = 0;
constexpr int ENGINE_START_RECORD = 1;        // engine record (board, accumulators)
constexpr int ENGINE_START_MEMORY_BANK = 2;   // memory bank
constexpr int ENGINE_START_SCAN_STORE = 3;    // multi-scan store
constexpr int ENGINE_START_IMAGE_MEMORY = 5;  // scan lines, image object, planes, decoder buffers
constexpr int ENGINE_START_SYMBOLOGIES = 6;   // symbology table
constexpr int ENGINE_NOT_STARTED = -1;

// Result of the start-up: ENGINE_NOT_STARTED until quilmark_main has run,
// then one of the codes above. Stays as it was after the tear-down.
extern int engine_start_status;
// 1 while the engine is started and not torn down: only then may a
// verification run.
int engine_is_started();

// Starts the engine once per process for the image size already set
// (imageWidth x imageHeight); returns ENGINE_START_OK or the code of the step
// that failed. A second call does nothing and returns the first result.
int quilmark_main();
// Takes the stored scan lines from the memory bank and records their number
// in "memalloc.txt"; returns 1, also when fewer lines were obtained.
int alloc_image_memory();
// Arms the engine for one verification: empties the per-verification pool
// and sets the try flags from the active settings. Does nothing while the
// engine is not started.
void pre_scan();
// Releases every engine object in reverse order of start-up; safe after a
// failed or missing start-up, and only once.
void free_image_memory();

// Number of scanners from the multiplexer configuration of op_settings1.
int mux_number();
// 1: the frames come from a camera.
int video_in_system();

// Try flags of the current verification, set by pre_scan from the active
// settings; only_linear is 1 when no stacked or two-dimensional symbology is
// on (postal does not count).
extern uint8_t try_pdf;
extern uint8_t try_updf;
extern uint8_t try_rss;
extern uint8_t try_dmx;
extern uint8_t try_qr;
extern uint8_t try_aztec;
extern uint8_t try_maxi;
extern uint8_t try_pn;
extern uint8_t only_linear;
// 1 while the composite and MicroPDF417 decode tables are loaded.
extern int do_cca;
// AS9132 option of the current verification (camera mode).
extern char as9132valid;
// 1 from pre_scan until the driver ends the verification.
extern int verify_in_progress;
// Index of the decode angle in use.
extern int scan_angle_number;

// Decoder buffers set up once at start-up: from the memory bank's global
// pool, except datapos, which is larger than a bank block and lives in the
// engine's own storage.
constexpr int IN_BUF_SIZE = 3917;          // QR module bits
// The shared decoded-message buffer; large enough for a Shift JIS message of
// the largest QR symbol (two bytes per character).
constexpr int OUT_MSG_BUF_SIZE = 14180;
// Module positions of the QR placement walk: 29,655 entries of two 16-bit
// values, one per data module of the largest symbol.
constexpr int DATAPOS_ENTRIES = 29655;
constexpr int DATAPOS_SIZE = DATAPOS_ENTRIES * 4;
constexpr int BAD_CIRCLES_SIZE = 25600;    // 400 failed-module records
constexpr int CT_INFO_SIZE = 640;          // 40 clock-track records
extern unsigned char *inBuf;
extern unsigned char *outMsgBuf;
extern unsigned char *datapos;
extern unsigned char *bad_circles;
extern unsigned char *left_ct_info;
extern unsigned char *right_ct_info;

// Lines appended to "memalloc.txt" by alloc_image_memory.
extern const char *const memalloc_file_name;
