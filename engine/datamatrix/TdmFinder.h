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
struct EdgeList;
struct QuickDecodeInfo;

constexpr int TDM_MAX_CLOCK_TRACKS = 128;
// Longest edge trace in pixels.
constexpr int TDM_MAX_LINE_LENGTH = 1999;
// Pairs of clock-track candidates one search fits at most. A symbol's read
// fits a few dozen, one or two for each data region of the largest; fine
// rings or a turned checkerboard offer a single L a hundred or more, and
// each pair's fit walks across its tracks.
constexpr int TDM_MOST_TRACK_PAIRS = 256;
// Module-centre grids: module (i, j) of the whole symbol at (i + 1, j + 1).
constexpr int DMX_GRID_SIZE = 185;
// Fixed-pattern modules read with the wrong colour, listed at most.
constexpr int DMX_MAX_FINDER_LIST = 500;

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
    // and the Reed-Solomon blocks; 1 for a known size, else 0.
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

    // Edge tracing (EdgeTracing.cpp). Colours come from the black/white plane
    // (the blurred plane in dot-peen mode); traces stay inside the inner area.
    //
    // Traces every transition met along the scan from start; 0 when the edge
    // pool ran out of records, else 1.
    int SearchScanLine(MyPoint start, DIRECTION dir);
    // Steps from point along dir up to the last pixel before a colour change
    // and returns the pair across it: A the pixel of larger row (or smaller
    // column). Both of one colour when the inner area ended first.
    void FindTrans2(MyPoint *point, DIRECTION dir, MyPointColor *A, MyPointColor *B);
    // One step of the edge follower along the edge between P and Q.
    void FindNewDirection(MyPointColor *P, MyPointColor *Q, MyPointColor *PF, MyPointColor *QF, DIRECTION *dir,
                          unsigned char *stopFlag, int step);
    // Sub-pixel edge point between two adjacent pixels.
    MyFloatPoint PointInterpolation(const MyPointColor &P, const MyPointColor &Q);
    // Traces the edge at P, Q into line: 0 no line (the record stays free),
    // 1 a line traced out on both sides of its start, 2 on one side only.
    int LineSearch(TempEdgeInfo *line, MyPointColor *P, MyPointColor *Q, MyPointColor *PF, MyPointColor *QF,
                   DIRECTION dir, float farSq, float nearSq, unsigned char *stopFlag, int maxLen, int step);
    // The Aztec finder's simpler line search; 0 or 1.
    int AztecLineSearch(TempEdgeInfo *line, MyPointColor *P, MyPointColor *Q, MyPointColor *PF, MyPointColor *QF,
                        DIRECTION dir, float farSq, float nearSq, unsigned char *stopFlag, int maxLen, int step);
    // 1 when the edge point between P and Q lies within width / 2 of the
    // line's chord; a miss is recorded in the line's endTest[side].
    int PointTest(TempEdgeInfo *line, int side, const MyPointColor &P, const MyPointColor &Q, float width);
    // 1 when another good line of the pool has both ends within 3 pixels.
    int CheckIfLineAlreadyFound(const TempEdgeInfo *line);
    // True when the edge between the pixel pair lies on a traced line of the
    // pool, between its ends: a trace from there would follow that line again.
    bool OnTracedLine(const MyPointColor &P, const MyPointColor &Q) const;
    // Row-tilt filter: drops the points more than 15 pixels off the mean row
    // (camera bit value 4) or column.
    void CheckPoints(TempEdgeInfo *line);

    // The L-finder search (LFinder.cpp).
    //
    // One search on the image with the finder's aperture: 0 no symbol, 1 a
    // symbol found and handed on, else the clock-track search's result.
    int FindDmx(int useBlur);
    // Tries the L candidates among the pool's lines not paired before; 0 none
    // accepted, else the clock-track search's result.
    int FindL();
    // True when two of the pool's lines meet as the sides of an L, each at
    // least share of the length the L search takes (slineOffset), or when a
    // line the L search takes could be the long side of a rectangle whose
    // short side, shorter than slineOffset, neither the trace kept nor the L
    // search took: a line under four times slineOffset.
    bool LSeen(float share);
    // Pass k of the re-find's scan lines inside one box; 1 when the box is
    // exhausted or the pool ran out.
    int DpmSearchL(int k, int top, int bottom, int left, int right);
    // With the set-up's X dimension and orientation: true when the L's
    // outermost rows count the modules of a rectangular ECC 200 size; plane
    // holds the colours probed. True at once without those settings.
    bool ValidateLsideLines(unsigned char **plane, TempEdgeInfo *A, TempEdgeInfo *B, int endCase);

    // Start values of the dot-peen stick-size search; writes the set-up's
    // StickSize (DotPeenSearch.cpp).
    void InitStickParams();

    // The clock-track search (ClockTrackSearch.cpp).
    //
    // Finds the tracks opposite the L, counts, sizes and decodes the symbol;
    // 1 found (and decoded unless quick), else 0. endFlags as LCheckEnds;
    // quick 1 returns after the error correction whatever its result.
    int FindClockTrack(TempEdgeInfo *sideA, TempEdgeInfo *sideB, MyFloatPoint corner, unsigned char endFlags,
                       unsigned char quick);
    // Both working tracks' transition profiles.
    void DoSlineLoop(TempEdgeInfo *sideA, TempEdgeInfo *sideB, MyFloatPoint corner);
    // One track's profile: a search line along dir from every point of the
    // walk from .. to, the first skip lines not measured.
    void TraceEdge(IntPoint from, IntPoint to, IntPoint dir, IntPoint diag, int skip, unsigned char colour,
                   ClockTrack *track);
    // Changes into colour along one search line p .. q.
    int CountTransitions(IntPoint p, IntPoint q, IntPoint corner, IntPoint diag, unsigned char colour,
                         ClockTrack *track);
    // 1 when the next peak-valley pair of the track's profile was found.
    int FindVallyCandidate(ClockTrack *track);

    // Multi-region symbols and quick decode (MultiRegion.cpp).
    //
    // Finds the further data regions from the first; 1 when all were found
    // with matching module counts.
    int FindMultiData(unsigned char quick);
    int CheckCTElementCounts();
    // 1 when a quiet zone of the background colour lies beyond the tracks.
    int CheckForMultiDataSegs();
    // Four regions laid out from the saved whole-symbol tracks; 1 when built.
    int FakeFindMultiData();
    // The clock-track search on a stored L, quick; its result.
    int DoQuickDecode(TempEdgeInfo *sideA, TempEdgeInfo *sideB);
    MyFloatPoint FindSymbolCenter(MyFloatPoint p1, MyFloatPoint p2, MyFloatPoint p3, MyFloatPoint p4);

    // L-side helpers (LSideHelpers.cpp).
    //
    // The two L sides as the clock-track search lines; endCase as LCheckEnds.
    void SetupSearchLines(TempEdgeInfo *L1, TempEdgeInfo *L2, MyFloatPoint corner, int endCase);
    // Damage grades of one finder side (0 left, 1 bottom, 2 and 3 the inner
    // sides of four regions) for the modulation levels 0 .. 4.
    void FinderLGapTest(uint8_t *grades, int side);
    // Re-decides the L-width request bits; the last ratio taken, or
    // modulePixels when the vertical bit is clear.
    float CheckLWidth(float modulePixels);

    // Clock-track measures (ClockTrackMeasures.cpp).
    void MeasureTdists4(ClockTrack *track, ClockTrack *partner);
    void GetInkSpread(ClockTrack *track);
    // 1 when an adjacent pair sums to the median pair width.
    int GetMedianBarSpace(ClockTrack *track);
    // Marked share of the elements of a (and b when not null).
    float GetClockTrackInkSpread(ClockTrack *a, ClockTrack *b);
    float GetVerticalBWG();
    float GetHorizontalBWG();
    float CTTransitionRatioTest2(unsigned char type);
    void SaveCTInfo();

    // Clock-track fitting and symbol geometry (ClockTrackFit.cpp).
    // valleyLine: the search line the outer edge is crossed from.
    void FindCTLine2(ClockTrack *track, int valleyLine);
    float ProcessCTOffset(ClockTrack *track, int count);
    void GetSymbolPoints();
    void FlipVertCT();
    // which 0: the bottom side into horzTrack; 1: the left side into vertTrack.
    void FillLCenterArrays(char which);
    void FindOuterSymbolPoints();
    void MakeNewCTImage();
    // Next edge from colour c1 to c2 along the track's centre line; (-1, -1)
    // when none lies inside the image and the track's span.
    MyFloatPoint GetNextEdge(MyFloatPoint from, int dir, ClockTrack *track, unsigned char c1, unsigned char c2);
    void FillEdgeList(EdgeList *list, MyFloatPoint p, ClockTrack *track, int dir, unsigned char flip);

    // Module centres and sampling (ModuleCentres.cpp). Positions a caller
    // cannot place come back as (0, 0).
    int GetCenters3(ClockTrack *track, ClockTrack *partner);
    MyFloatPoint GetQuadrantBitCenter2(int i, int j, ClockTrack *a, ClockTrack *b);
    MyFloatPoint GetQuadrantBitCenter(int i, int j, ClockTrack *a, ClockTrack *b);
    MyFloatPoint GetBitCenter(int i, int j);
    // Data module (row, col), 1-based mapping-matrix coordinates.
    MyFloatPoint GetModuleCenter_DataOnly(int row, int col);
    // The symbol found has several data regions (side by side, or square).
    bool SeveralRegions() const;
    MySignedPoint TranslateDataToSea(int row, int col);
    // Bit of whole-symbol module (i, j): 1 for a marked module.
    int GetBitSea(int i, int j);
    // The same bit under the name the results layer also uses.
    int GetBit2(int i, int j) { return GetBitSea(i, j); }
    void CheckForInvert();
    int CheckRightQZColor();
    int CheckLeftQZColor();
    // 1 when p lies inside the image's inner area, limits included.
    int CheckPixelBounds(MyFloatPoint p);
    void XoutBit2(int row, int col, unsigned char dataOnly);
    void DrawFinderErrorBitmap(const MySignedPoint *list, int count);

    // Print-quality measures of the decoded symbol (FinderMeasures.cpp),
    // into verifyInfo. Module lists hold (row, column): the error list in
    // 0-based mapping-matrix positions, the finder list in symbol positions.
    //
    // Codeword modulation and reflectance margin graded against the error
    // correction; 1 when the grade was stored, 0 when the placement does not
    // resolve. The helpers take the five level counts in turn to codewords
    // worse than each level, to the grades of their notional unused error
    // correction, and to the grade.
    int ModFillModuleArray(MySignedPoint *unused, int unusedCount);
    int CalcReflMargin(MySignedPoint *errors, int count);
    int ModCalcRemainder(int *counts);
    int ModCalcUEC(int *counts);
    int ModComputeFinalGrade(int *grades);
    void GetAxialNonuniformity();
    void GridNonUniformity();
    // Largest distance of a measured module centre from its ideal one over
    // rows firstRow .. endRow - 1 and columns firstCol .. endCol - 1, percent
    // of the module pitch.
    float CTGridNonU(unsigned firstRow, unsigned endRow, unsigned firstCol, unsigned endCol);
    void Contrast_Uniformity();
    // Fixed pattern damage: L sides, quiet zones and inner solid lines,
    // transition ratios and clock-track regularity; the finder list gains the
    // wrongly coloured fixed-pattern modules. The list's count.
    int FinderTest2(MySignedPoint *list, int *count);
    // One solid segment from start to end inclusive (row, column): its damage
    // profile; entry 0.
    int FinderQZTest3(MySignedPoint start, MySignedPoint end, unsigned char *profile, MySignedPoint *list, int *count);
    int FindBadFinderModules(MySignedPoint *list, int *count);
    // Appends (row, col) unless listed or the list is full; 1.
    int AddModuleToBadList(int row, int col, MySignedPoint *list, int *count);
    int MultiDataMode();
    // Modulation of symbol module (row, col), 0 for a listed one; dark (when
    // not null) tells whether it counts as dark, a listed module counting as
    // the other colour.
    float ModofModule(MySignedPoint *errors, int errorCount, MySignedPoint *finderErrors, int finderCount, int row,
                      int col, unsigned char *dark);
    // The display colour of every module circle, by its modulation.
    void DrawModCircles(MySignedPoint *errors, int errorCount, MySignedPoint *finderErrors, int finderCount);
    // AS9132 dot quality of the decoded symbol (DotQuality.cpp); draw also
    // completes the overlay fields of the failed-module records.
    void DoCircleSearch(short draw);

    // Theoretical grid (TheoreticalGrid.cpp).
    void CreateSymbolCenters();
    MyFloatPoint GetTheoreticalModuleCenters(int i, int j);
    int CenterIsBlackOrWhite(int i, int j);
    // The ideal grid through the display hooks: a line between each pair of
    // neighbouring ideal module centres of the symbol.
    void DrawTheoreticalGrid();
    // Border entries of the ideal grid: the evenly spaced clock-track centres
    // (MultiRegion.cpp, with the multi-region search).
    void GetTheoreticalCTCenters();
    // One region's share: its tracks, module rows r0 .. r1 - 1 and columns
    // c0 .. c1 - 1 of the whole symbol.
    void FindTheoreticalClockTrackCenters(ClockTrack *h, ClockTrack *v, unsigned r0, unsigned r1, unsigned c0,
                                          unsigned c1);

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
    unsigned char multiDataRegions = 0;  // 0 one region, 2 side by side, 4, 16 or 36 in a square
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
    // L candidates this attempt handed to the clock-track search.
    int lCandidates = 0;
    // Steps the edge follower made in this attempt, and the most it may
    // make: half a step for each pixel of the image.
    long traceSteps = 0;
    long traceStepBudget = 0;
    bool TraceBudgetSpent() const { return traceSteps >= traceStepBudget; }
    // The clock-track searches of this search: the pixels their profile
    // lines walked, and the most they may walk, eight for each pixel of the
    // image; the pairs of track candidates they fitted.
    long profileSteps = 0;
    long profileStepBudget = 0;
    int trackPairs = 0;
    bool TrackSearchSpent() const { return profileSteps >= profileStepBudget || trackPairs >= TDM_MOST_TRACK_PAIRS; }
    QuickDecodeInfo *quickInfo = nullptr;

private:
    // Construction and re-arming alike.
    void arm(Bitmapfile *image, DmxVerifyInfo *info, float apertureDiam, bool clearTracks);
};

// The finder.
extern TdmFinder *tdm;

// 1 while the multi-region search runs.
extern int finding_multi_data;
// Clock-track pairs the search accepted (a debugging aid).
extern int gccounter;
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
