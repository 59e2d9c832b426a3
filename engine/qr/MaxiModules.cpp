// The MaxiCode modules read along the rebuilt lattice, the 144 codewords
// with their correction, and the module colours rewritten from it.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/DmxVerifyInfo.h"
#include "QuilmarkCore/FFT2d.h"
#include "engine/qr/MaxiDecoder.h"
#include "engine/qr/MaxiErrorCorrection.h"
#include "engine/qr/MaxiMessage.h"
#include "engine/qr/MaxiVerify.h"

// Bit numbers of the module positions [row][column] in the symbol's module
// sequence: the primary message (bits 1-120) around the bull's eye, the
// secondary message (121-864) in the bands above, below and at the right.
const int maxbits[MAXI_ROWS][MAXI_COLUMNS] = {
    {122, 121, 128, 127, 134, 133, 140, 139, 146, 145, 152, 151, 158, 157, 164, 163, 170, 169, 176, 175, 182, 181, 188, 187, 194, 193, 200, 199, -1, -1},
    {124, 123, 130, 129, 136, 135, 142, 141, 148, 147, 154, 153, 160, 159, 166, 165, 172, 171, 178, 177, 184, 183, 190, 189, 196, 195, 202, 201, 817, 0},
    {126, 125, 132, 131, 138, 137, 144, 143, 150, 149, 156, 155, 162, 161, 168, 167, 174, 173, 180, 179, 186, 185, 192, 191, 198, 197, 204, 203, 819, 818},
    {284, 283, 278, 277, 272, 271, 266, 265, 260, 259, 254, 253, 248, 247, 242, 241, 236, 235, 230, 229, 224, 223, 218, 217, 212, 211, 206, 205, 820, 0},
    {286, 285, 280, 279, 274, 273, 268, 267, 262, 261, 256, 255, 250, 249, 244, 243, 238, 237, 232, 231, 226, 225, 220, 219, 214, 213, 208, 207, 822, 821},
    {288, 287, 282, 281, 276, 275, 270, 269, 264, 263, 258, 257, 252, 251, 246, 245, 240, 239, 234, 233, 228, 227, 222, 221, 216, 215, 210, 209, 823, 0},
    {290, 289, 296, 295, 302, 301, 308, 307, 314, 313, 320, 319, 326, 325, 332, 331, 338, 337, 344, 343, 350, 349, 356, 355, 362, 361, 368, 367, 825, 824},
    {292, 291, 298, 297, 304, 303, 310, 309, 316, 315, 322, 321, 328, 327, 334, 333, 340, 339, 346, 345, 352, 351, 358, 357, 364, 363, 370, 369, 826, 0},
    {294, 293, 300, 299, 306, 305, 312, 311, 318, 317, 324, 323, 330, 329, 336, 335, 342, 341, 348, 347, 354, 353, 360, 359, 366, 365, 372, 371, 828, 827},
    {410, 409, 404, 403, 398, 397, 392, 391, 80, 79, -1, -1, 14, 13, 38, 37, 3, 0, 45, 44, 110, 109, 386, 385, 380, 379, 374, 373, 829, 0},
    {412, 411, 406, 405, 400, 399, 394, 393, 82, 81, 41, -1, 16, 15, 40, 39, 4, 0, 0, 46, 112, 111, 388, 387, 382, 381, 376, 375, 831, 830},
    {414, 413, 408, 407, 402, 401, 396, 395, 84, 83, 42, 0, 0, 0, 0, 0, 6, 5, 48, 47, 114, 113, 390, 389, 384, 383, 378, 377, 832, 0},
    {416, 415, 422, 421, 428, 427, 104, 103, 56, 55, 17, 0, 0, 0, 0, 0, 0, 0, 21, 20, 86, 85, 434, 433, 440, 439, 446, 445, 834, 833},
    {418, 417, 424, 423, 430, 429, 106, 105, 58, 57, 0, 0, 0, 0, 0, 0, 0, 0, 23, 22, 88, 87, 436, 435, 442, 441, 448, 447, 835, 0},
    {420, 419, 426, 425, 432, 431, 108, 107, 60, 59, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 90, 89, 438, 437, 444, 443, 450, 449, 837, 836},
    {482, 481, 476, 475, 470, 469, 49, -1, 31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 54, 53, 464, 463, 458, 457, 452, 451, 838, 0},
    {484, 483, 478, 477, 472, 471, 50, 0, -1, 0, 0, 0, 0, 0, -2, 0, 0, 0, 0, 0, -1, 0, 466, 465, 460, 459, 454, 453, 840, 839},
    {486, 485, 480, 479, 474, 473, 52, 51, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, -1, 43, 468, 467, 462, 461, 456, 455, 841, 0},
    {488, 487, 494, 493, 500, 499, 98, 97, 62, 61, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 92, 91, 506, 505, 512, 511, 518, 517, 843, 842},
    {490, 489, 496, 495, 502, 501, 100, 99, 64, 63, 0, 0, 0, 0, 0, 0, 0, 0, 29, 28, 94, 93, 508, 507, 514, 513, 520, 519, 844, 0},
    {492, 491, 498, 497, 504, 503, 102, 101, 66, 65, 18, 0, 0, 0, 0, 0, 0, 0, 19, 30, 96, 95, 510, 509, 516, 515, 522, 521, 846, 845},
    {560, 559, 554, 553, 548, 547, 542, 541, 74, 73, 33, 0, 0, 0, 0, 0, 0, 11, 68, 67, 116, 115, 536, 535, 530, 529, 524, 523, 847, 0},
    {562, 561, 556, 555, 550, 549, 544, 543, 76, 75, -1, 0, 8, 7, 36, 35, 12, -1, 70, 69, 118, 117, 538, 537, 532, 531, 526, 525, 849, 848},
    {564, 563, 558, 557, 552, 551, 546, 545, 78, 77, -1, 34, 10, 9, 26, 25, 0, -1, 72, 71, 120, 119, 540, 539, 534, 533, 528, 527, 850, 0},
    {566, 565, 572, 571, 578, 577, 584, 583, 590, 589, 596, 595, 602, 601, 608, 607, 614, 613, 620, 619, 626, 625, 632, 631, 638, 637, 644, 643, 852, 851},
    {568, 567, 574, 573, 580, 579, 586, 585, 592, 591, 598, 597, 604, 603, 610, 609, 616, 615, 622, 621, 628, 627, 634, 633, 640, 639, 646, 645, 853, 0},
    {570, 569, 576, 575, 582, 581, 588, 587, 594, 593, 600, 599, 606, 605, 612, 611, 618, 617, 624, 623, 630, 629, 636, 635, 642, 641, 648, 647, 855, 854},
    {728, 727, 722, 721, 716, 715, 710, 709, 704, 703, 698, 697, 692, 691, 686, 685, 680, 679, 674, 673, 668, 667, 662, 661, 656, 655, 650, 649, 856, 0},
    {730, 729, 724, 723, 718, 717, 712, 711, 706, 705, 700, 699, 694, 693, 688, 687, 682, 681, 676, 675, 670, 669, 664, 663, 658, 657, 652, 651, 858, 857},
    {732, 731, 726, 725, 720, 719, 714, 713, 708, 707, 702, 701, 696, 695, 690, 689, 684, 683, 678, 677, 672, 671, 666, 665, 660, 659, 654, 653, 859, 0},
    {734, 733, 740, 739, 746, 745, 752, 751, 758, 757, 764, 763, 770, 769, 776, 775, 782, 781, 788, 787, 794, 793, 800, 799, 806, 805, 812, 811, 861, 860},
    {736, 735, 742, 741, 748, 747, 754, 753, 760, 759, 766, 765, 772, 771, 778, 777, 784, 783, 790, 789, 796, 795, 802, 801, 808, 807, 814, 813, 862, 0},
    {738, 737, 744, 743, 750, 749, 756, 755, 762, 761, 768, 767, 774, 773, 780, 779, 786, 785, 792, 791, 798, 797, 804, 803, 810, 809, 816, 815, 864, 863},
};

