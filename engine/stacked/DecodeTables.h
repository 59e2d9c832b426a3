#pragma once

#include <cstdint>

// The PDF417 codeword decode table, loaded from "DTDIST.DAT" and "RTDIST.DAT"
// in the working directory at engine start: every codeword pattern of the
// three clusters and every row address pattern, keyed by their normalised
// edge-to-similar-edge distances.

// The table: value and key columns of the codewords and of the row address
// patterns, each framed by sentinels; null while no valid table is loaded.
constexpr int DCD_TBL_LEN = 5790;
extern int32_t *dcdTbl;

// Loads both files into a new table that takes the place of any earlier one;
// 1 on success. A missing, short or malformed file, or a name the engine's
// file layer refuses (a FIFO, a device, a link out of the folder), leaves no
// table (its reason on standard error) and returns 0 at once: composite and
// MicroPDF417 decoding then stay off and every lookup returns -1.
int initDcdTbls();
void FreeDcdTbls();
// The file that kept the last initDcdTbls from loading a table and why
// ("DTDIST.DAT", "2786 records, 2787 needed"); empty texts after a load that
// succeeded or failed for want of memory.
const char *dcd_tbl_unusable_file();
const char *dcd_tbl_unusable_reason();

// Codeword value (cluster x 929 + codeword, cluster 0 .. 2) of the six
// edge-to-similar-edge distances of a 17-module pattern of width total, or -1.
int dcdData(const uint32_t *distances, uint32_t total);
// Row address pattern number (1 .. 52 left and right, 53 .. 104 centre) of
// the four distances of a 10-module pattern of width total, or -1.
int dcdRap(const uint32_t *distances, uint32_t total);
