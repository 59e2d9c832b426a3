#pragma once

// The measuring aperture on the pixel grid: for every pixel cell the exact area
// of the aperture disc that falls into it, so that a pixel half covered by the
// disc weighs half.

#include <cstdint>

// Side of the square grids, row-major: cell (i, j) at index i * APERTURE_GRID + j
// is the unit square [i, i + 1) x [j, j + 1).
constexpr int APERTURE_GRID = 96;
// Centre of the disc of the 16-bit weight tables: the middle of cell (48, 48).
constexpr float APERTURE_CENTRE = 48.5f;

// Area, in square pixels, of the disc of centre (a, b) and radius r inside each
// cell (every cell is cleared first). A disc that does not lie inside the grid
// leaves it cleared.
void fillAperture(float *grid, float a, float b, float r);

// Area between the disc's centre line and its arc over x1 .. x2 (x1 <= x2),
// for a disc of centre coordinate c and radius r on that axis.
float getArea(float x1, float x2, float c, float unused, float r);

// 16-bit weights of a disc of radius halfDiameter256 / 256 pixels centred at
// (48.5, 48.5): 256 for a fully covered cell, the others in proportion to their
// areas. Returns the side of the table.
int fillAperture256(uint16_t *weights, int halfDiameter256);
