#pragma once

#include <cstdint>

// The stored scan lines of a verification and the move of one of them into
// the current-line buffer; the scan direction of the current line; the row
// arrays of image planes; and the legacy scan-sample and width files.

constexpr int IMAGE_SCANS_LEN = 3000;
// Samples per stored line of the motorised-scanner mode, which addresses the
// stored rows as one long line.
constexpr int QUIMASTER_ROW_LEN = 11000;
// Row count and row length of the image planes made by setup_image_rows.
constexpr int IMAGE_ROWS_LEN = 2448;

// Row i holds the samples of stored line i, samplesPerScan bytes.
extern unsigned char *image_scans[IMAGE_SCANS_LEN];
// Legacy scanner lines: per-line sample count and samples dropped at its
// start; left_trim is the trim of the current line.
extern int scan_len[IMAGE_SCANS_LEN];
extern int scan_trim[IMAGE_SCANS_LEN];
extern int left_trim;
// Lines stored in the current verification.
extern int scan_count;

// Direction of the current line, 0 or 1.
extern uint8_t this_scan_dir;

// Makes stored line row the current line: its samples go to real_samples and
// the direction follows the low bit of its last sample. Returns sample_len.
unsigned get_image_samples(int row);
// Writes the whole words of the current line (sample_len / 4 of them) back
// into stored line row.
void set_image_samples(int row);
// Mirrors the stored lines of a negative symbol about the calibrated levels
// (NegativeMode or InvertImage 1). Returns value.
int invert_image_samples(int value);
// The same mirroring for one stored line.
void invert_scan_sample(int row);

void set_this_scan_dir(int direction);
int show_this_scan_dir();
// needed_scan_dir = d, or for -2 the direction opposite the current line's.
void scan_dir_needed(int d);
// The low bit of the last valid sample of real_samples.
int this_scan_is_fwd();
// 1 when ForwardSos equals the current line's direction.
int this_scan_fwd_dir();

// Motorised-scanner line: sample i is byte i % 11000 of stored row i / 11000.
extern int quimaster_sample_len;
int quimaster_sample(int i);
int set_quimaster_sample(int i, int value);

// Fills a caller's array of IMAGE_ROWS_LEN row pointers with rows of
// IMAGE_ROWS_LEN bytes from the memory bank's global pool; null when the pool
// cannot serve one.
unsigned char **setup_image_rows(unsigned char **rows);

// Legacy memory-bank slot bookkeeping that the image-memory set-up calls.
constexpr int MEM_BANK_SLOTS = 1200;
constexpr int MEM_SLOT_SIZE = 64000;
extern unsigned char *memory_bank[MEM_BANK_SLOTS];
extern int availableMem[MEM_BANK_SLOTS];
extern int memScanAllocated;
extern int mem_scan_num;
extern int basic_mem_scan;
extern int currentScan;
extern int scanSizeLeft;
extern unsigned char *allocAddress;
extern int ImageScansAlloc;
extern int alloc_available;
extern int alloc_scan_num;

void InitAllocScanMem();
int SetBasicMemAllocated(int p);
void SetImageScansAllocated(int n);
// 1 when all IMAGE_SCANS_LEN image scans were allocated.
int CheckImageScans();
// 1 when all MEM_BANK_SLOTS bank slots were allocated.
int CheckMemoryScans();
int InitMemScan(int v);
void InitMemAvailable();
int GetLastAllocatedScan();
// Counters as InitAllocScanMem, and every bank slot wholly free.
void InitMemoryBankVars();
// Up to QUIMASTER_ROW_LEN bytes: the next stored row, or, where that row was
// not allocated, the rest of the current bank slot; null for a larger request
// and after IMAGE_SCANS_LEN hand-outs.
unsigned char *alloc_from_scan_mem(int size);

// Display hook of the image drivers: nothing to refresh on this device.
unsigned char **make_display_image(unsigned char **image, unsigned char **other);
// The blurred plane when DoBlur is set, else image.
unsigned char **make_display_image_mmx(unsigned char **image);
// Clips every pixel of an imageHeight x imageWidth image at a level between
// low and high chosen by UseSaturatedImage.
void saturate_image(unsigned char **rows, int low, int high);

// Scan-sample file ("WT" header, then per line a 32-bit little-endian count
// and that many samples). Step 0 opens, 1 transfers one line, 2 closes.
extern int save_to_file;
extern int save_one_scan_wid;
extern int save_image_text;
extern int get_from_file;
int save_image_data(const char *name, int step);
// Reads only while get_from_file is set; step 0 returns -1 for a file that is
// not a scan-sample file, step 1 the sample count of the line read (0 at the
// end).
int get_image_data(const char *name, int step);

// Width file: appends the widths of the digitised line to "bcels.dbp" while
// save_dbp is set. Returns n.
extern int save_dbp;
int save_load(int n);

// Scanner-mode position of each stored line (the traverse step it was taken
// at); heights of scanner symbols are differences of these.
extern int scan_pos[IMAGE_SCANS_LEN];
// Direction the legacy acquisition wants next: 0 or 1; any other value takes
// either.
extern int needed_scan_dir;
