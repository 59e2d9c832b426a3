#pragma once

// A cancel that comes as the engine starts a verification's first report,
// after its passes ended. The two report writers of the drivers arrive here
// first in a binary linked with
// --wrap=_Z25print_verification_reportP8Quilmark,--wrap=_Z24print_non_decoded_reportv;
// one source file of such a binary includes this header.

#include <atomic>

#include "QuilmarkCore/FacadeGlobals.h"

class Quilmark;

namespace qmtest {

// Set, the next report's start sets the cancel flag.
inline std::atomic<bool> abortAtReport{false};

}  // namespace qmtest

extern "C" {
void __real__Z25print_verification_reportP8Quilmark(Quilmark *);
void __real__Z24print_non_decoded_reportv();

void __wrap__Z25print_verification_reportP8Quilmark(Quilmark *q)
{
    if (qmtest::abortAtReport)
        abort_verification = 1;
    __real__Z25print_verification_reportP8Quilmark(q);
}

void __wrap__Z24print_non_decoded_reportv()
{
    if (qmtest::abortAtReport)
        abort_verification = 1;
    __real__Z24print_non_decoded_reportv();
}
}
