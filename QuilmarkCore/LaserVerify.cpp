#include "QuilmarkCore/LaserVerify.h"

#include "engine/linear/CurrentScan.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/StoredScanDigitiser.h"
#include "engine/stacked/MultiScanStore.h"

// pending: the laser scans over the stored lines; until then nothing is read.
void VerifyLaser1D(Quilmark *, unsigned) {}

// pending: the linear road alone over the code area; until then nothing is
// decoded.
int VerifyOnlyLinear(Quilmark *, int, int, int, int) { return 0; }

void AnalyzeScan(int line, int, int digitiser_mode)
{
    if (line < 0 || line >= IMAGE_SCANS_LEN)
        return;
    curscan = line;
    invert_scan_sample(line);
    get_image_samples(line);
    data_len = static_cast<uint16_t>(prepare_scan(digitiser_mode));
    store_scan_to_image();
}
