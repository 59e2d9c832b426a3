/*
 * Defines the global decoded-text pointer, which starts out null.
 */
#include "engine/postal/PostalDriver.h"

char *pn_decoded = nullptr;
