/*
 * Pass-through activation and boundary hooks for the DataBar codes, each returning its argument,
 * plus a plain int copy.
 */
#include "engine/linear/DataBarActivation.h"

#include <cstring>

int rss14_activate(int x)
{
    return x;
}

int rss14L_activate(int x)
{
    return x;
}

int rss14e_activate(int x)
{
    return x;
}

int possible_left_boundary(int i)
{
    return i;
}

int possible_right_boundary(int i)
{
    return i;
}

void copy_modules(int *dst, const int *src, int n)
{
    // A zero or negative n copies nothing.
    if (n > 0)
        std::memcpy(dst, src, sizeof(int) * size_t(n));
}
