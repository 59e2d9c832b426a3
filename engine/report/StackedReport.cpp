#include "engine/report/StackedReport.h"

unsigned char printing_composite = 0;

// pending: the PDF417 and MicroPDF417 report text.
void print_pdf_report(Quilmark *) {}

// pending: the composite report text.
void print_composite_report(Quilmark *) {}

// pending: the failed-composite lines.
void print_failed_composite() {}
