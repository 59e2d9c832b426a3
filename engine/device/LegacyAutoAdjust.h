#pragma once

struct Qmboard;

// Legacy linear auto-adjust of the scanner board.

// Applies the pending board adjustments once at engine start.
void initial_adjust(Qmboard *board);
