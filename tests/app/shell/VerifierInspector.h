#pragma once

#include "app/shell/QuilmarkVerifier.h"

// The engine facade behind the bridges, for tests that read or set what the
// engine holds.
struct QuilmarkVerifierInspector {
    static QuilmarkCore *core(QuilmarkVerifier &v) { return v.core; }
};
