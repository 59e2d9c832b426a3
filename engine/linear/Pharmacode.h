#pragma once

// Pharmacode: what the dispatcher uses of its decoder.

// Installs slot 10.
int PHARMA_install();
// Sets the framework hooks of Pharmacode before the code is tried.
void PHARMA_activate();