namespace {

// Bull's-eye area: first and last column of rows 11 to 21.
const int bullseye[11][2] = {{11, 15}, {11, 17}, {10, 17}, {10, 18}, {9, 18}, {9, 19},
                             {9, 18},  {10, 18}, {10, 17}, {11, 17}, {11, 16}};

// A module whose colour is fixed in every symbol: its column, its row, and whether it must read
// dark (1) or light (0). readdata compares each one with what was read.
struct Orientation {
    int column, row;
    uint8_t dark;
};
// There are eleven dark and seven light entries. readdata counts every mismatch in
// orientationErrors and then overwrites the module with the listed colour.
const Orientation orientationModules[18] = {
    {10, 9, 1},  {11, 9, 1},  {11, 10, 1}, {7, 15, 1},  {8, 16, 1},  {20, 16, 1},
    {20, 17, 1}, {10, 22, 1}, {10, 23, 1}, {17, 22, 1}, {17, 23, 1}, {17, 9, 0},
    {17, 10, 0}, {18, 10, 0}, {7, 16, 0},  {21, 16, 0}, {11, 22, 0}, {16, 23, 0}};

// Row and column-address change of the six walk directions.
const int stepRow[6] = {0, -1, -1, 0, 1, 1};
// The walk keeps a column address in half-columns, so a step along a row moves it by 2 and a
// diagonal step moves it by 1; the module column is the address halved. For example, direction 3
// taken 14 times from address 28 ends at address 0, which is column 0.
const int stepAddress[6] = {2, 1, -1, -2, -1, 1};

// Bilinear sample of the grid image (real parts) at (x, y).
double gridSample(COMPLEX **g, double x, double y)
{
    // The grid is indexed [x][y]. This reads g[a..a+1][b..b+1], so the caller must keep floor(x)+1
    // and floor(y)+1 inside the array. For example, (2.25, 3.5) weights columns 2 and 3 by 0.75
    // and 0.25, and rows 3 and 4 by 0.5 each.
    const int a = static_cast<int>(std::floor(x)), b = static_cast<int>(std::floor(y));
    const double fa = x - a, fb = y - b;
    return (1 - fa) * ((1 - fb) * g[a][b].real + fb * g[a][b + 1].real) +
           fa * ((1 - fb) * g[a + 1][b].real + fb * g[a + 1][b + 1].real);
}

// Blur spreads each module's neighbours into it: at a pitch of a few pixels
// an isolated dark module among light ones reads lighter than the symbol's
// threshold, and a light one among dark ones darker. Each module is judged
// against the threshold moved halfway toward the mean of its neighbours,
// which leaves sharp modules, far from either, as they are.
void judgeAgainstNeighbours(MaxiDecoder &d)
{
    // Odd rows hold one module fewer than even rows. A module's neighbours are its left and right
    // modules, plus columns c-1+odd and c+odd in the rows above and below. This follows from odd
    // rows being shifted half a module to the right.
    for (int row = 0; row < MAXI_ROWS; ++row) {
        const int odd = row & 1;
        for (int column = 0; column < MAXI_COLUMNS - odd; ++column) {
            const int around[6][2] = {{column - 1, row},           {column + 1, row},
                                      {column - 1 + odd, row - 1}, {column + odd, row - 1},
                                      {column - 1 + odd, row + 1}, {column + odd, row + 1}};
            int sum = 0, count = 0;
            for (const auto &n : around) {
                const int c = n[0], r = n[1];
                // Neighbours outside the symbol are skipped, so edge modules average over fewer
                // neighbours.
                if (r < 0 || r >= MAXI_ROWS || c < 0 || c >= MAXI_COLUMNS - (r & 1))
                    continue;
                sum += d.moduleGrey[c][r];
                ++count;
            }
            // Example: threshold 100 and neighbour mean 160 give a level of 130. A blurred dark
            // module reading 120 is still judged dark, although against 100 alone it would read
            // light.
            const double level = d.threshold + 0.5 * (double(sum) / count - d.threshold);
            d.moduleDark[column][row] = d.moduleGrey[column][row] < level ? 1 : 0;
        }
    }
}

}  // namespace

