#pragma once

// The MaxiCode report routines: printed body, serial record, XML entry
// (MaxiDecoder::XMLreport).

#include "engine/qr/MaxiDecoder.h"

void print_maxi_report();
void send_maxi_results();

// The overall grade as the printed report leaves it: the grade block's
// overall grade lowered by the reference decode, the print growth and the
// ring-continuity bounds of the report's lines.
int maxiReportedGrade(const MaxiDecoder &d);
