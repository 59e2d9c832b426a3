#pragma once

// The scan reflectance profile store of one verification: the facade creates
// a manager with its areas before each verification and selects area 0; the
// graders record profiles, grades and module values into the selected area.

#include <vector>

#include "SRP_Files/SRPArea.h"

// The areas of the store; one per process (a second manager would share it).
extern std::vector<SRPArea *> srpAreaVector;
// Selections of the manager: area, profile and element.
extern SRPArea *currentArea;
extern ScanRP *currentSRP;
extern SRPElement *currentSRPElement;

class SRPMgr {
public:
    // Appends areas new empty areas to the store.
    explicit SRPMgr(int areas);
    // Destroys the manager's areas and empties the store.
    ~SRPMgr();
    SRPMgr(const SRPMgr &) = delete;
    SRPMgr &operator=(const SRPMgr &) = delete;

    // The area's profile vector and properties; null for an index out of range.
    std::vector<ScanRP *> *GetPtrToAreaSRPVector(int area);
    SRPAreaProperties *GetSRPAreaProperties(int area);

    GradeParameter *currentGradeParam;
    int numberOfAreas;
};
