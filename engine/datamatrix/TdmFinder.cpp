#include "engine/datamatrix/TdmFinder.h"

// pending: the per-camera reduction table; until then no reduction.
float GetApertureReductionAmount() { return 0.0f; }

TdmFinder *tdm = nullptr;

// pending: the finder's edge tools, line pool and thresholds that construction
// sets up on the image and the record.
TdmFinder::TdmFinder(Bitmapfile *, DmxVerifyInfo *, float) {}

TdmFinder::~TdmFinder() = default;
