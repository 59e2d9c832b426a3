#pragma once

// The MaxiCode decoder object: one per process, made by the first MaxiCode
// run and kept, so the overlays and reports read the last run's results
// from it. Module arrays are indexed [column 0..29][row 0..32], rows counted
// from the top of the oriented symbol; resampled images store their first
// index along the image's columns and their second along its rows.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

class Bitmapfile;
struct COMPLEX;

namespace BWXmlReport {
class ElementSymbolData;
}

constexpr int MAXI_COLUMNS = 30;
constexpr int MAXI_ROWS = 33;
constexpr int MAXI_CODEWORDS = 144;
constexpr int MAXI_PRIMARY = 20;
constexpr int MAXI_HALF = 62;
constexpr int MAXI_BITS = 864;
// The text holds the longest message: numeric shifts turn six codewords into
// nine digits, and the carrier fields add 18 characters.
constexpr int MAXI_TEXT_SIZE = 256;
constexpr int MAXI_PEAK_CAPACITY = 14;
// Image pixels the bull's-eye scores of a run may read, both thresholds
// together. A symbol's search reads up to 1.5 million of them (seven
// candidates about a bull's eye of 87 pixels among dense data); a frame of
// stripes or squares passes the run tests at nearly every dark run, reads
// them all in about a tenth of a second, and the run ends.
constexpr double MAXI_SCORE_WORK = 8e6;

// The grade block: grades 0 (F) to 4 (A), percentages as integers.
enum MaxiGrade {
    MAXI_OVERALL,
    MAXI_UEC,
    MAXI_UEC_PERCENT,
    MAXI_SC,
    MAXI_SC_VALUE,
    MAXI_MODULATION,
    MAXI_MARGIN,
    MAXI_ANU,
    MAXI_ANU_PERCENT,
    MAXI_GNU,
    MAXI_GNU_PERCENT,
    MAXI_FPD,
    MAXI_ORIENTATION,
    MAXI_RING_CONTINUITY,
    MAXI_RING_GROWTH,
    MAXI_DECODE,
    MAXI_PRINT_GROWTH,
    MAXI_PRINT_GROWTH_PERCENT,
    MAXI_GRADE_COUNT
};

struct MaxiPeak {
    double magnitude;
    int b;  // bin along the image's rows, signed
    int a;  // bin along the image's columns, signed
};

class MaxiDecoder {
public:
    // Bull's-eye search and lattice (MaxiFinder.cpp).
    // The window's threshold halfway between the mean of its brightest and of
    // its darkest pixels, each a share of the window; returns the difference
    // of the two means.
    double GetThreshold(double share = 0.1);
    // False, with no black/white image made, when the window is too plain to
    // hold a symbol.
    bool SetImage(Bitmapfile *image, double share = 0.1);
    int FindCenter();
    // A second bull's-eye search, which nothing runs: the rows are
    // correlated with the bull's eye expected at finderSpan's width, and a
    // candidate that scores as FindCenter's do is taken. 1 found, 0 not.
    int FindCenterSetSize();
    void createlowres();
    void createhighres();
    static double kernel(double a, double b);
    double confirmcenter();
    void blankcenter();
    void BlackEdges();
    void runFFT();
    // 0 when fewer than six lattice peaks survive, else 1.
    int findtopn();
    void reverse();
    // The three orientation samples of direction k (1 light, 0 dark).
    const uint8_t *ask(double &x, double &y, int direction);

    // Module reading (MaxiModules.cpp).
    void move(double &x, double &y, int direction, int steps);
    void readdata();
    void makecharstreams();

    // Smallest and largest moduleX and moduleY of the four corner modules.
    MyFloatPoint GetUpperLeftBoundingPoint() const;
    MyFloatPoint GetLowerRightBoundingPoint() const;

    // Grading (MaxiGrading.cpp).
    void gradecenter();
    void gradeLNbygrid();
    void calcprintgrowth();
    void computegrades();

    // The MaxiCode symbol entry of the XML report, or null.
    BWXmlReport::ElementSymbolData *XMLreport();

