/*
 * Checks an element against a row address pattern's X entry from rap_xt: edge_affected matches the
 * entry plus one, t_affected also the entry itself.
 */
#include "engine/stacked/RapAffectedElements.h"

#include "engine/stacked/StackedScanGrading.h"

int edge_affected(int element, int number0, int kind, int shift)
{
    return element == rap_xt(number0, kind, shift) + 1 ? 1 : 0;
}

int t_affected(int element, int number0, int kind, int shift)
{
    return edge_affected(element, number0, kind, shift) | edge_affected(element + 1, number0, kind, shift);
}

int el_affected(int, int, int value)
{
    return value;
}
