/*
 * Thin QuilmarkCore methods that pass settings, scan-step counters and decode requests through to
 * the engine's shared state. Scan-step values live in qm.scan_area, and camera and spot flags live
 * in the current system settings. Calls that read files or decode check engine_is_started() first
 * and do nothing before start-up. A laser decode expects InitLaserNewDecode to reset the image,
 * the counters and the accumulator before scans are handed to AnalyzeCapturedScan.
 */
#include "QuilmarkCore/QuilmarkCore.h"

#include <cstdio>
#include <initializer_list>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/ImagePlanes.h"
#include "QuilmarkCore/LaserVerify.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/RemoteInfo.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "engine/datamatrix/DecodeAngles.h"
#include "engine/device/CameraType.h"
#include "engine/device/EngineFiles.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/Reflectance.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/SettingsFiles.h"
#include "engine/linear/StoredScanDigitiser.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/xmlreport/XmlReportFrame.h"

void QuilmarkCore::SetNumSteps(int steps)
{
    // Without a scan area the value is dropped, and the matching getter reports 0 rather than
    // failing.
    if (qm.scan_area != nullptr)
        qm.scan_area->num_steps = steps;
}

int QuilmarkCore::GetNumSteps()
{
    return qm.scan_area != nullptr ? qm.scan_area->num_steps : 0;
}

void QuilmarkCore::SetCurrentStep(long step)
{
    if (qm.scan_area != nullptr)
        qm.scan_area->current_step = static_cast<int32_t>(step);
}

long QuilmarkCore::GetCurrentStep()
{
    return qm.scan_area != nullptr ? qm.scan_area->current_step : 0;
}

void QuilmarkCore::SetLadderOrientation(unsigned char on)
{
    Settings& s = *currentSystemSetup;
    const uint8_t camera = static_cast<uint8_t>(s.Camera());
    // Only the ladder bit of the camera byte changes. Working on the unsigned byte keeps the bit
    // operations off a sign-extended value; the result is then stored back as the signed camera
    // code.
    s.SetCamera(static_cast<int8_t>(on != 0 ? camera | SETTINGS_LADDER_BIT : camera & ~SETTINGS_LADDER_BIT));
}

void QuilmarkCore::RestoreLaserSpot()
{
    Settings& s = *currentSystemSetup;
    // The high bit of the spot size is a flag kept through the update, and only the low bits take
    // the laser spot width. For example, spot 0x83 with width 5 becomes 0x85.
    if ((s.SpotSize() & 0x80) != 0)
        s.SetSpotSize(static_cast<uint8_t>(s.LaserSpotWidth() | 0x80));
}

void QuilmarkCore::ReadSystemSettingsFromFile()
{
    if (engine_is_started())
        read_contrast2(&qm);
}

void QuilmarkCore::ReadCalibrationSettingsFromFile()
{
    if (engine_is_started())
        read_reflect2(&qm);
}

void QuilmarkCore::SetCodeArea(unsigned top, unsigned bottom, unsigned left, unsigned right)
{
    codeTop = static_cast<int>(top);
    codeBottom = static_cast<int>(bottom);
    codeLeft = static_cast<int>(left);
    codeRight = static_cast<int>(right);
}

void QuilmarkCore::SetNativeParams(const char* serial, const char* workingDir)
{
    // "%s" with the buffer size copies at most size-1 characters and always terminates. A null
    // argument keeps the previous value.
    if (serial != nullptr)
        std::snprintf(nativeSerialNumber, sizeof nativeSerialNumber, "%s", serial);
    if (workingDir != nullptr)
        std::snprintf(nativeWorkingDir, sizeof nativeWorkingDir, "%s", workingDir);
}

void QuilmarkCore::SetImageFileName(const char* name) { inputfile = name; }

void QuilmarkCore::SetIsGetFromFile(char on) { get_from_file = on; }

void QuilmarkCore::SetRemoteInfo(unsigned char dpmCamera, int type)
{
    isDPMCamera = dpmCamera;
    typeOfRemote = type;
}

void QuilmarkCore::SetIsMultiMode(unsigned char on) { isMultiMode = on; }

unsigned char QuilmarkCore::GetIsMultiMode() { return static_cast<unsigned char>(isMultiMode); }

void QuilmarkCore::SetVerificationSymbolID(int id) { SetSymbolID(id); }

void QuilmarkCore::InitAngles() { InitDecodeAngles(); }

void QuilmarkCore::SetStartDecodeAngle(char n)
{
    // The angle tables are re-initialised only when the start angle actually changes, and before
    // the new number is stored.
    if (n != scan_angle_number)
        InitAngles();
    scan_angle_number = n;
}

char QuilmarkCore::GetStartDecodeAngle() { return static_cast<char>(scan_angle_number); }

int QuilmarkCore::GetReflToA2D(int percent) { return refl_to_a2d(percent); }

int QuilmarkCore::GetAdToRefl(int value) { return ad_to_refl(value); }

void QuilmarkCore::CorrectSrp(unsigned char* profile, int forward) { PlotCorrectedSRP(profile, forward); }

int QuilmarkCore::CaptureImageFromRemote()
{
    return captureVideoImage(camera_rows, 0, 0, 0, 0);
}

void QuilmarkCore::InitLaserNewDecode()
{
    if (!engine_is_started())
        return;
    new_image();
    scan_count = 0;
    start_program = 0;
    // The current accumulator is pointed back at the primary one before set_this_ANSI and
    // new_symbol receive it, so a new decode never continues in a secondary accumulator.
    qm.current_accum = qm.primary_accum;
    set_this_ANSI(qm.current_accum);
    new_symbol();
    init_decode_new_symbol();
}

void QuilmarkCore::AnalyzeCapturedScan(int row, unsigned char dir)
{
    if (engine_is_started())
        AnalyzeScan(row, dir, 0);
}

int QuilmarkCore::GetLaserFlatnessFilesValid()
{
    char name[NATIVE_WORKING_DIR_SIZE];
    // Both correction files, forward (1) and reverse (0), must have a buildable name and open for
    // reading. The first failure returns 0, and each file is closed as soon as it has opened, so
    // only its presence is checked.
    for (const int forward : {1, 0}) {
        if (!correction_file_name(forward, name, sizeof name))
            return 0;
        FILE* f = open_engine_file(name, "r");
        if (f == nullptr)
            return 0;
        std::fclose(f);
    }
    return 1;
}
