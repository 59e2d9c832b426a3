#include "engine/qr/QrDriver.h"

char *q_decoded = nullptr;
