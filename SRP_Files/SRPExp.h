#pragma once

// Operations of the profile store on the selected area and on its last
// profile. With no area selected they do nothing (and answer 0 or null).

#include <vector>

#include "SRP_Files/SRPArea.h"

// The selected area's profile vector and properties; null when none.
extern std::vector<ScanRP *> *currentAreaSRPVector;
extern SRPAreaProperties *currentSRPAreaProperties;

void SetCurrAreaSRPVectorPtr(std::vector<ScanRP *> *profiles);
void SetCurrSRPAreaPropertiesPtr(SRPAreaProperties *properties);
void SetCurrentSRPAreaTLRB(int top, int left, int right, int bottom);
void SetCurrentSRPAreaZeroScanIndex(int index);
void SetSRPShouldWrite(int flag);
int GetSRPShouldWrite();
// Destroys the selected area's profiles and empties its profile vector.
void ClearCurrAreaSRP();
// Appends a new empty profile to the selected area and returns it.
ScanRP *AddNewSRPToCurrVector();
// Scan grade k (0..9) of the last profile: value, grade number and its
// letter, parameter type k.
void SetCurrentSRPScanGrade(int k, int value, int grade);
// Stores one module value at (row b, column a) shifted by the offset of the
// layout type (0: 1, 1: 27, 2: 4, 3: 0); another type, or a cell beyond the
// grid, stores nothing.
void SetCurrentSRPAreaModulationValueToRow(int a, int b, int value, int marked, int extra, int layoutType);
