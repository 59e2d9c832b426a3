#include "engine/device/LegacyAutoAdjust.h"

#include <ctime>

#include "QuilmarkCore/Settings.h"
#include "engine/device/Board.h"
#include "engine/device/CalSymbolMeasures.h"
#include "engine/device/CameraCalibration.h"
#include "engine/device/DeviceStubs.h"

int need_to_init_detector = 0;

namespace {

// Enough graded scans for one measurement (the measurements use two).
constexpr int SCANS_PER_STEP = 3;
constexpr uint32_t LAST_STEP = 4;

void auto_adjust_start()
{
    aaInfo.start_time = static_cast<uint32_t>(std::time(nullptr));
    aaInfo.scan_count = 0;
    aaInfo.step_count = 0;
}

} // namespace

void make_pending_adjustments(Qmboard *board)
{
    if (board == nullptr)
        return;
    const Settings &s = *currentSystemSetup;
    // The pending values follow the current ones: gain, offset, then the
    // calibration's two.
    int32_t *pending = board->board_value;
    if (s.Camera() == 0) {
        const int values[2] = {pending[0], pending[1]};
        set_da(values);
    } else if (s.SpecularMode() != 0 || s.DpmCamera() != 0) {
        setVideoBrightness(static_cast<int>(lum_factors.brightness));
        setVideoContrast(static_cast<int>(lum_factors.contrast));
    } else {
        setVideoBrightness(pending[1] / 16);
        setVideoContrast(pending[0] / 16);
    }
    for (int i = 0; i < 4; ++i)
        board->working_value[i] = pending[i];
    need_to_init_detector = 1;
}

void initial_adjust(Qmboard *board)
{
    make_pending_adjustments(board);
}

// The centre, range and fine steps of the older scan boards run only when
// the interactive one-step calibration sets a step, which this device never
// does: with step 0 the stepping phase only restarts the measurement.
void auto_adjust(Qmboard *, int)
{
    switch (aaInfo.phase) {
    case 0:
        auto_adjust_start();
        aaInfo.phase = 2;
        break;
    case 2:
        if (aaInfo.scan_count >= SCANS_PER_STEP) {
            aaInfo.phase = 1;
            aaInfo.scan_count = 0;
            aaInfo.step_count = 0;
        }
        break;
    default:
        if (aaInfo.scan_count >= SCANS_PER_STEP) {
            if (aaInfo.step == LAST_STEP)
                aaInfo.active = 0;
            if (aaInfo.step != 0)
                ++aaInfo.step_count;
            aaInfo.scan_count = 0;
        }
        break;
    }
}
