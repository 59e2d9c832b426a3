#include "engine/report/AppStdReport.h"

// pending: the application-standard report text (the GS1, HIBC, ISO/IEC 15434
// and MIL-STD-130 results); until then nothing is printed.
void CreateApplicationStandardReport() {}

// pending: the report text of the application checks (the application check
// lines); until then nothing is printed.
void print_application_specification_report() {}

// pending: the coupon report text ("coupons.dat" value codes); until then no
// symbol is reported as a coupon.
void print_coupon_report(Quilmark *) {}
