#pragma once

// Empties the multi-scan store and resets the per-symbol state of the stacked
// flows before each new symbol or new set of scan lines. The buffers and the
// stored samples stay as they are.
void new_image();
