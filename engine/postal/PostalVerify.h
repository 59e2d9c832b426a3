#pragma once

// Postal bar code verification of a region and the overlay results of the decoded symbol.

#include "QuilmarkCore/Geometry.h"
#include "engine/postal/PostalGrading.h"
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
    PostNetGrades grades;  // written only by a decoded run
    // Pixels the tracking pole and its probe examined over the search.
    uint64_t pixelsExamined = 0;
};

// The current record, replaced by every run.
extern std::unique_ptr<PostNetResults> postNetResults;

// Bars one run follows with the tracking pole at most. A symbol is read
// within its first few candidate bars, past a line or two of text, a damaged
// one within a few dozen; a KIX crossed by thin dashed dark rows was read at
// its 131st. Dots or a checkerboard offer a candidate at every few pixels of
// the frame.
constexpr int kMostPoleScans = 256;

// Pixels the tracking pole and its probe examine in one run at most. A
// symbol of any kind at 1.1 to 6 mils a pixel, turned, blurred or noisy, is
// read within 1.2 million; beside a tall linear symbol, whose bars the
// search follows first, within 11 million; a KIX crossed by dashed rows
// within 5. The bars of squares nested about a point off the frame's
// middle, hundreds of pixels tall and followed by a probe 60 pixels across,
// took 8.6 billion over the 256 candidate bars.
constexpr uint64_t kMostPixelsExamined = 64'000'000;

// 0 decoded, 1 no image, 2 zero rows, 3 zero columns, 4 no candidate
// decoded (the end of the image, the most bars the search follows or the
// most pixels it examines), 5 cancelled.
unsigned processBarCode(Bitmapfile *image, int top, int bottom, int left, int right, PostNetResults *results);

}  // namespace postal

// The aperture, tenths of a mil, the postal decoders read the frame through.
constexpr int POSTAL_APERTURE = 80;

// The postal decoders on the region: 1 when a candidate decoded, else 0.
// postal::postNetResults then holds the decoded text.
int RunPostNet(Bitmapfile *image, int top, int bottom, int left, int right);

namespace postal {
// The overlay colour code (MYCOLOR) of an acceptance value.
int8_t GetColorFromAcceptance(PostNetAcceptanceValue value);
}  // namespace postal

// The overlay of the current record. Points are (row, column); corners of
// the quiet zone 1 bottom-left, 2 bottom-right, 3 top-left, 4 top-right, of
// a bar 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right; (0, 0)
// without a bar code. A bar or gap index outside the code throws
// std::out_of_range.
MyFloatPoint GetPnQZCorner(int corner);
int GetPnQZColor();
int GetPnBarCount();
uint8_t GetPnThreshold();
MyFloatPoint GetPnCorner(int bar, int corner);
int GetPnBarWidthColor(int bar);
int GetPnBarHeightColor(int bar);
// The end on bar `bar` (first) or on the next bar of the centre line's
// piece between them.
MyFloatPoint GetPnCenterLineSpacingPoint(int bar, bool first);
int GetPnSpaceColor(int bar);
// The overlay of the decoded symbol through the display hooks.
void DrawPnGrid();
