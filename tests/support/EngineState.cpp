#include "tests/support/EngineState.h"

#include <algorithm>
#include <iterator>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/NewSymbolReset.h"

namespace qmtest {

void forgetTraditionalProfile()
{
    trad_profile = nullptr;
    bar_stats = nullptr;
    space_stats = nullptr;
    perfect_els = nullptr;
    tolerance_els = nullptr;
    traditional_element_info = nullptr;
}

void startFromVerificationState()
{
    abort_verification = 0;
    searchCandidateHook = nullptr;
    start_verification_passes();
    currentDecodeMode = 0;
    decodeMode = 0;

    for (Settings *s : {&op_settings1, &op_settings2, &op_settings3, &op_settings4})
        *s = BuiltInSettings();
    currentSystemSetup = &op_settings1;

    // The engine start fills the decoders' table and refuses one already
    // filled: empty until then. It selects its own accumulators; before it,
    // a selected one would be a case's, gone with that case.
    std::fill(std::begin(symbologies), std::end(symbologies), SymbologyHooks{});
    if (engine_is_started()) {
        install_all_symbologies();
    } else {
        qm.primary_accum = nullptr;
        qm.component_accum = nullptr;
        qm.current_accum = nullptr;
        this_accum = nullptr;
        this_profile = nullptr;
        this_grade_string = nullptr;
        this_color_string = nullptr;
        forgetTraditionalProfile();
    }
    current_symbology = SYMBOLOGY_UPCA;
    only_decode_this_symbology = -1;
    ResetSymbologyDecodedVars();
    decode_init_new_symbol();
    init_decode_new_symbol();
    new_image();
}

}  // namespace qmtest
