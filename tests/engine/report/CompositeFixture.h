#pragma once

// A composite's two accumulators filled by hand: an EAN-13 primary and a
// CC-A component read from the row scans, installed in the engine record
// with the stacked-symbol flags of a complete composite.

#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Gs1BitFields.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "tests/engine/report/LinearFixture.h"

struct CompositeAccumulators {
    explicit CompositeAccumulators(const ScanSpec &scan)
        : primary(4, "9501101530003", {scan}), component(17, "10ABC123", {scan})
    {
    }

    // The primary's symbol grade and the component's scan grade in tenths;
    // the primary current.
    void install(int linearTenths, int componentTenths)
    {
        primary.setAverages(80, 8, 72, 50, 80, 5, 70, 4, linearTenths / 10, linearTenths);
        component.setAverages(80, 8, 72, 50, 80, 5, 70, 4, componentTenths / 10, componentTenths);
        qm.primary_accum = primary.accum;
        qm.component_accum = component.accum;
        qm.current_accum = primary.accum;
        // The accumulators' constructors clear some of these flags.
        p_detected = p_decoded = u_detected = u_decoded = 0;
        stand_alone_composite = 0;
        c_detected = 1;
        cca_updf_decoded = 1;
        u_chars = 8;
        seclevel = 4;
    }

    LinearAccumulator primary;
    LinearAccumulator component;
};
