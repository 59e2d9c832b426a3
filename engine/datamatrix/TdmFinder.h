#pragma once

// The Data Matrix finder object: the image and two-dimensional record it works
// on, the aperture and the search limits derived from it, the search centre,
// the edge-line pool, the clock tracks and the symbol found. One instance,
// made at engine start and re-armed before every search; the QR Code, Aztec
// and row-tilt code use it as a toolkit on their own regions.
//
// A point's x is the image row, its y the column.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"
#include "engine/datamatrix/EdgeLines.h"

class Bitmapfile;
class DmxVerifyInfo;
struct ClockTrack;
struct QuickDecodeInfo;

constexpr int TDM_MAX_CLOCK_TRACKS = 128;
// Longest edge trace in pixels.
constexpr int TDM_MAX_LINE_LENGTH = 1999;
// Module-centre grids: module (i, j) of the whole symbol at (i + 1, j + 1).
constexpr int DMX_GRID_SIZE = 185;

class TdmFinder {
public:
    // apertureDiam: the synthetic-aperture diameter in pixels.
    TdmFinder(Bitmapfile *image, DmxVerifyInfo *info, float apertureDiam);
    ~TdmFinder();
    TdmFinder(const TdmFinder &) = delete;
    TdmFinder &operator=(const TdmFinder &) = delete;

    // Re-arms the object for a new search: empties the edge pool; the clock
    // tracks survive once a Data Matrix symbol is decoded, the pointer aim
    // while any two-dimensional finder is on.
    void TdmInit(Bitmapfile *image, DmxVerifyInfo *info, float apertureDiam);
    // Grey extremes and global threshold over the decoded symbol's area with
    // its quiet-zone ring, into the record, the image and gtmax/gtmin/gthresh.
    void GetNewGlobalTresh();
    // Image position of module (i, j) of the whole symbol, -1 .. size.
    MyFloatPoint GetModuleCenter_SeaOfPoints(int i, int j);

    // ECC 200 symbol attributes (SymbolAttributes.cpp): looks the whole
    // symbol's rows x cols up and sets the codeword counts, the data regions
    // and the Reed-Solomon blocks; 1 for a known size of at most four data
    // regions, else 0.
    int CalcCWinfo();
    int NumDataCW();
    int NumCorrCW();
    int NumTotalCW();
    // Module placement over the mapping matrix of rows x cols data modules
    // (Ecc200Placement.cpp): ecc200 fills arrayVals, FillArray reads the
    // modules into finarray, GetColorofModule gives the bit of the module at
    // 1-based mapping position (row, col), and DrawErrorBitmap lists the
    // mapping positions of the bits in which a[j] and b[j] (codeword index[j])
    // differ, returning their number (out holds 8 per codeword).
    void ecc200();
    // The placement's shapes: one bit, a whole codeword, the four corners.
    void module(int row, int col, int chr, int bit);
    void utah(int row, int col, int chr);
    void corner1(int chr);
    void corner2(int chr);
    void corner3(int chr);
    void corner4(int chr);
    void FillArray();
    int GetColorofModule(int row, int col);
    int DrawErrorBitmap(unsigned char *a, unsigned char *b, int *index, int count, MySignedPoint *out);

    float apertureDiam = 0;
    float reducedAperture = 0;
    float stickSize = 0;
    ClockTrack *clockTracks[TDM_MAX_CLOCK_TRACKS] = {};
    int numClockTracks = 0;
    int sline1Step[2] = {};
    int sline2Step[2] = {};
    float sline2Slope = 0;
    float sline1Slope = 0;
    float sline1Intercept = 0;
    float sline2Intercept = 0;
    LINETYPE sline2Type = XFROMY;
    LINETYPE sline1Type = XFROMY;
    int sline2Sign = 0;
    int sline1Sign = 0;
    unsigned char localThresh = 0;
    Bitmapfile *image = nullptr;
    float centerRow = 0, centerCol = 0;
    float pointerRow = 0, pointerCol = 0;
    int16_t usePointer = 0;
    int maxLineLength = 0;
    TempEdgeInfo *curEdge = nullptr;
    float slineOffset = 0;
    float searchStep = 0;
    float lineEndTolerance = 0;
    float traceFarSq = 0;
    float traceNearSq = 0;
    unsigned char traceFlag = 0;
    int traceInc = 0;
    MyPointColor tracePoints[8] = {};
    DIRECTION traceDir = DIR_UP;
    int rows = 0, cols = 0;
    int dataCodewords = 0;
    int corrCodewords = 0;
    int regionRows = 0, regionCols = 0;
    int numRegions = 0;
    int numBlocks = 0;
    MyFloatPoint lCorner = {};
    ClockTrack *track1 = nullptr;
    ClockTrack *track2 = nullptr;
    int stickCur = 0, stickUpper = 0, stickStep = 0;
    double bisectSlope = 0, bisectIntercept = 0;
    LINETYPE bisectType = XFROMY;
    unsigned char multiDataRegions = 0;  // 0 one region, 2 side by side, 4 two by two
    unsigned char multiDataAlt = 0;
    MyFloatPoint outerCorners[4] = {};
    DmxVerifyInfo *verifyInfo = nullptr;
    ClockTrack *vertTrack = nullptr;
    ClockTrack *horzTrack = nullptr;
    int vertCount = 0, horzCount = 0;
    float modCounts[5] = {};
    float moduleModCounts[5] = {};
    EdgeInfoManager edgeMgr;
    int trackGapRow = 0, trackGapCol = 0;
    int edgesTaken = 0;
    QuickDecodeInfo *quickInfo = nullptr;

private:
    // Construction and re-arming alike.
    void arm(Bitmapfile *image, DmxVerifyInfo *info, float apertureDiam, bool clearTracks);
};

// The finder.
extern TdmFinder *tdm;

// 7.5 apertures: the radius of the threshold search around the centre.
extern double diameter;
// The global threshold between gtmin and gtmax (CalibrationMeasures.h).
extern unsigned gthresh;
// Grey value at every module centre of the symbol grid, indexed like the
// record's module-centre grid.
extern unsigned char CentersBlur[DMX_GRID_SIZE][DMX_GRID_SIZE];

// The camera's aperture reduction in pixels.
float GetApertureReductionAmount();
// tdm's reducedAperture: its aperture less the reduction, at least 0.01; the
// value set (0 without a finder).
float CalculateApertureReduction();
// Grey value at the centre of every module (first .. last row and column,
// inclusive) into CentersBlur, taken through the aperture with blurring on;
// never read outside the image.
void BlurCenters(int firstRow, int lastRow, int firstColumn, int lastColumn);
// Square root; 0 below 1e-7 and for not-a-number.
float SquareRoute(float v);
// Removes the perspective of the tilted camera heads from a point of a
// 960 x 1280 frame; other heads leave it as it is.
MyFloatPoint Undistort(MyFloatPoint p);
