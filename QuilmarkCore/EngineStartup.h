#pragma once

// Engine start-up, per-verification set-up and tear-down.

// Starts the engine once per process for the image size already set.
int quilmark_main();
// Arms the engine for one verification.
void pre_scan();
// Releases every engine object; the engine is not started again afterwards.
void free_image_memory();
