/*
 * Defines the storage of the current scan line that the header declares. The alias pointers start
 * at their arrays' first entries, except load_buf and run_count, which start one entry in. The
 * symbol positions start at -1, meaning none has been found yet.
 */
#include "engine/linear/CurrentScan.h"

unsigned char real_samples[REAL_SAMPLES_LEN];
unsigned sample_len;
unsigned char *this_scan_samples = real_samples;

uint32_t edges[MAX_ELEMENTS + 1];
uint32_t deltarray[MAX_ELEMENTS + 1];
uint32_t *load_buf = deltarray + 1;
uint32_t *run_count = edges + 1;
uint16_t data_len;

unsigned char max_peaks[MAX_ELEMENTS];
unsigned char min_peaks[MAX_ELEMENTS];
unsigned char uncorrected_peaks[MAX_ELEMENTS];
unsigned char *pos_peaks = max_peaks;
unsigned char *neg_peaks = min_peaks;

float def_location_col[MAX_ELEMENTS];
float def_location_row[MAX_ELEMENTS];
float *def_col = def_location_col;
float *def_row = def_location_row;

int16_t element_peaks[ELEMENT_PEAKS_LEN];
int16_t num_element_peaks[MAX_ELEMENTS];

unsigned char global_thresh;
unsigned midpoint;

int symbolMax;
int symbolMin;
int symbolLeftPos = -1;
int symbolRightPos = -1;

uint32_t *qmglobal_left;
uint32_t *qmglobal_right;

int curscan;
