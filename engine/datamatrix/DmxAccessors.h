#pragma once

// The finder and result record whose two-dimensional results are reported,
// and the module pitch and nominal X dimension of the decoded Data Matrix.

class TdmFinder;
class DmxVerifyInfo;

void set_dmx(TdmFinder *finder);
void set_dmx_verinfo(DmxVerifyInfo *info);
// Pixels per module along the left and right, and the top and bottom sides.
float vertical_pix_per_module2();
float horizontal_pix_per_module2();
float dmx_pix_per_module();
// Hundredths of a mil.
int vertical_nominal_x();
int horizontal_nominal_x();
int dmx_nominal_x();
// A pixel length in tenths of a mil.
float ConvertPixsToMils(float pixels);
