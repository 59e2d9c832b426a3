#pragma once

// The finder and result record whose two-dimensional results are reported,
// and the module pitch and nominal X dimension of the decoded Data Matrix.

class TdmFinder;
class DmxVerifyInfo;

void set_dmx(TdmFinder *finder);
void set_dmx_verinfo(DmxVerifyInfo *info);
// The finder and the record set by them (null before the first run).
TdmFinder *reported_finder();
DmxVerifyInfo *reported_record();
// The reported record's values; all cleared before a run set the record.
const DmxVerifyInfo &reported_values();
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

// The record the QR Code, Aztec and MaxiCode runs report.
void set_qr_verinfo(DmxVerifyInfo *info);
void set_aztec_verinfo(DmxVerifyInfo *info);
void set_maxi_verinfo(DmxVerifyInfo *info);

// Results of the reported symbol (DmxResultValues.cpp). Module positions in
// symbol rows and columns; grey levels 0-255.
//
// Mapping-matrix rows and columns; data and total codewords; the codewords
// as read, before error correction.
int dmx_rows();
int dmx_cols();
int dmx_num_data_cws();
int dmx_num_cws();
unsigned char *dmx_uncorrected_cws();
// Print growth in percent along the rows (h) and the columns (v); a when no
// Data Matrix, QR Code or Aztec symbol is decoded.
int dmx_hbwg(int a);
int dmx_vbwg(int a);
// Axial non-uniformity in thousandths, grid non-uniformity in percent.
int dmx_anu();
int dmx_gnu();
int dmx_rmaxminusrmin();
int dmx_mod_letter_value();
int dmx_refl_marg_letter_value();
// QR Code pattern grades.
int qr_fpd_grade();
int qr_vinfo_grade();
int qr_finfo_grade();
int qr_uplfp_grade();
int qr_uprfp_grade();
int qr_lolfp_grade();
int qr_hclktc_grade();
int qr_vclktc_grade();
int qr_alpattern_grade();
// Contrast uniformity in percent (101: none measured) and its module.
int GetCU();
int GetCUrow();
int GetCUcol();
// Minimum reflectance difference and its two reflectances, percent.
int calc_mrd();
int get_light_mrd();
int get_dark_mrd();
// Confidence of the found clock tracks, 0 .. 100, and whether it passes.
int calc_confidence();
int get_confidence_passed();
// Reflectance of a grey level on 0 .. 1000 between the black level and rmax.
int spec_to_refl(int grey);
// MIL-STD-130 limits, tenths of a mil.
int GetMinMil130Aper();
int GetMinMil130Xdim();
int GetMaxMil130Xdim();
// Flags of the run.
int CheckLWidth();
int CheckECCFail();
int CheckDecodeFail();
// Modulation of symbol module (row, col) in percent (at most 99) and the
// grade value of such a percentage.
int GetModulationValue(int row, int col);
int GetGradeFomMod(int percent);
