#pragma once

#include <cstdint>

// The camera values of each lighting combination of a switchable-lighting
// camera head, kept in "dpmqmcal.txt": four records of contrast, brightness,
// gain, black level and white level, 16-bit little-endian each.

constexpr const char *DPM_CAL_FILE = "dpmqmcal.txt";
constexpr int DPM_CAL_RECORDS = 4;
constexpr int DPM_CAL_RECORD_SIZE = 10;

// The file's bytes as last read; a short file leaves the rest as it was.
extern uint8_t cal_configs[DPM_CAL_RECORDS * DPM_CAL_RECORD_SIZE];

// Reads the file and makes the record of the active setup's lighting the
// current lighting record, black and white levels and board adjustments; an
// invalid combination is switched to all four sides lit in DPM mode. 0 when
// the file cannot be opened (nothing changes), else the brightness.
int LoadDpmCalVals();
int GetDpmCalVals();
