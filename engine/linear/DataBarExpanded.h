#pragma once

// GS1 DataBar Expanded: what the dispatcher and the new-symbol reset use of
// its decoder.

// Installs slot 14.
int rss14e_install();
// Empties the segment vote for a new symbol.
void init14E();
