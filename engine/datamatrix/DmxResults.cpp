#include "engine/datamatrix/DmxResults.h"

// pending: the decoded Data Matrix and QR Code sizes; until then nothing is
// decoded and the argument comes back.
int dmx_total_symbol_rows(int rows) { return rows; }

// pending: as dmx_total_symbol_rows.
int dmx_total_symbol_cols(int columns) { return columns; }
