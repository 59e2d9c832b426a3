#pragma once

// Two PDF417 symbols in the code area. The store keeps, on each stored line,
// the last start and the last stop pattern the search found, and every row
// indicator votes for the geometry: where the lines cross two symbols, one
// above the other or side by side, the election and the codeword matrix
// would take rows of both, and read neither. The patterns of one symbol
// follow one another from line to line: a side's pattern stays where it
// was, give or take the symbol's lean, and its row numbers run one way.
// Where they start again from another row, or a pattern stands elsewhere,
// another symbol begins.

// The search's record of every start and stop pattern of a line: cleared
// as a line is searched, then each pattern with the row its indicator gave
// (-1 none).
void clear_pdf_patterns(int line);
void note_pdf_pattern(int line, int element, int kind, int row);

// After the search over the stored lines: follows the symbols the patterns
// trace and keeps one that can be elected (the first whose codewords
// correct, trying those with most row readings first; else the first
// elected): the store holds its patterns alone, its row indicators alone
// vote and, during a tilt measurement, its patterns alone give points. True
// when it kept one; false leaves the search's findings and votes as they
// were.
bool keep_one_pdf_symbol();
// The last line of the nearest other symbol followed wholly above the one
// kept and the first line of the nearest wholly below it (another copy of
// a label, whose linear part reads the same text); -1 none.
void pdf_symbols_beside(int *above, int *below);
