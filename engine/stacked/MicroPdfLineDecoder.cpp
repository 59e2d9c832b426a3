#include "engine/stacked/MicroPdfLineDecoder.h"

char u_detected;
char u_decoded;
