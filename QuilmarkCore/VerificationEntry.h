#pragma once

// State of the verification entry that the passes read.

// Pass of the verification under way: 0 idle, 1 linear, 2 two-dimensional.
// The two-dimensional threshold search takes bit value 1 as a request to
// widen a low-contrast search and bit value 2 to draw its circle.
extern char currentDecodeMode;
// Decode mode of the verification (the application passes its pass mask):
// bit value 1 linear, 2 two-dimensional; mode 1 makes the linear driver
// report a verification that decoded nothing.
extern short decodeMode;
// Cleared before each camera verification.
extern int start_program;
