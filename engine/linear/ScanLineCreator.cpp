#include "engine/linear/ScanLineCreator.h"

// pending: the scan-line creator instance (aperture grids, noise tables and
// its samples per pixel); until it exists no sampler has run.
int GetLastUsedSamplesPerPixel() { return 1; }

// pending: the scan-line creator instance that keeps this value.
void SetLastUsedSamplesPerPixel(int) {}

// pending: the sampler's mils per sample; 0 means no sampling geometry yet.
double GetMilsPerSample() { return 0.0; }
