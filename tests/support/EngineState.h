#pragma once

// The engine's process-wide state as a verification finds it when it starts,
// set again before every case of an engine test binary (engine_test_main.cpp
// does it for each case, so a new case needs nothing of its own): no case
// reads what the case before it left in the engine's globals.
//
// That state is: no cancel asked for and no search hook; the four settings
// records built in and the first active; the decoders' table filled as the
// engine start fills it, and empty while the engine is not started (a case
// that decodes without starting it installs what it decodes); the decoders'
// state of a new symbol (reading direction open, bar correction none,
// negative and invert mode those of the settings, nothing decoded); the
// multi-scan store empty; no accumulator or profile selected while the
// engine is not started (a case's own, freed with it, must not be written
// through by the next case).

namespace qmtest {

void startFromVerificationState();

// The traditional profile and its element arrays point into an accumulator's
// profiles: selected by none before those are freed.
void forgetTraditionalProfile();

}  // namespace qmtest
