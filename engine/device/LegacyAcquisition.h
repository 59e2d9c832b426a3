#pragma once

// Scan acquisition of the older laser instruments: the detector hands each
// scan's samples over with its length and direction on the board's ports,
// and the motorised scanner streams samples that are averaged in spans. On
// this device the ready line never rises, so nothing reaches the store
// unless a caller hands samples over itself.

// Every skip_factor + 1-th scan is stored; skip_count scans are still to be
// passed over before the next one is.
extern int skip_factor;
extern int skip_count;
// Length (samples) and direction (1 forward) of the scan scan_is_ready
// accepted last.
extern int raw_scan_len;
extern int raw_scan_dir;

// 1 when the detector holds a scan of the wanted direction (needed_scan_dir)
// and its length and direction were taken; a scan of the other direction is
// released and 0 returned.
int scan_is_ready();
// Stores the accepted scan, raw_scan_len samples from `samples`, as the next
// stored line: its ends trimmed by the setup's Fast (a sixth, a fifth,
// nothing, an eighth) unless UseModCenters is 1, whole words of four samples,
// the last sample carrying the direction (bit 0) and the line index. 1 when
// stored, 0 when skipped or when there is no room; the detector is released
// either way.
int get_quilmark_scan(const unsigned char *samples);
// Appends the averages of whole spans of quimaster_sample_interval() samples
// of the count given to the motorised-scanner line; returns how many.
int get_quimaster_scan(const unsigned char *samples, int count);
// Releases two scans.
void clear_scans();
// The skip factor; 0 while the scans come from a file.
void set_skip_factor(int factor);
// The wait before the next stored scan starts at the skip factor.
void init_skip_count();
// A short pause: ten reads of the scan direction.
void waste_time();
// The console's bell: a backspace character on standard output.
void console_beep();
