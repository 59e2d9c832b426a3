/*
 * Each call answers at once with a constant; waitrel returns its argument unchanged.
 */
#include "engine/device/Keypad.h"

int debounce()
{
    return -1;
}

int waitrel(int key)
{
    return key;
}

int keypressed()
{
    return 0;
}
