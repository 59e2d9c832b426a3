#include "engine/appstd/IsoParser.h"

// pending: the parser state that this resets.
void init_iso_parse(char *) {}
