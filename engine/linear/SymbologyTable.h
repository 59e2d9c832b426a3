#pragma once

// The symbology hook table and the decode dispatcher.

// Installs every symbology's hooks once at engine start; 1 when all were
// installed, 0 when one could not be (its line goes to standard error).
int install_all_symbologies();