// Row 11 is index 0 of bullseye. For example, row 16 spans columns 9 to 19 inclusive, and every
// row outside 11 to 21 is outside the area.
bool maxiInBullseye(int row, int column)
{
    return row >= 11 && row <= 21 && column >= bullseye[row - 11][0] && column <= bullseye[row - 11][1];
}

// Advances (x, y) by steps lattice vectors in the given direction and records each module it lands
// on. A walk that starts exactly at the origin resets the counters to row 16, address 28 (column
// 14, the centre). A later call that continues from where the last one stopped keeps the counters,
// which is how readdata chains two legs.
void MaxiDecoder::move(double &x, double &y, int direction, int steps)
{
    if (x == originX && y == originY) {
        walkColumnAddress = 28;
        walkRow = 16;
    }
    // Any refinement below shifts x and y before the next step, so drift is corrected as the walk
    // goes instead of piling up over many steps.
    for (int s = 0; s < steps; ++s) {
        y += latticeY[direction];
        x += latticeX[direction];
        walkRow += stepRow[direction];
        walkColumnAddress += stepAddress[direction];
        // The edge map marks the first pixel past each edge, half a pixel
        // on along its rows and columns: so lie its grid image's maxima.
        const double gx = x + 0.5, gy = y + 0.5;
        // The 3x3 samples reach one pixel beyond gx and gy, and gridSample reads one index
        // further. These bounds keep every read at or below index 255.
        if (gridReady && gx - 1 >= 0 && gx + 1 < 255 && gy - 1 >= 0 && gy + 1 < 255) {
            double B[3][3];
            double sum = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    sum += B[dx + 1][dy + 1] = gridSample(fftRows, gx + dx, gy + dy);
            // Refinement runs only when the neighbourhood responds strongly enough; otherwise the
            // plain lattice step stands.
            if (sum > refineMinimum) {
                // X[i] sums the column at dx = i-1, and Y[i] sums the row at dy = i-1.
                double X[3], Y[3];
                for (int i = 0; i < 3; ++i) {
                    X[i] = B[i][0] + B[i][1] + B[i][2];
                    Y[i] = B[0][i] + B[1][i] + B[2][i];
                }
                // tx and ty measure the imbalance between the two outer columns (or rows) against
                // the total. They are 0 when the response is symmetric.
                const double tx = (X[0] - X[2]) / (X[0] + X[1] + X[2]);
                const double ty = (Y[0] - Y[2]) / (Y[0] + Y[1] + Y[2]);
                // A zero sum gives a ratio of 0 rather than a division by zero.
                auto ratio = [](double n, double d) { return d != 0 ? n / d : 0.0; };
                // pm, p0 and pp are the right-minus-left differences of the rows at dy -1, 0 and
                // +1, each over its row's sum. qm, q0 and qp are the lower-minus-upper differences
                // of the columns at dx -1, 0 and +1, each over its column's sum.
                const double pm = ratio(B[2][0] - B[0][0], Y[0]), p0 = ratio(B[2][1] - B[0][1], Y[1]),
                             pp = ratio(B[2][2] - B[0][2], Y[2]);
                const double qm = ratio(B[0][2] - B[0][0], X[0]), q0 = ratio(B[1][2] - B[1][0], X[1]),
                             qp = ratio(B[2][2] - B[2][0], X[2]);
                // The shift blends the centre ratio with one outer ratio, weighted by |tx| (|ty|
                // for dy). tx = 0 takes p0 alone. For example, with B[0][1]=1, B[1][1]=4 and
                // B[2][1]=3, p0 is 2/8 = 0.25.
                const double dx = tx <= 0 ? p0 * (1 + tx) - pp * tx : pm * tx + p0 * (1 - tx);
                const double dy = ty <= 0 ? q0 * (1 + ty) - qp * ty : qm * ty + q0 * (1 - ty);
                // The shift applies only when the centre sample is positive.
                if (B[1][1] > 0) {
                    x += dx;
                    y += dy;
                }
            }
        }
        // Leaving the image window ends this call (return, not continue); the remaining steps of
        // this leg are dropped. The window is x+64 and y+64 in 0..383, the extent of highRes with
        // its 64-pixel offset.
        if (std::lround(y + 64) < 0 || std::lround(y + 64) > 383 || std::lround(x) < -64 || std::lround(x) > 319)
            return;
        const int column = walkColumnAddress / 2, row = walkRow;
        // Steps that fall outside the module array still advance the position and counters but
        // record nothing, so the walk can cross such gaps.
        if (row < 0 || row >= MAXI_ROWS || column < 0 || column >= MAXI_COLUMNS || walkColumnAddress < 0)
            continue;
        // Adding 64.5 applies the offset and rounds to the nearest pixel.
        const uint8_t g = highRes[static_cast<int>(x + 64.5)][static_cast<int>(y + 64.5)];
        moduleGrey[column][row] = g;
        // This colour is only provisional: readdata later overwrites every moduleDark with the
        // neighbour-aware judgement.
        moduleDark[column][row] = g < threshold ? 1 : 0;
        moduleX[column][row] = x;
        moduleY[column][row] = y;
    }
}

