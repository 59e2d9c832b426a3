#pragma once

// Fixed-pattern damage of a decoded QR Code or Micro QR symbol: the finder
// (A), timing (B) and alignment (C) segment grades, the overall fixed-pattern
// grade, and the format and version information grades. Grades 0-4; 6 for a
// grade that does not apply to the symbol. The error-module list must be
// complete before they are formed.

#include "engine/qr/QrDecodeState.h"

// A grade the symbol does not have.
constexpr int QR_GRADE_NOT_APPLICABLE = 6;

// Grades of a count of bad modules (A-segments and the information copies),
// of bad timing modules per thousand, and of damaged alignment patterns in
// percent.
int SegAGrading(int count);
int SegBGrading(int perMil);
int SegCGrading(int percent);

// One finder's segment; finder 0 upper left, 1 upper right, 2 lower left
// (the block given by the inclusive rows and columns is the finder itself).
int Asegment(int errors, const QrModule *list, int rowFrom, int rowTo, int colFrom, int colTo, int finder);
// One timing track (inclusive block).
int Bsegment(int errors, const QrModule *list, int rowFrom, int rowTo, int colFrom, int colTo);
int Csegment(int errors, const QrModule *list, int version, float aperture);

// Stores the finder, timing and alignment grades into dvi and returns the
// lowest that applies.
int FixedPatternDamageGrade(int errors, const QrModule *list, int version, float aperture);
int FormatInfoGrade(int errors, const QrModule *list, float aperture);
int VersionInfoGrade(int errors, const QrModule *list, float aperture);
