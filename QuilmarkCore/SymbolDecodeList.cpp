#include "QuilmarkCore/QuilmarkCore.h"

// pending: the symbol decode records and their slot table.
void QuilmarkCore::ResetSymbolDecodeInfoList(int) {}

// pending: freeing the symbol decode records and their slot table.
void QuilmarkCore::FreeSymbolDecodeInfoList() {}
