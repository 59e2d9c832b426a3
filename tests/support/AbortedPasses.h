#pragma once

// A verification whose passes ended aborted, as a cancelled pass leaves it:
// the cancel flag set and the driver's decision taken with nothing decoded,
// the pass having read the frame through the given aperture (negative: no
// pass read it). Flag and decision are cleared again when it goes out of
// scope.

#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/VerificationEntry.h"

namespace qmtest {

struct AbortedPasses {
    explicit AbortedPasses(int readAperture = -1)
    {
        abort_verification = 1;
        passes_ended(readAperture);
    }
    ~AbortedPasses()
    {
        abort_verification = 0;
        start_verification_passes();
    }
    AbortedPasses(const AbortedPasses &) = delete;
    AbortedPasses &operator=(const AbortedPasses &) = delete;
};

}  // namespace qmtest
