#pragma once

// The MaxiCode report routines: printed body, serial record, XML entry
// (MaxiDecoder::XMLreport).

#include "engine/qr/MaxiDecoder.h"

void print_maxi_report();
void send_maxi_results();
