/*
 * Chooses between the compact and the full-range address lookup according to AztecSymbol.compact.
 */
#include "engine/aztec/AztecModulePositions.h"

#include "engine/aztec/AztecCompactAddress.h"
#include "engine/aztec/AztecReferenceGrid.h"
#include "engine/aztec/AztecSymbol.h"

MyFloatPoint AztecAddress(int i, int j)
{
    return AztecSymbol.compact ? GetCompactAztecAddress(i, j) : GetAztecAddress(&AztecSymbol, i, j);
}
