#pragma once

// Fields of the shared two-dimensional record that the Data Matrix code keeps
// in the record's decoder work areas: the measured module-centre grid, the
// lowest grey level met and the thresholds found by the finder and by the
// threshold search. The record's named grey-level fields serve as they are:
// rmax_grey and rmin_grey the symbol's extremes, rmax and rmin the light and
// dark means with reflectance_threshold their threshold.

#include "QuilmarkCore/Geometry.h"

class DmxVerifyInfo;

// Module (i, j) of the whole symbol at grid index (i + 1, j + 1); index 0 and
// the index after the last module are the quiet-zone ring. Indices outside
// the grid read (0, 0) and are not written.
MyFloatPoint GetMeasuredCentre(const DmxVerifyInfo *info, int gridRow, int gridColumn);
void SetMeasuredCentre(DmxVerifyInfo *info, int gridRow, int gridColumn, MyFloatPoint p);

unsigned GetMinGrey(const DmxVerifyInfo *info);
void SetMinGrey(DmxVerifyInfo *info, unsigned grey);
int GetNewThreshold(const DmxVerifyInfo *info);
void SetNewThreshold(DmxVerifyInfo *info, int threshold);
int GetFindThreshold(const DmxVerifyInfo *info);
void SetFindThreshold(DmxVerifyInfo *info, int threshold);
