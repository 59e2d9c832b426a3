#pragma once

struct Qmboard;

// Legacy linear auto-adjust of the scanner board and the camera video.

// 1 after new adjustments were handed over: the laser detector must be set
// up again before its next scan.
extern int need_to_init_detector;

// Hands the board's pending gain and offset to the scanner's converter (laser
// heads) or the video levels (cameras), then makes them the current ones.
void make_pending_adjustments(Qmboard *board);
// Applies the pending board adjustments once at engine start.
void initial_adjust(Qmboard *board);
// One call of the auto-adjust state machine before a calibration card's
// scans: it lets the card be measured from its first graded scan again.
void auto_adjust(Qmboard *board, int decoded);
