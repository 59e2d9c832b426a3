#pragma once

// The fixed-pattern modules of a decoded QR Code or Micro QR symbol printed in
// the wrong colour, appended to the list of modules in error (finders with
// their separators, the timing patterns, the alignment patterns). Each
// returns the new count; a full list keeps what it holds.

#include "engine/qr/QrDecodeState.h"

// Every module of the inclusive block whose blurred value has the wrong
// colour: below the image threshold when light is expected, at or above it
// when dark is (the other way round for a light-on-dark symbol).
int SearchBlock(int count, QrModule *list, int rowFrom, int rowTo, int colFrom, int colTo, bool expectLight);
int FindBadModulesFinderPattern(int count, QrModule *list);
int FindBadModulesCT(int count, QrModule *list);
int FindBadModulesAlPatterns(int count, QrModule *list, int version);

// Module coordinates of the alignment patterns of a version (the finder
// corners left out) into rows and columns; their number.
int qr_alignment_centres(int version, int *rows, int *columns);
