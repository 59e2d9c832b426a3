#pragma once

// Results of the last two-dimensional verification, read by the report
// writers and the grid operations.

// Module rows and columns of the decoded two-dimensional symbol, finder
// border included; the argument when nothing is decoded and no verification
// runs.
int dmx_total_symbol_rows(int rows);
int dmx_total_symbol_cols(int columns);
