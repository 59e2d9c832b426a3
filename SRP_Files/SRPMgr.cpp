/*
 * Keeps the process-wide area store: construction appends numberOfAreas new areas to
 * srpAreaVector, and destruction deletes them, empties the store and clears the selection
 * pointers. The two getters return pointers into one area's profiles or properties, chosen by
 * index. The selections are globals shared with the rest of the program, so they are reset here
 * rather than owned.
 */
#include "SRP_Files/SRPMgr.h"

#include <cstddef>

#include "SRP_Files/SRPExp.h"

std::vector<SRPArea *> srpAreaVector;
SRPArea *currentArea = nullptr;
ScanRP *currentSRP = nullptr;
SRPElement *currentSRPElement = nullptr;

// A negative or zero count is stored as 0, and then no areas are appended.
SRPMgr::SRPMgr(int areas) : currentGradeParam(nullptr), numberOfAreas(areas > 0 ? areas : 0)
{
    for (int i = 0; i < numberOfAreas; ++i)
        srpAreaVector.push_back(new SRPArea);
}

SRPMgr::~SRPMgr()
{
    // Deletes at most numberOfAreas entries and never reads past the store's current size.
    for (int i = 0; i < numberOfAreas && i < static_cast<int>(srpAreaVector.size()); ++i)
        delete srpAreaVector[static_cast<std::size_t>(i)];
    srpAreaVector.clear();
    currentArea = nullptr;
    currentSRP = nullptr;
    currentSRPElement = nullptr;
    currentAreaSRPVector = nullptr;
    currentSRPAreaProperties = nullptr;
}

std::vector<ScanRP *> *SRPMgr::GetPtrToAreaSRPVector(int area)
{
    // Any index outside 0 to size minus one returns null, including every index on an empty store.
    if (area < 0 || area >= static_cast<int>(srpAreaVector.size()))
        return nullptr;
    // The pointer stays usable only while the area lives; the destructor deletes the areas.
    return &srpAreaVector[static_cast<std::size_t>(area)]->profiles;
}

SRPAreaProperties *SRPMgr::GetSRPAreaProperties(int area)
{
    if (area < 0 || area >= static_cast<int>(srpAreaVector.size()))
        return nullptr;
    return &srpAreaVector[static_cast<std::size_t>(area)]->properties;
}
