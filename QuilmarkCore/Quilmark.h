#pragma once

#include <cstdint>

struct Qmboard;
struct Settings;
struct ScanArea;
struct ANSI_Accum;

// Length of each calibration / setup file name field, terminator included.
constexpr int QM_FILE_NAME_LEN = 40;

// Percent-decode ring: entries 0..99 the outcomes of the last 100 scans,
// entry 100 the number of 1s among them, entry 101 the next slot.
constexpr int QM_DECODE_RING_LEN = 102;

// State of the verification station. A plain record: created zero-filled as a
// static, set up by Quilmark_Init and released by FreeQuilmark.
struct Quilmark {
    int32_t elect_each_scan;
    int32_t last_scan_success;
    Qmboard *board;
    char cal_file_1[QM_FILE_NAME_LEN];
    char setup_file_1[QM_FILE_NAME_LEN];
    char cal_file_2[QM_FILE_NAME_LEN];
    char setup_file_2[QM_FILE_NAME_LEN];
    char cal_file_3[QM_FILE_NAME_LEN];
    char setup_file_3[QM_FILE_NAME_LEN];
    char cal_file_4[QM_FILE_NAME_LEN];
    char setup_file_4[QM_FILE_NAME_LEN];
    Settings *settings[4];
    int32_t average_1;
    int32_t average_2;
    ANSI_Accum *primary_accum;
    ANSI_Accum *component_accum;
    ANSI_Accum *current_accum;
    int32_t decode_ring[QM_DECODE_RING_LEN];
    ScanArea *scan_area;
    int32_t aperture;
    int8_t addon_flag;
    int8_t gs1_check_result;
};

extern Quilmark qm;

// Allocates the board record and the two accumulators, makes the primary one
// current and points settings at op_settings1..4. Returns 1, or 0 when an
// allocation fails (nothing is left allocated then), so start-up can stop
// with an error status.
int Quilmark_Init(Quilmark *q);
// Releases the accumulators and the board record; the pointers keep their
// values and the record is not used afterwards.
void FreeQuilmark(Quilmark *q);