// The order matters. First the six sectors are walked and the centre is set. Then colours are
// judged, and the reflectance range is found because makecharstreams needs rmax and rmin. After
// that the codewords are read and corrected, the axis distances are measured, and last the
// orientation modules are forced.
void MaxiDecoder::readdata()
{
    // Cleared so that modules no walk reaches read light instead of keeping a previous symbol's
    // colours.
    std::memset(moduleDark, 0, sizeof moduleDark);
    static const int n2sector1[17] = {14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8, 7, 7, 6, 6};
    static const int n2sector3[17] = {15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8, 7, 7};
    static const int n2sector6[17] = {6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14};
    // Each walk is two legs from the origin: n1 steps in direction d1, then n2 steps in direction
    // d2. Every module passed on the way is recorded.
    auto walk = [this](int d1, int n1, int d2, int n2) {
        double x = originX, y = originY;
        move(x, y, d1, n1);
        move(x, y, d2, n2);
    };
    // Example: i=0 takes 14 left steps along row 16, from address 28 down to column 0. i=16 climbs
    // 16 up-left steps to row 0, address 12, and then 6 left steps reach address 0.
    for (int i = 0; i <= 16; ++i)
        walk(2, i, 3, n2sector1[i]);
    // Each loop sweeps a fan of 17 lines. Here the lines run up-left 16-i steps and then up-right
    // i steps.
    for (int i = 0; i <= 16; ++i)
        walk(2, 16 - i, 1, i);
    for (int i = 0; i <= 16; ++i)
        walk(1, i, 0, n2sector3[i]);
    for (int i = 0; i <= 16; ++i)
        walk(5, i, 0, n2sector3[i]);
    for (int i = 0; i <= 16; ++i)
        walk(5, 16 - i, 4, i);
    for (int i = 0; i <= 16; ++i)
        walk(4, 16 - i, 3, n2sector6[i]);
    // move records a module only after a step, so no walk records the centre. It is set from the
    // origin here, before judging, so judgeAgainstNeighbours has its grey.
    moduleGrey[14][16] = highRes[static_cast<int>(originX + 64.5)][static_cast<int>(originY + 64.5)];
    moduleX[14][16] = originX;
    moduleY[14][16] = originY;
    judgeAgainstNeighbours(*this);

    // Reflectance extremes inside the quadrilateral of the corner modules.
    auto corner = [this](int column, int row) {
        // Adding 64 turns lattice positions into highRes pixel coordinates.
        return MyFloatPoint{float(moduleX[column][row] + 64), float(moduleY[column][row] + 64)};
    };
    // Row 32 is even, so column 29 exists in both the top and the bottom corner.
    const MyFloatPoint tl = corner(0, 0), tr = corner(29, 0), bl = corner(0, 32), br = corner(29, 32);
    Aline top, bottom, left, right;
    FindLineFromTwoPoints(&top, &tl, &tr);
    FindLineFromTwoPoints(&bottom, &bl, &br);
    FindLineFromTwoPoints(&left, &tl, &bl);
    FindLineFromTwoPoints(&right, &tr, &br);
    const float lowX = std::min({tl.x, tr.x, bl.x, br.x}), highX = std::max({tl.x, tr.x, bl.x, br.x});
    const float lowY = std::min({tl.y, tr.y, bl.y, br.y}), highY = std::max({tl.y, tr.y, bl.y, br.y});
    rmax = 0;
    rmin = 255;
    // Scans the corners' bounding box, clipped to the 384-pixel image.
    for (int x = std::max(0, int(lowX)); x < std::min(384, int(highX)); ++x)
        for (int y = std::max(0, int(lowY)); y < std::min(384, int(highY)); ++y) {
            const MyFloatPoint p{float(x), float(y)};
            // A pixel counts only if it lies between top and bottom (on opposite sides of them)
            // and also between left and right.
            if (PointIsAboveLine(p, top) == PointIsAboveLine(p, bottom) ||
                PointIsAboveLine(p, left) == PointIsAboveLine(p, right))
                continue;
            const uint8_t g = highRes[std::min(383, int(x + 0.5))][std::min(383, int(y + 0.5))];
            rmax = std::max(rmax, g);
            rmin = std::min(rmin, g);
        }
    // dvi is optional; when present it receives the extremes and their integer midpoint.
    if (dvi != nullptr) {
        dvi->rmax = rmax;
        dvi->rmin = rmin;
        dvi->midLevelThreshold = (rmax + rmin) / 2;
    }
    if (bmp != nullptr)
        bmp->SetThresh(static_cast<unsigned>((rmax + rmin) / 2));

    // Must follow the rmax/rmin search, because the codeword modulation grades are measured
    // against them.
    makecharstreams();

    // Centre-to-centre distances along the row axis, the down-right and the
    // down-left axis.
    for (int a = 0; a < 3; ++a) {
        // 100000 is a sentinel above any pixel distance, so the first measured distance replaces
        // it.
        axisMinimum[a] = 100000;
        axisMaximum[a] = axisSum[a] = 0;
        axisCount[a] = 0;
    }
    for (int row = 0; row < MAXI_ROWS; ++row) {
        // Even rows have columns 0..29 and odd rows 0..28.
        const int last = (row & 1) != 0 ? 28 : 29;
        for (int column = 0; column <= last; ++column) {
            if (maxiInBullseye(row, column))
                continue;
            const int odd = row & 1;
            // The three successors are: right along the row, then down-right and down-left, which
            // are offset by the row's parity.
            const int next[3][2] = {{column + 1, row}, {column + odd, row + 1}, {column - 1 + odd, row + 1}};
            for (int a = 0; a < 3; ++a) {
                const int c = next[a][0], r = next[a][1];
                // Axis 0 has no successor at the row's last column. The diagonals have none below
                // row 32, nor outside the next row's column range.
                if (a == 0 ? column == last : (row > 31 || c < 0 || c > ((r & 1) != 0 ? 28 : 29)))
                    continue;
                const double d = std::hypot(moduleX[c][r] - moduleX[column][row], moduleY[c][r] - moduleY[column][row]);
                axisSum[a] += d;
                ++axisCount[a];
                axisMaximum[a] = std::max(axisMaximum[a], d);
                axisMinimum[a] = std::min(axisMinimum[a], d);
            }
        }
    }

    // Forcing comes after makecharstreams, so the forced colours never feed the codewords read
    // above.
    orientationErrors = 0;
    for (const Orientation &o : orientationModules)
        if (moduleDark[o.column][o.row] != o.dark) {
            ++orientationErrors;
            moduleDark[o.column][o.row] = o.dark;
        }
}

