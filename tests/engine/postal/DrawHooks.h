#pragma once

// Recorders for the engine's display hooks: each line drawn and each code
// area set, in order, for the postal overlay tests to read back.

#include <vector>

namespace postaltest {

struct DrawnLine {
    int colour;
    float row1, column1, row2, column2;
};

inline std::vector<DrawnLine> drawnLines;
inline std::vector<std::vector<int>> codeAreas;

inline void recordLine(int colour, float r1, float c1, float r2, float c2, int)
{
    drawnLines.push_back({colour, r1, c1, r2, c2});
}

inline void recordArea(int x, int y, int w, int h, int)
{
    codeAreas.push_back({x, y, w, h});
}

}  // namespace postaltest
