#pragma once

// GS1 DataBar (omnidirectional family): what the dispatcher and the
// new-symbol reset use of its decoder.

// Linkage flag of the decoded DataBar symbol: a composite component
// belongs to it.
extern int supplementFlag;

// Installs slot 12.
int rss14_install();
// Empties the character vote for a new symbol.
void init14();
// Resets the row decoder before each DataBar decode attempt of a scan.
void init_rss_scan_decode(int code);
