#pragma once

// State of the verification entry that the passes read.

// Pass of the verification under way: 0 idle, 1 linear, 2 two-dimensional.
// The two-dimensional threshold search takes bit value 1 as a request to
// widen a low-contrast search and bit value 2 to draw its circle.
extern char currentDecodeMode;
