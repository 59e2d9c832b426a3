#include "engine/linear/TiltedScans.h"

// pending: the edge-line fit of the DataBar finders; until then no tilt.
int image_rss_tilt_calculation()
{
    return 0;
}

// pending: the row points of the component grading; until then no tilt.
int image_updf_tilt_calculation()
{
    return 0;
}

// pending: the start and stop pattern points; until then no tilt.
int image_pdf_tilt_calculation()
{
    return 0;
}

// pending: the tilted sampling of the stored lines.
void store_tilted_scans(int) {}
