#include "QuilmarkCore/EngineStartup.h"

// pending: the engine start-up sequence (debug file, engine record, memory bank,
// decode tables, settings files, scan memory, image object, symbology table).
int quilmark_main() { return -1; }

// pending: emptying the per-verification pool and setting the try flags.
void pre_scan() {}

// pending: releasing the engine objects in reverse order of start-up.
void free_image_memory() {}
