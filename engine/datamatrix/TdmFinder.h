#pragma once

// The Data Matrix finder object and its camera constants.

// Aperture reduction of the camera in pixels.
float GetApertureReductionAmount();

class Bitmapfile;
class DmxVerifyInfo;

// The finder's edge, line and threshold tools on an image and a
// two-dimensional record; one instance, made at engine start.
class TdmFinder {
public:
    TdmFinder(Bitmapfile *image, DmxVerifyInfo *info, float scale);
    ~TdmFinder();
    TdmFinder(const TdmFinder &) = delete;
    TdmFinder &operator=(const TdmFinder &) = delete;
};

extern TdmFinder *tdm;
