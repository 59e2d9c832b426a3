#pragma once

// Interleaved 2 of 5: what the dispatcher uses of its decoder.

// Installs slot 7.
int i25_install();
// Sets the framework hooks of Interleaved 2 of 5 before the code is tried.
void i25_activate();
