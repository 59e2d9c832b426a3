#pragma once

// MicroPDF417 and composite symbol versions and their vote tables.

// Restarts the version search and empties the votes for a new symbol.
void initSymTbls();