    double latticeFilterRadius;
    int refineMinimum;
    int walkColumnAddress;
    int walkRow;
    int searchTop, searchBottom, searchLeft, searchRight;
    int searchWidth, searchHeight;
    float apertureDiameter;
    int primaryCodewords[MAXI_PRIMARY];
    int secondaryEven[MAXI_HALF], secondaryOdd[MAXI_HALF];
    uint8_t rawPrimary[MAXI_PRIMARY], rawEven[MAXI_HALF], rawOdd[MAXI_HALF];
    uint8_t rawCodewords[MAXI_CODEWORDS];
    uint8_t *correctedCodewords;
    uint8_t *messageCodewords;
    char *messageText;  // MAXI_TEXT_SIZE bytes
    int codewordModulation[MAXI_CODEWORDS];
    int bitColumn[MAXI_BITS + 1], bitRow[MAXI_BITS + 1];
    int messageLength;
    int mode;
    int serviceClass, countryCode;
    char *postalCodeText;  // 7 bytes
    int postalCodeNumber;
    bool structuredAppend;
    int appendPosition, appendTotal;
    uint8_t threshold;
    double latticeX[6], latticeY[6];
    double centerScore;
    double centerScoreNorm;
    int centerX, centerY;
    uint8_t moduleDark[MAXI_COLUMNS][MAXI_ROWS];
    int finderSpan;
    double finderDiameter;
    // The bull's eye's height over its width: 1 for a round one.
    double finderAspect = 1;
    double moduleX[MAXI_COLUMNS][MAXI_ROWS], moduleY[MAXI_COLUMNS][MAXI_ROWS];
    double idealX[MAXI_COLUMNS][MAXI_ROWS], idealY[MAXI_COLUMNS][MAXI_ROWS];
    uint8_t moduleGrey[MAXI_COLUMNS][MAXI_ROWS];
    uint8_t rmax, rmin;
    int primaryErrors, evenErrors, oddErrors;
    // Row axis, down-right axis, down-left axis.
    double axisMinimum[3], axisMaximum[3], axisSum[3];
    int axisCount[3];
    double gridDeviation;
    int orientationErrors;
    double printGrowth;
    bool noIsolatedModules;
    double ringError;
    double ringGrowth;
    int grades[MAXI_GRADE_COUNT];  // indexed by MaxiGrade
    bool sizeOutOfRange;
    float horizontalSize, verticalSize;
    unsigned char **greyRows;
    unsigned char **bwRows;
    uint8_t lowCrop[128][128];
    uint8_t highCrop[256][256];
    uint8_t lowRes[192][192];
    uint8_t edgeImage[256][256];
    uint8_t highRes[384][384];
    COMPLEX **fftRows;
    MaxiPeak *peaks;
    int peakCapacity;

    // Not of the record: the image size, its unblurred plane, whether the
    // grid image is built (walks before it take plain lattice steps), and the
    // bull's eye measured through its centre (the outer ring's inner
    // diameter and the centre, in image pixels).
    int imageWidth, imageHeight;
    unsigned char **frameRows;
    bool gridReady;
    double ringDiameter;
    double ringCentreX, ringCentreY;
    // The centre module in grid coordinates, where every walk starts: the
    // bull's eye's measured centre, which the grid's middle pixel (the
    // found centre's) can miss by half a pixel.
    double originX, originY;
    // What is left of MAXI_SCORE_WORK in this run.
    double scoreWorkLeft;
};

// The decoder of the process; null until the first MaxiCode run.
extern MaxiDecoder *maxiDecoder;

// Bit number 1..864 of each module position [row][column] in the symbol's
// module sequence; 0 no data bit, -1 a fixed dark module, -2 the centre.
extern const int maxbits[MAXI_ROWS][MAXI_COLUMNS];

// True for the positions of the bull's-eye area (row, column).
bool maxiInBullseye(int row, int column);

// Resamples n x n pixels of sx by sy around the centre into out (first
// index along the image's columns), weighting partly covered pixels by
// their share; only the square of indices from..to - 1 (to -1: n) when
// less is read.
void maxiResample(const MaxiDecoder &d, double sx, double sy, int n, uint8_t *out, int from = 0, int to = -1);

// Unused error correction U of the primary message and the worse secondary
// half (negative when a block failed).
double maxiUnusedCorrection(const MaxiDecoder &d);
// Modulation of the module at (row, column): its grey's distance from the
// threshold over that of the extreme on its side (0 for an empty range).
double maxiModuleModulation(const MaxiDecoder &d, int row, int column);
// The largest deviation of an axis's mean neighbour distance from the
// nominal 0.88 finder units; -1 without any.
double maxiAxialDeviation(const MaxiDecoder &d);
