#pragma once

// The QR Code finder-pattern search: scan lines across the image's inner area
// find the 1:1:3:1:1 runs of finder patterns, the hits of one finder gather in
// one record, scans across each record confirm it, its four outer sides and
// two centre lines are fitted, and the records that cannot be finders are
// dropped. Triples of records whose centres form a right angle with equal legs
// are then ordered into upper-left, upper-right and lower-left finders with
// the symbol size they imply.
//
// Points are (row, column); a search line of type XFROMY runs across the
// image, YFROMX down it.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

constexpr int QR_MAX_PATTERNS = 400;
// Hits whose edge points a record keeps, across and down.
constexpr int QR_PATTERN_POINTS = 100;
// Sample index of image pixel 0 on a scan line.
constexpr int QR_CAM_LEADER = 32;

struct qrFinderPattern {
    float centreX, centreY;          // column and row of the centre, once fitted
    int32_t leftMost, rightMost;     // outer columns over the hits across
    int32_t topMost, bottomMost;     // outer rows over the hits down
    float firstCoreStart, firstCoreEnd;  // centre element of the first hit, columns
    int32_t firstRow;
    float lastCoreStart, lastCoreEnd;    // of the latest hit; lastCoreStart 0: one hit only
    int32_t lastRowStart, lastRowEnd;
    float vFirstStart, vFirstEnd;        // centre element of the first hit down, rows
    float vLastStart, vLastEnd;          //   and of the latest one
    float widthSpan;                     // four modules along the top and bottom sides
    MyFloatPoint heightAxis;             // top side's midpoint less the bottom side's
    float heightSpan;
    MyFloatPoint widthAxis;              // left side's midpoint less the right side's
    float size;                          // about four modules
    int32_t hitCount;
    int8_t polarity;                     // 1: dark outer ring on a light ground
    // Per hit the outer edge, the inner edge of the ring and the centre
    // element's edge, from each side.
    MyFloatPoint *leftEdges[3], *rightEdges[3], *topEdges[3], *bottomEdges[3];
    Aline leftLine, rightLine, topLine, bottomLine;
    MyFloatPoint *hMidpoints, *vMidpoints;
    Aline hMidLine, vMidLine;
    int8_t edgesAcrossSet;
    int32_t vHitCount;
};

// What a QR Code run may spend before anything decodes, in pixels sampled:
// by the scans that confirm finder records, and by the triples placed (their
// timing patterns and alignment walks) and the thresholds of the decode
// attempts of finder triples and Micro QR finders. A symbol's own
// search spends less than two frames of each; texture, noise and fine
// stripes offer finder-like runs and triples without end. Once spent, the
// run starts no scan, decode or attempt and reads nothing. A run that
// decoded regrades its symbol at other apertures without a budget.
struct QrSearchBudget {
    long confirmSamples = 0, confirmBudget = 0;
    long thresholdSamples = 0, thresholdBudget = 0;
    bool decoded = false;
    // Sets the budgets for a frame of that many pixels and clears the counts.
    void Start(long framePixels);
    bool Spent() const
    {
        return !decoded && (confirmSamples >= confirmBudget || thresholdSamples >= thresholdBudget);
    }
};
extern QrSearchBudget qrBudget;
// Frames' worth of pixels of each budget.
constexpr long QR_CONFIRM_FRAMES = 3;
constexpr long QR_THRESHOLD_FRAMES = 4;

extern qrFinderPattern qr_patterns[QR_MAX_PATTERNS];
extern int num_qr_patterns;
// Whether the last search met a finder's run pattern across on two lines or
// more, and on no more than the lines through its centre element, confirmed
// down or not.
extern bool qr_seen_across;
// The triple being tried and the size it implies.
extern int qr_ul, qr_ur, qr_ll;
extern float qr_size;
// 1 when the first sample of the current scan line is dark.
extern int starts_on_bar;

// The direction across in: slope 0 stays 0, any other slope is negated; the
// type is the other one; the intercept is left as it was.
void PrepareSearchLine(Aline *out, const Aline *in);
// Pattern size (about four modules, in samples) of the five elements from
// index on the current line; 0 when they are no finder.
float qr_finder_ratios(int index);
int similar_size(int a, int b);
int element_pixel(int index);
// Sub-pixel position, in pixels, where the samples cross threshold beside
// sample index; the threshold value counts as dark.
float DoInterpolation(const unsigned char *samples, int index, unsigned threshold);
// Samples line through (row, column) from column + step to the inner area's
// edge; the sample count.
int get_from_camera(Aline *line, int row, int column, int step);
// Samples the line down through (row, column) across the inner rows from
// .. to and makes its elements, the first from the first sample; data_len.
int prepare_vertical_scan(Aline *line, int column, float row, int from, int to);
// Elements of count samples against threshold into load_buf, run_count,
// data_len and starts_on_bar; data_len.
int prepare_image_scan(const unsigned char *samples, int count, int threshold);

void init_qr_pattern(int index);
void init_qr_patterns();
void remove_pattern(int index);

float dist(float x1, float y1, float x2, float y2);
float finder_dist(int a, int b);

// One pass of the search with the given search line (slope 0 or 0.9): scan,
// prune, confirm and fit the finders. 0 when cancelled.
int qr_search_patterns(const Aline *searchLine, int pass);
// Fits the six lines of one record; 1.
int FindFinderPatternEdges(int index);
// The ordered triple with its version, or -1; b is the corner that
// qr_triple_corner gave for the three records.
int qr_try(int a, int b, int c);
int qr_oriented(int ul, int ur, int ll);
// The corner of the triple when the three records are alike in polarity and
// size and their centres form a corner near square with legs of near the
// same length, as a symbol shows them in perspective, else -1.
int qr_triple_corner(int i, int j, int k);
// A cross at (row y, column x) on the display image.
void show_marker(int x, int y, MYCOLOR colour);
