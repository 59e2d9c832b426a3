#include "engine/linear/Code128.h"

#include "engine/linear/SymbologyTable.h"

unsigned char c128_link;
int do_tassimo;
int tassimo_type;

// pending: the Code 128 decoder hooks (simple_main with c128_bwg, c128_qz,
// c128_qz_size and the per-session pair); until then the slot has no hooks and
// Code 128 decodes nothing.
int c128_install()
{
    return install_empty_slot(SYMBOLOGY_C128);
}

// pending: the Code 128 framework hooks (character, start, stop, check).
void c128_activate() {}

// pending: the code-set state of the Code 128 decoder.
void initC128Params(int) {}

// pending: the Code 128 symbol values of the last decode.
int c128_f1_ean128_format()
{
    return 0;
}
