/*
 * Holds the decoded text shared by MaxiCode verification, null until decoding.
 */
#include "engine/qr/MaxiRun.h"

char *maxi_decoded = nullptr;
