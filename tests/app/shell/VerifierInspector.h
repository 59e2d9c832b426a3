#pragma once

#include "app/shell/QuilmarkVerifier.h"

// The engine facade behind the bridges, for tests that read or set what the
// engine holds.
struct QuilmarkVerifierInspector {
    static QuilmarkCore *core(QuilmarkVerifier &v) { return v.core; }
    // Frees the engine as the application's end does: a child process that
    // ends through exit, its application still standing, would otherwise
    // leave the engine's memory to the leak checker.
    static void endEngine() { QuilmarkVerifier::endEngine(); }
};
