#pragma once

// Postal bar code verification of a region and the overlay results of the decoded symbol.

#include "QuilmarkCore/Geometry.h"
#include "engine/postal/PostalTypes.h"

#include <memory>
#include <string>

class Bitmapfile;

namespace postal {

// The result of one postal run.
struct PostNetResults {
    // The decoded candidate; after a failed run the failed candidate with
    // the most bars, or none.
    std::unique_ptr<PostNetBarCode> barCode;
    std::string decodedText;
    std::string log;  // the failures met, one per line
    uint8_t threshold = 0;
    std::string version;
    std::string timing;  // stage times, only when the run decodes
    std::unique_ptr<PostNetBar> firstBar;
    LineSegment centreSegment;
    LineSegment topEdgeSegment;
    LineSegment bottomEdgeSegment;
    // pending: the grade block (postal grading and reports).
};

// The current record, replaced by every run.
extern std::unique_ptr<PostNetResults> postNetResults;

// 0 decoded, 1 no image, 2 zero rows, 3 zero columns, 4 end of image (no
// candidate decoded), 5 cancelled.
unsigned processBarCode(Bitmapfile *image, int top, int bottom, int left, int right, PostNetResults *results);

}  // namespace postal

// The postal decoders on the region: 1 when a candidate decoded, else 0.
// postal::postNetResults then holds the decoded text.
int RunPostNet(Bitmapfile *image, int top, int bottom, int left, int right);

MyFloatPoint GetPnQZCorner(int);
int GetPnQZColor();
int GetPnBarCount();
MyFloatPoint GetPnCorner(int, int);
int GetPnBarWidthColor(int);
int GetPnBarHeightColor(int);
MyFloatPoint GetPnCenterLineSpacingPoint(int, bool);
int GetPnSpaceColor(int);
// The overlay of the decoded symbol through the display hooks.
void DrawPnGrid();
