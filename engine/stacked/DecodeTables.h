#pragma once

// The PDF417 codeword decode table, loaded from "DTDIST.DAT" and "RTDIST.DAT"
// in the working directory at engine start.

// 1 when both files were loaded, 0 otherwise (composite and MicroPDF417
// decoding then stay off).
int initDcdTbls();
void FreeDcdTbls();
