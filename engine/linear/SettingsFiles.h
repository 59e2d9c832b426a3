#pragma once

// The settings files ("qmset.txt", "qmset2.txt": each one whole 293-byte
// Settings record) and the reflectance calibration texts ("qmcal.txt",
// "qmcal2.txt": black and white levels and the four analog-board values) of
// up to four scanner records. File names come from the engine record.

#include "QuilmarkCore/Settings.h"

struct Quilmark;

// Value of each analog-board setting of a record without calibration text.
constexpr int DEFAULT_BOARD_VALUE = 2000;

// Whether record index (0-based, 0..3) exists for the MuxSystem byte of
// record 1. Record 1 always exists.
bool settings_record_exists(int index, int muxSystem);

// Reads record 1 and then the further records that exist, stopping at the
// first file that does not open or is not a whole record. Returns the number
// of records read (0..4). A file of any length but 293 bytes is refused and
// its record keeps the values it had.
int read_contrast2(Quilmark* q);
// Reads one settings file into record; 1 when read, 0 when the file does not
// open or is not exactly one record long (record unchanged).
int read_contrast2_for_one(const char* path, Settings* record);
// Writes record 1 and the further records that exist, at most records of
// them, stopping at the first file that cannot be written. Each file is
// replaced whole through a temporary name. Returns the number of files
// written. The password fields are written as zeros.
int write_contrast2(Quilmark* q, int records = 4);

// Reads calibration text 1 and then those of the further records, stopping at
// the first that does not open (its record gets the default board values).
// After each text the active record's board values go to the board record.
void read_reflect2(Quilmark* q);
// Reads the calibration text of record '1'..'4'; 0 when it does not open
// (then the record gets the default board values), else 1.
int read_calfile(Quilmark* q, char digit);
// Writes the calibration texts of the records that exist, each replaced whole
// through a temporary name; returns the number written.
int write_reflect2(Quilmark* q);
