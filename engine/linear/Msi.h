#pragma once

// MSI: what the dispatcher uses of its decoder.

// Installs slot 11.
int MSI_install();
// Sets the framework hooks of MSI before the code is tried.
void MSI_activate();
