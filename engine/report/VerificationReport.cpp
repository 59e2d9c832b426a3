#include "engine/report/VerificationReport.h"

// pending: the report driver (banner, header, the decoded symbology's report,
// paper advance); until then nothing is written.
void print_verification_report(Quilmark *) {}

// pending: the no-decode report (symbology, aperture, contrast, reflectances).
void print_non_decoded_report() {}
