#pragma once

// The decoded message of the corrected data codewords: bit unstuffing, the
// five character modes and Binary Shift, FNC1 and ECI through FLG(n), and
// the structured-append header.

#include "engine/aztec/AztecSymbol.h"

// Decodes into msgBuff (outMsgBuf) and msgLen, the structured-append fields,
// gs1FuncFlag and the FNC1 flags of dm_outFlags(). 1 when the message was
// decoded; 0, with an empty message, when it or its FNC1 flags would pass
// their buffers. An identifier past 99 characters keeps its first 99.
int AztecDataDecode(AZTEC_SYMBOL *symbol);