// Gathers the module colours into numbered bits and packs each codeword from six bits, first bit
// most significant. The primary and the two secondary halves are corrected separately. The result
// is reassembled, each codeword is graded for modulation, and the modules the correction changed
// are flipped.
void MaxiDecoder::makecharstreams()
{
    // Bit numbers start at 1, so index 0 is unused.
    uint8_t bits[MAXI_BITS + 1] = {};
    for (int row = 0; row < MAXI_ROWS; ++row)
        for (int column = 0; column < MAXI_COLUMNS; ++column) {
            const int b = maxbits[row][column];
            // Entries of 0 or below carry no data bit.
            if (b <= 0)
                continue;
            // bitColumn and bitRow keep each bit's module, so the modulation and flip loops below
            // can find it again.
            bitColumn[b] = column;
            bitRow[b] = row;
            bits[b] = moduleDark[column][row];
        }
    // Codeword k takes bits 6k+1 to 6k+6. For example, codeword 1 is bits 7 to 12, with bit 7 in
    // the top place.
    for (int k = 0; k < MAXI_CODEWORDS; ++k) {
        int c = 0;
        for (int i = 1; i <= 6; ++i)
            c = (c << 1) | bits[6 * k + i];
        rawCodewords[k] = static_cast<uint8_t>(c);
        if (k < MAXI_PRIMARY) {
            rawPrimary[k] = static_cast<uint8_t>(c);
            // The codewords are stored in reverse for CorrectBits, and the reverse below restores
            // their order.
            primaryCodewords[MAXI_PRIMARY - 1 - k] = c;
        } else if ((k & 1) == 0) {
            rawEven[(k - 20) / 2] = static_cast<uint8_t>(c);
            secondaryEven[MAXI_HALF - 1 - (k - 20) / 2] = c;
        } else {
            rawOdd[(k - 21) / 2] = static_cast<uint8_t>(c);
            secondaryOdd[MAXI_HALF - 1 - (k - 21) / 2] = c;
        }
    }
    // The returned count is kept as primaryErrors, which the report compares with 10.
    primaryErrors = CorrectBits(primaryCodewords, &maxicode_pm);
    std::reverse(primaryCodewords, primaryCodewords + MAXI_PRIMARY);
    // The mode is the low four bits of the first corrected primary codeword, so it is read only
    // after correction.
    mode = primaryCodewords[0] & 15;
    maxiCarrierFields(*this, primaryCodewords);
    // Mode 5 raises the secondary's correctable count to 14 on a copy, leaving maxicode_sm itself
    // unchanged for later symbols.
    MaxiEccParams secondary = maxicode_sm;
    if (mode == 5)
        secondary.correctable = 14;
    evenErrors = CorrectBits(secondaryEven, &secondary);
    oddErrors = CorrectBits(secondaryOdd, &secondary);
    std::reverse(secondaryEven, secondaryEven + MAXI_HALF);
    std::reverse(secondaryOdd, secondaryOdd + MAXI_HALF);
    for (int k = 0; k < MAXI_CODEWORDS; ++k)
        correctedCodewords[k] = static_cast<uint8_t>(k < MAXI_PRIMARY ? primaryCodewords[k]
                                                     : (k & 1) == 0 ? secondaryEven[(k - 20) / 2]
                                                                    : secondaryOdd[(k - 21) / 2]);

    // Each module's distance from the symbol's own mid-level. The finder's
    // threshold lies midway between ink and paper, but blur leaves the
    // symbol's darkest modules lighter than ink (the light gaps between the
    // hexagons mix in) and its modules spread about the middle of what they
    // reach: against the finder's threshold a clean symbol blurred to a
    // third of a module grades F.
    const int range = rmax - rmin;
    // m is a module's distance from the mid-level as a fraction of half the range. Example: rmax
    // 200 and rmin 40 give middle 120 and range 160. A grey of 60 gives 0.75 (grade 4); a grey of
    // 140 gives 0.25 (grade 1).
    const double middle = (rmax + rmin) / 2.0;
    for (int k = 0; k < MAXI_CODEWORDS; ++k) {
        // A codeword's grade is the lowest of its six modules. When the range is 0, every codeword
        // grades 0.
        int lowest = 4;
        for (int i = 1; i <= 6; ++i) {
            const int b = 6 * k + i;
            const double m = range > 0 ? 2.0 * std::abs(moduleGrey[bitColumn[b]][bitRow[b]] - middle) / range : 0.0;
            const int grade = m >= 0.5 ? 4 : m >= 0.4 ? 3 : m >= 0.3 ? 2 : m >= 0.2 ? 1 : 0;
            lowest = std::min(lowest, grade);
        }
        codewordModulation[k] = lowest;
    }
    for (int k = 0; k < MAXI_CODEWORDS; ++k) {
        // Bit i of a codeword sits at shift 6-i, in the same order as it was packed. For example,
        // raw 101010 and corrected 101011 differ only at i=6, so the module of bit 6k+6 is
        // flipped.
        const int differ = correctedCodewords[k] ^ rawCodewords[k];
        for (int i = 1; i <= 6; ++i)
            if ((differ >> (6 - i)) & 1) {
                const int b = 6 * k + i;
                moduleDark[bitColumn[b]][bitRow[b]] ^= 1;
            }
    }
    // The message is built last, from the corrected codewords and the carrier fields set above.
    maxiBuildMessage(*this);
}
