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

// Whether a verification was aborted is decided once, as its passes end, and
// every report, record and the application read that decision: a cancel that
// comes later, while the reports are written, changes nothing the passes
// found.
//
// Forgets the last verification's decision; called as a verification starts.
void start_verification_passes();
// Called by a driver as its passes end, before it reports: the verification
// was aborted when the cancel flag is set and nothing was decoded.
// readAperture is the aperture (tenths of a mil) the driver's pass read the
// frame through; negative when it read nothing, which keeps that of the pass
// before it.
void passes_ended(int readAperture);
// The decision of the last verification's passes.
bool verification_aborted();
// The aperture (tenths of a mil) the last pass that read the frame read it
// through: the one every report of a verification that decoded nothing, or
// was aborted, names and measures the frame's reflectance through. An
// automatic one, or none when no pass read the frame, is that of the setup
// as the frame's reflectance measure takes it.
int frame_read_aperture();
