#pragma once

// Camera calibration against the calibration card.

#include <cstdint>

// 1 while a calibration run uses the verification code; overlays are not
// drawn then.
extern uint16_t in_calibrate_mode;
