#include "engine/stacked/Pdf417Decoder.h"

char p_decoded;
