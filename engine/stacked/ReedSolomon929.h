#pragma once

// Reed-Solomon error correction over GF(929) for PDF417, MicroPDF417 and the
// composite components.

// Fills the power and logarithm tables; called once by the multi-scan store's
// set-up at engine start.
void InitLogTables();
