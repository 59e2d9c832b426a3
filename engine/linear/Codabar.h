#pragma once

// Codabar: what the dispatcher uses of its decoder.

// Installs slot 8.
int cbar_install();
// Sets the framework hooks of Codabar before the code is tried.
void cbar_activate();
