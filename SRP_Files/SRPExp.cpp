/*
 * Keeps the selected area of the profile store as two global pointers and writes through them. The
 * setters change only the selection. The other operations act on the selected properties or on the
 * selected profile vector and its last profile. For the modulation grid they act on the SRPArea
 * found by matching the properties address.
 */
#include "SRP_Files/SRPExp.h"

#include "SRP_Files/SRPMgr.h"

std::vector<ScanRP *> *currentAreaSRPVector = nullptr;
SRPAreaProperties *currentSRPAreaProperties = nullptr;

namespace {

// The area whose properties are selected.
SRPArea *selected_area()
{
    // A linear search of srpAreaVector. Properties that belong to no listed area give null, and
    // the modulation write then stores nothing.
    if (currentSRPAreaProperties == nullptr)
        return nullptr;
    for (SRPArea *area : srpAreaVector) {
        if (&area->properties == currentSRPAreaProperties)
            return area;
    }
    return nullptr;
}

}  // namespace

void SetCurrAreaSRPVectorPtr(std::vector<ScanRP *> *profiles)
{
    currentAreaSRPVector = profiles;
}

void SetCurrSRPAreaPropertiesPtr(SRPAreaProperties *properties)
{
    currentSRPAreaProperties = properties;
}

void SetCurrentSRPAreaTLRB(int top, int left, int right, int bottom)
{
    if (currentSRPAreaProperties == nullptr)
        return;
    currentSRPAreaProperties->top = top;
    currentSRPAreaProperties->left = left;
    currentSRPAreaProperties->right = right;
    currentSRPAreaProperties->bottom = bottom;
}

void SetCurrentSRPAreaZeroScanIndex(int index)
{
    if (currentSRPAreaProperties != nullptr)
        currentSRPAreaProperties->zeroScanIndex = index;
}

void SetSRPShouldWrite(int flag)
{
    if (currentSRPAreaProperties != nullptr)
        currentSRPAreaProperties->shouldWrite = flag != 0 ? 1 : 0;
}

int GetSRPShouldWrite()
{
    return currentSRPAreaProperties != nullptr ? currentSRPAreaProperties->shouldWrite : 0;
}

void ClearCurrAreaSRP()
{
    if (currentAreaSRPVector == nullptr)
        return;
    for (ScanRP *profile : *currentAreaSRPVector)
        delete profile;
    // The vector is emptied after the deletes so it holds no freed pointers.
    currentAreaSRPVector->clear();
}

ScanRP *AddNewSRPToCurrVector()
{
    if (currentAreaSRPVector == nullptr)
        return nullptr;
    ScanRP *profile = new ScanRP;
    currentAreaSRPVector->push_back(profile);
    return profile;
}

void SetCurrentSRPScanGrade(int k, int value, int grade)
{
    if (currentAreaSRPVector == nullptr || currentAreaSRPVector->empty() || k < 0 || k >= SRP_SCAN_GRADES)
        return;
    // This writes into the most recently added profile, so AddNewSRPToCurrVector must run first;
    // with no profile nothing is stored.
    GradeParameter &g = currentAreaSRPVector->back()->properties.scanGrades[k];
    g.value = value;
    g.gradeNumber = grade;
    g.letter = letterGrade(grade);
    g.type = k;
}

void SetCurrentSRPAreaModulationValueToRow(int a, int b, int value, int marked, int extra, int layoutType)
{
    static const int offsets[] = {1, 27, 4, 0};
    SRPArea *area = selected_area();
    if (area == nullptr || layoutType < 0 || layoutType > 3)
        return;
    const int e = offsets[layoutType];
    // The offset is recorded even when the cell check below rejects the write.
    area->properties.modulationOffset = e;
    if (a < 0 || b < 0 || a + e >= SRP_MODULATION_GRID || b + e >= SRP_MODULATION_GRID)
        return;
    // Cells are indexed row then column. Layout 1 (offset 27) with a 3 and b 5 sets
    // modulation[32][30]; an a of 27 would reach 54 and be dropped.
    ModulationCell &cell = area->modulation[b + e][a + e];
    cell.value = value;
    cell.row = b;
    cell.column = a;
    cell.extra = static_cast<uint8_t>(extra);
    cell.feature = 0;
    cell.marked = marked != 0 ? 1 : 0;
    cell.used = 1;
}
