#include "QuilmarkCore/CalibrationMeasures.h"

#include "QuilmarkCore/Settings.h"

unsigned gtmax = 0;
unsigned gtmin = 0;

bool IsMode2D() {
    const Settings *s = currentSystemSetup;
    return s->DmxEnabled() != 0 || s->AztecEnabled() != 0 || s->QrEnabled() != 0 || s->MaxiEnabled() != 0 ||
           s->PnEnabled() != 0;
}
