#pragma once

// qmverify as functions, for a process that verifies frame after frame, such
// as a test's verification server.

// The whole tool, from its arguments to its one result line on standard
// output and its exit status. The engine starts for the first frame's size,
// unless qmverify_start started it, and stays started until the process
// ends; a frame of another size is refused.
int qmverify_main(int argc, char **argv);

// Starts the engine for frames of rows x columns ahead of the first frame,
// in folder (made the working folder, with the engine's data files installed
// as qmverify installs them), so that processes forked from this one verify
// with a started engine. False when the engine does not start.
bool qmverify_start(const char *folder, unsigned rows, unsigned columns);
