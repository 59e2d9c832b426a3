#include "engine/device/LegacyAutoAdjust.h"

// pending: make_pending_adjustments (converter values, video levels, the
// detector re-initialisation flag).
void initial_adjust(Qmboard *) {}
