#include "QuilmarkCore/QuilmarkCore.h"

#include "QuilmarkCore/Quilmark.h"
#include "engine/device/ScanArea.h"

void QuilmarkCore::SetNumSteps(int steps)
{
    if (qm.scan_area != nullptr)
        qm.scan_area->num_steps = steps;
}
