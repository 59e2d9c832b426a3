#pragma once

// Code 128 and GS1-128: what the dispatcher, the symbology names and the
// new-symbol reset use of the Code 128 decoder.

// Installs slot 6.
int c128_install();
// Sets the framework hooks of Code 128 before the code is tried.
void c128_activate();
// Per-symbol decode parameters, with the image inversion byte.
void initC128Params(int invert);
// 1 when the symbol just decoded is GS1-128 (FNC1 first or second).
int c128_f1_ean128_format();
// Composite link flag of the decoded symbol: its data ends announcing a
// linked component. Cleared only by the composite decoder's InitCWbuffs.
extern unsigned char c128_link;
// The capsule-code variant and its type.
extern int do_tassimo;
extern int tassimo_type;
