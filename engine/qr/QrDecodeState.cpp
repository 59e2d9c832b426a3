/*
 * Defines the shared decode record, its codeword buffers and the error-module list, plus small
 * accessors. qr_data_module takes the row and column from the first two int16 values of each
 * 4-byte datapos entry.
 */
#include "engine/qr/QrDecodeState.h"

#include <cstring>

#include "QuilmarkCore/EngineStartup.h"

qrDecArgs qrDec = {};
int32_t intqrsize = 0;

int32_t cw[QR_MAX_CODEWORDS];
int32_t corrcw[QR_MAX_CODEWORDS];
int32_t data[QR_MAX_DATA_CODEWORDS];
int32_t numErrorInBlock[QR_MAX_BLOCKS];
int32_t cwStartBitPos[QR_MAX_CODEWORDS];

QrModule errormods[QR_ERROR_MODULES];
int nummoderrors = 0;

void qr_mark_error_module(int row, int column)
{
    // A negative or full count leaves the list as it is.
    if (nummoderrors < 0 || nummoderrors >= QR_ERROR_MODULES)
        return;
    errormods[nummoderrors].row = static_cast<int16_t>(row);
    errormods[nummoderrors].column = static_cast<int16_t>(column);
    ++nummoderrors;
}

bool qr_data_module(int index, QrModule *module)
{
    if (datapos == nullptr || index < 0 || index >= DATAPOS_ENTRIES)
        return false;
    int16_t pair[2];
    std::memcpy(pair, datapos + 4 * index, sizeof pair);
    module->row = pair[0];
    module->column = pair[1];
    return true;
}

int GetQrSize()
{
    return intqrsize;
}

int GetQRSize2()
{
    return intqrsize;
}
