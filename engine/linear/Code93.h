#pragma once

// Code 93: what the dispatcher uses of its decoder.

// Installs slot 9.
int c93_install();
// Sets the framework hooks of Code 93 before the code is tried.
void c93_activate();
