#pragma once

// The linear road's passes: the search pass over every fourth stored line,
// the two grading passes and the automatic aperture between them.

struct ANSI_Accum;
struct SearchCandidate;

// Most steps the grading passes take.
constexpr int MAX_GRADING_STEPS = 100;
// The accumulator being filled, for the grader and the traditional measures.
void make_current(ANSI_Accum *accum);
void set_calibration_levels();
// The accumulator closed a decoded symbol: an elected symbology and the data
// of at least one decoded scan.
bool holds_decode(const ANSI_Accum *a);
// While a composite's linear part is searched for, whether a symbol read
// stands where it can be that composite's linear part.
extern bool (*linearPartOfComposite)(const SearchCandidate &);
