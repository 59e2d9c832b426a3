// The postal module's pieces on hand-made input: threshold and first-bar
// search, pole pixels, the probe circle, the analysis and its messages, the
// digit tables, the large integer, the Intelligent Mail fields and the KIX
// groups. Expected values are worked out from the rules of each piece.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "QuilmarkCore/Settings.h"
#include "engine/postal/BarAnalysis.h"
#include "engine/postal/BarRefinement.h"
#include "engine/postal/BinaryData.h"
#include "engine/postal/CentreLine.h"
#include "engine/postal/FourStateDecoder.h"
#include "engine/postal/PostalExceptions.h"
#include "engine/postal/PostalThreshold.h"
#include "engine/postal/TrackingPole.h"
#include "engine/postal/TrackingPoleMover.h"
#include "engine/postal/TwoStateDecoder.h"

using namespace postal;

namespace {

// A grey and a work plane of w x h pixels, all of one grey level.
struct Planes {
    int w, h;
    std::vector<unsigned char> grey, work;
    std::vector<unsigned char *> greyRows, workRows;
    Planes(int width, int height, unsigned char level)
        : w(width), h(height), grey(size_t(width) * height, level), work(size_t(width) * height, 255)
    {
        for (int y = 0; y < h; ++y) {
            greyRows.push_back(&grey[size_t(y) * w]);
            workRows.push_back(&work[size_t(y) * w]);
        }
    }
    Image view()
    {
        Image i;
        i.grey = greyRows.data();
        i.work = workRows.data();
        i.top = 0;
        i.left = 0;
        i.bottom = unsigned(h);
        i.right = unsigned(w);
        i.imageHeight = unsigned(h);
        i.imageWidth = unsigned(w);
        return i;
    }
};

// Sets the set-up's mil factor for the test and puts the set-up back.
struct MilFactor {
    Settings *saved = currentSystemSetup;
    Settings setup = op_settings1;
    explicit MilFactor(uint16_t value)
    {
        setup.SetMilFactor(value);
        currentSystemSetup = &setup;
    }
    ~MilFactor() { currentSystemSetup = saved; }
};

std::string message(ZuvOdezException &e)
{
    return e.what();
}

// A code of bars of the given types, every bar with the given heights.
PostNetBarCode codeOf(const std::string &types)
{
    PostNetBarCode code;
    for (char t : types) {
        auto bar = std::make_unique<PostNetBar>();
        bar->type = t == 'L' ? LONGBAR : t == 'S' ? SHORTBAR : t == 'T' ? TRACKER : t == 'F' ? FULL
                    : t == 'A' ? ASCENDER : DESCENDER;
        code.bars.push_back(std::move(bar));
    }
    return code;
}

// A code of bars of these heights, corners of an upright bar standing on
// row 100 at a pitch of 10 columns.
PostNetBarCode codeOfHeights(const std::vector<double> &heights)
{
    PostNetBarCode code;
    float x = 10;
    for (double h : heights) {
        auto bar = std::make_unique<PostNetBar>();
        bar->height = h;
        bar->topLeft = std::make_unique<Point>(Point{x, float(100 - h)});
        bar->topRight = std::make_unique<Point>(Point{x + 4, float(100 - h)});
        bar->bottomLeft = std::make_unique<Point>(Point{x, 100});
        bar->bottomRight = std::make_unique<Point>(Point{x + 4, 100});
        code.bars.push_back(std::move(bar));
        x += 10;
    }
    return code;
}

// PostNet bars: frame bar, the digits' patterns, frame bar.
std::string postnetTypes(const std::string &digits)
{
    static const char *const patterns[10] = {"LLSSS", "SSSLL", "SSLSL", "SSLLS", "SLSSL",
                                             "SLSLS", "SLLSS", "LSSSL", "LSSLS", "LSLSS"};
    std::string types = "L";
    for (char d : digits)
        types += patterns[d - '0'];
    return types + "L";
}

// ---- threshold and first-bar search ----

TEST(PostalThreshold, OneGreyLevelGivesZeroAndNoFirstBar)
{
    const MilFactor mils(2080);
    Planes p(64, 48, 140);
    Image view = p.view();
    EXPECT_EQ(threshold(view), 0);
    view.threshold = 0;
    VerticalScanner scanner(view);
    EXPECT_THROW(scanner.scan(), EndOfImageException);
}

TEST(PostalThreshold, TwoLevelsSplitBetweenThemAndLevelZeroIsLeftOut)
{
    const MilFactor mils(2080);
    Planes p(40, 40, 200);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 10; ++x)
            p.grey[size_t(y) * 40 + x] = 50;
    Image view = p.view();
    // Dark class 50, light 200: sigma peaks from t = 50 to 199; the first wins.
    EXPECT_EQ(threshold(view), 50);
    for (int x = 30; x < 40; ++x)
        p.grey[x] = 0;  // level 0 belongs to neither class
    EXPECT_EQ(threshold(view), 50);
}

TEST(PostalThreshold, FilterTapsSpanTwentyFiveMils)
{
    float d = 0;
    const std::array<int, 31> taps = filterTaps(570, d);
    // d = 25 / (570 / 520) = 22.807; taps 15 - 11.4 <= j <= 15 + 11.4: 4 to 26.
    EXPECT_NEAR(d, 22.807, 0.001);
    for (int j = 0; j < 31; ++j)
        EXPECT_EQ(taps[size_t(j)], j >= 4 && j <= 26 ? 1 : 0) << j;
}

TEST(PostalThreshold, FilterValuesStayWithinTheWorkPlaneAndEdgeRowsAreFiltered)
{
    struct Case {
        uint16_t milFactor;
        int expectedDark;  // the work value of the dark column
    };
    // At 1 mil a pixel d = 25 and 25 unit taps: a column of 20 filters to 20,
    // not above T = 20, dark. At 2 mils d = 6.5 with 7 unit taps: 20 gives
    // 21.5, above T, light; 250 gives 269, limited to 255, light (as a byte
    // 269 would wrap to 13, dark). Rows within 15 rows of the image's top
    // and bottom are filtered with the part of the window inside the image,
    // never left with what the plane held.
    const Case cases[] = {{520, 0}, {1040, 255}};
    for (const Case &c : cases) {
        const MilFactor mils(c.milFactor);
        Planes p(20, 40, 250);
        for (int y = 0; y < 40; ++y)
            p.grey[size_t(y) * 20 + 10] = 20;
        p.work.assign(p.work.size(), 0);
        p.work[size_t(39) * 20 + 10] = 255;
        Image view = p.view();
        EXPECT_EQ(threshold(view), 20);
        for (int y : {0, 5, 20, 39}) {
            EXPECT_EQ(p.work[size_t(y) * 20 + 3], 255) << c.milFactor << " row " << y;
            EXPECT_EQ(p.work[size_t(y) * 20 + 10], c.expectedDark) << c.milFactor << " row " << y;
        }
    }
}

TEST(PostalThreshold, FirstBarSizeLimitsFollowTheArea)
{
    Planes p(1280, 960, 255);
    const VerticalScanner scanner(p.view());
    // 1280 x 960 x 0.000002 = 2.46 and x 0.002 = 2457.6.
    EXPECT_EQ(scanner.minimumPixels(), 2u);
    EXPECT_EQ(scanner.maximumPixels(), 2457u);
    Planes small(700, 700, 255);
    EXPECT_EQ(VerticalScanner(small.view()).minimumPixels(), 0u);
}

TEST(PostalThreshold, ScannerOffersBlobsOfPlausibleSizeFromTheMiddleOutward)
{
    Planes p(1280, 960, 255);
    const auto blob = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                p.work[size_t(y) * 1280 + x] = 0;
    };
    blob(639, 100, 1, 2);   // 2 pixels: too small, on the first column scanned
    blob(600, 300, 3, 1);   // 3 pixels: taken, met first at its right end
    blob(700, 300, 50, 50); // 2,500 pixels: too large
    Image view = p.view();
    view.threshold = 128;
    VerticalScanner scanner(view);
    const std::unique_ptr<PostNetBar> first = scanner.scan();
    EXPECT_EQ(first->pixels.size(), 3u);
    EXPECT_EQ(first->pixels.front().x, 602u);
    EXPECT_THROW(scanner.scan(), EndOfImageException);
}

// ---- centre line ----

TEST(PostalCentreLine, UprightBlobIsVerticalWithEndsJustOffTheBar)
{
    Planes p(40, 40, 255);
    PostNetBar bar;
    for (uint32_t y = 10; y < 30; ++y)
        for (uint32_t x = 19; x <= 21; ++x) {
            p.work[size_t(y) * 40 + x] = 0;
            bar.pixels.push_back({x, y});
        }
    Image view = p.view();
    view.threshold = 128;
    const LineSegment s = interpolate(view, bar);
    EXPECT_EQ(s.line.slope, 3000);
    EXPECT_NEAR(s.second.y, 9, 1e-3);  // first light point above
    EXPECT_NEAR(s.first.y, 30, 1e-3);  // first light point below
    EXPECT_NEAR(s.first.x, 20, 0.01);
}

TEST(PostalCentreLine, FlatFitOfPointsOnOneLineIsTheHorizontalThroughTheMean)
{
    // Points on one horizontal line: Sxy = 0.
    const Line flat = interpolateVectorPixels({{0, 5}, {4, 5}, {8, 5}});
    EXPECT_EQ(flat.slope, 0);
    EXPECT_EQ(flat.intercept, 5);
    const Line none = interpolateVectorPixels({});
    EXPECT_EQ(none.slope, 0);
    // y = x / 2 + 1 exactly.
    const Line tilted = interpolateVectorPixels({{0, 1}, {2, 2}, {4, 3}, {6, 4}});
    EXPECT_NEAR(tilted.slope, 0.5, 1e-9);
    EXPECT_NEAR(tilted.intercept, 1, 1e-9);
}

// ---- tracking pole and probe circle ----

TEST(PostalPole, PixelsRunFromTheTopIntersectionToTheBottomOne)
{
    Planes p(40, 40, 255);
    Image view = p.view();
    // Pole x = 10 + (y - 5) / 4 (slope 4, intercept -35) between y = 5 and y = 13:
    // A = (10, 5), B = (12, 13); dy 8 > dx 2, steps along y; the error term
    // -4, 0 (column step after row 6, back to -12), -8, -4, 0 (step after
    // row 10), -8, -4.
    const TrackingPole pole({4, -35}, {0, 13}, {0, 5}, view);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {10, 5}, {10, 6}, {11, 7}, {11, 8}, {11, 9}, {11, 10}, {12, 11}, {12, 12}, {12, 13}};
    ASSERT_EQ(pole.getPolePixels().size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(pole.getPolePixels()[k].x, expected[k].first) << k;
        EXPECT_EQ(pole.getPolePixels()[k].y, expected[k].second) << k;
    }
}

TEST(PostalPole, OnBarTakesMoreThanATenthDarkAndFlatPolesAreRefused)
{
    Planes p(40, 40, 255);
    Image view = p.view();
    view.threshold = 128;
    // A vertical pole of 20 pixels, rows 10 to 29 of column 20: a KIX
    // tracker under a pole as long as a full bar darkens a sixth of it.
    for (int y = 10; y < 12; ++y)
        p.work[size_t(y) * 40 + 20] = 0;
    const Line vertical{3000, -3000 * 20.0};
    EXPECT_FALSE(TrackingPole(vertical, {0, 29}, {0, 10}, view).onBar());  // 2 of 20
    p.work[12 * 40 + 20] = 0;
    EXPECT_TRUE(TrackingPole(vertical, {0, 29}, {0, 10}, view).onBar());  // 3 of 20
    EXPECT_THROW(TrackingPole({0, 5}, {0, 17}, {0, 10}, view), PoleLineSlopeZeroException);
    TrackingPole flat({0.5, 5}, {-2, 80}, {-2, 40}, view);
    EXPECT_THROW(flat.moveLeft(), InvalidSlopeException);
    TrackingPole diagonal({1, 0}, {-1, 40}, {-1, 20}, view);
    EXPECT_NO_THROW(diagonal.moveLeft());
}

TEST(PostalProbe, CircleHalfWidthsAndPixelCount)
{
    Planes p(10, 10, 255);
    const Image view = p.view();
    struct Case {
        unsigned diameter;
        std::vector<int32_t> halfWidths;
        unsigned pixels;
    };
    // r = n / 2; row n/2 +- c gets floor(sqrt(r^2 - c^2)); count n + 2 * sum.
    const Case cases[] = {
        {1, {0}, 1},
        {5, {1, 2, 2, 2, 1}, 21},
        {7, {1, 2, 3, 3, 3, 2, 1}, 37},
    };
    for (const Case &c : cases) {
        const CircleMover circle(c.diameter, view);
        EXPECT_EQ(circle.halfWidths(), c.halfWidths) << c.diameter;
        EXPECT_EQ(circle.pixelCount(), c.pixels) << c.diameter;
    }
}

// ---- analysis ----

TEST(PostalAnalysis, KindAndTypesFromHeights)
{
    {
        PostNetBarCode code = codeOfHeights({10, 30, 10, 10, 30, 30, 10, 30});
        analyzeBarCode(code);  // 8 bars: never four-state
        EXPECT_EQ(code.type, TWO_STATE);
        EXPECT_EQ(code.bars[1]->type, LONGBAR);
        EXPECT_EQ(code.bars[0]->type, SHORTBAR);
    }
    {
        // L = 10, H = 30: a bar of 20 is halfway, SHORTBAR.
        PostNetBarCode code = codeOfHeights({10, 10, 10, 10, 20, 30, 30, 30, 30});
        analyzeBarCode(code);
        EXPECT_EQ(code.type, TWO_STATE);
        EXPECT_EQ(code.bars[4]->type, SHORTBAR);
    }
    {
        PostNetBarCode code = codeOfHeights({10, 10, 10, 10, 10, 10, 10});
        try {
            analyzeBarCode(code);
            FAIL();
        } catch (BarCountException &e) {
            EXPECT_EQ(message(e), "PostNetBar code is not at least 8 bars long, analysis is not possible");
        }
    }
}

TEST(PostalAnalysis, FourStateBarsByHeightAndSide)
{
    // Trackers 10 high standing on row 100 - 10 .. 100 would be ascenders;
    // here heights alone: 16 bars, full 30, tracker 10, and ascender /
    // descender 20, whose top or bottom lies on the full bars' line.
    std::vector<double> heights;
    const std::string kinds = "FTADFTADFTADFTAD";
    for (char k : kinds)
        heights.push_back(k == 'F' ? 30 : k == 'T' ? 10 : 20);
    PostNetBarCode code = codeOfHeights(heights);
    for (size_t i = 0; i < kinds.size(); ++i) {
        PostNetBar &b = *code.bars[i];
        // Full bars from 70 to 100, trackers 80 to 90, ascenders 70 to 90, descenders 80 to 100.
        const float top = kinds[i] == 'F' || kinds[i] == 'A' ? 70 : 80;
        const float bottom = kinds[i] == 'F' || kinds[i] == 'D' ? 100 : 90;
        b.topLeft->y = b.topRight->y = top;
        b.bottomLeft->y = b.bottomRight->y = bottom;
    }
    analyzeBarCode(code);
    EXPECT_EQ(code.type, FOUR_STATE);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const PostNetBarType expected = kinds[i] == 'F' ? FULL : kinds[i] == 'T' ? TRACKER
                                        : kinds[i] == 'A' ? ASCENDER : DESCENDER;
        EXPECT_EQ(code.bars[i]->type, expected) << i;
    }
}

TEST(PostalAnalysis, FourStateFromTheLevelsOfTheEndsWhateverTheHeights)
{
    // Bars at a pitch of 10 with their ends on the levels of a code's kinds:
    // tops on row 70 (full, ascender) or row 70 + e (tracker, descender),
    // bottoms on row 100 (full, descender) or 100 - e. A KIX of full bars and
    // trackers alone, a tracker a sixth of its full bar, has no bar between
    // the two heights, and KIX and Intelligent Mail proportions differ; the
    // levels of the ends tell the kinds all the same.
    struct Case {
        std::string kinds;
        float full, tracker;
    };
    const Case cases[] = {
        {"TTFFTTFFTTFFTTFFTTFFTTFFTTFF", 60, 10},
        {"FTADTFDATTFFADDA", 60, 10},
        {"FTADTFDATTFFADDA", 30, 10},
    };
    for (const Case &c : cases) {
        const float e = (c.full - c.tracker) / 2;
        PostNetBarCode code;
        float x = 10;
        for (char k : c.kinds) {
            const float top = k == 'F' || k == 'A' ? 70 : 70 + e;
            const float bottom = k == 'F' || k == 'D' ? 70 + c.full : 70 + c.full - e;
            auto bar = std::make_unique<PostNetBar>();
            bar->height = bottom - top;
            bar->topLeft = std::make_unique<Point>(Point{x, top});
            bar->topRight = std::make_unique<Point>(Point{x + 4, top});
            bar->bottomLeft = std::make_unique<Point>(Point{x, bottom});
            bar->bottomRight = std::make_unique<Point>(Point{x + 4, bottom});
            code.bars.push_back(std::move(bar));
            x += 10;
        }
        analyzeBarCode(code);
        ASSERT_EQ(code.type, FOUR_STATE) << c.kinds << " " << c.full;
        for (size_t i = 0; i < c.kinds.size(); ++i) {
            const char k = c.kinds[i];
            const PostNetBarType expected = k == 'F' ? FULL : k == 'T' ? TRACKER : k == 'A' ? ASCENDER : DESCENDER;
            EXPECT_EQ(code.bars[i]->type, expected) << c.kinds << " " << c.full << ", bar " << i;
        }
    }
}

TEST(PostalAnalysis, BlotsOffThePitchBeyondTheEndsAreDropped)
{
    // Twelve bars at a pitch of 10 from column 10; a blot 16 columns before
    // the first bar and one 25 after the last are no bars of the code, a bar
    // one pitch after the last is.
    const auto blot = [](float x) {
        auto bar = std::make_unique<PostNetBar>();
        bar->height = 12;
        bar->topLeft = std::make_unique<Point>(Point{x, 85});
        bar->topRight = std::make_unique<Point>(Point{x + 6, 85});
        bar->bottomLeft = std::make_unique<Point>(Point{x, 97});
        bar->bottomRight = std::make_unique<Point>(Point{x + 6, 97});
        return bar;
    };
    PostNetBarCode code = codeOfHeights(std::vector<double>(12, 30));
    code.bars.insert(code.bars.begin(), blot(-6));
    code.bars.push_back(blot(135));
    dropStrays(code);
    ASSERT_EQ(code.bars.size(), 12u);
    EXPECT_EQ(code.bars.front()->topLeft->x, 10);
    EXPECT_EQ(code.bars.back()->topLeft->x, 120);
    code.bars.push_back(blot(130));
    dropStrays(code);
    EXPECT_EQ(code.bars.size(), 13u);
}

TEST(PostalAnalysis, ErrorChecksAndTheirMessages)
{
    struct Case {
        std::string types;
        PostNetBarCodeType kind;
        const char *message;
    };
    const Case cases[] = {
        {std::string(30, 'T'), FOUR_STATE,
         "A postNetBar code of an allowable length for a four-state postNetBar code was not found. 30 postNetBar(s) "
         "were found."},
        {std::string(33, 'L'), TWO_STATE,
         "A postNetBar code of an allowable length for atwo-state postNetBar code was not found. 33 postNetBar(s) "
         "were found."},
        {"S" + postnetTypes("123451").substr(1), TWO_STATE,
         "The first postNetBar in the postNetBar code (identified as two-state) must be a long postNetBar, and it "
         "was not."},
        {postnetTypes("123451").substr(0, 31) + "S", TWO_STATE,
         "The last postNetBar in the postNetBar code (identified as two-state) must be a long postNetBar, and it "
         "was not."},
        // Digits 9 9 9 9 7 0 0 0 0 and check group 0: sum 43.
        {postnetTypes("9999700000"), TWO_STATE,
         "The two-state postNetBar code did not pass it's check digit test. The total sum of all the digits in the "
         "postNetBar code must be a multiple of 10 but it was 43."},
    };
    for (const Case &c : cases) {
        PostNetBarCode code = codeOf(c.types);
        code.type = c.kind;
        try {
            checkForErrors(code);
            ADD_FAILURE() << c.message;
        } catch (ZuvOdezException &e) {
            EXPECT_EQ(message(e), c.message);
        }
    }
    PostNetBarCode good = codeOf(postnetTypes("123455"));  // 1+2+3+4+5 = 15, check 5
    good.type = TWO_STATE;
    EXPECT_NO_THROW(checkForErrors(good));
    EXPECT_EQ(good.subtype, 0);
    for (const auto &[count, subtype] : std::vector<std::pair<int, int>>{{65, 0}, {28, 1}, {40, 1}}) {
        PostNetBarCode code = codeOf(std::string(size_t(count), 'T'));
        code.type = FOUR_STATE;
        checkForErrors(code);
        EXPECT_EQ(code.subtype, subtype) << count;
    }
}

// ---- PostNet digits ----

TEST(PostalTwoState, DigitMapCases)
{
    const TwoStateDigitMap map;
    EXPECT_EQ(map.size(), 10u);
    struct Case {
        std::string group;
        int digit;  // -1 DigitLookUpException, -2 InvalidBarTypeException
    };
    const Case cases[] = {
        {"SSSLL", 1}, {"LLSSS", 0}, {"LSLSS", 9}, {"SSLSL", 2},
        // Three long bars in five are Planet's digits 1 and 0, no PostNet's.
        {"LLLSS", -1}, {"SSLLL", -1},
        {"LLLLS", -1}, {"SSSSS", -1}, {"SSTLL", -2}, {"TLLSS", -2},
    };
    for (const Case &c : cases) {
        const PostNetBarCode code = codeOf("L" + c.group);
        if (c.digit >= 0)
            EXPECT_EQ(map.getDigit(code, 1), unsigned(c.digit)) << c.group;
        else if (c.digit == -1)
            EXPECT_THROW(map.getDigit(code, 1), DigitLookUpException) << c.group;
        else
            EXPECT_THROW(map.getDigit(code, 1), InvalidBarTypeException) << c.group;
    }
    EXPECT_THROW(map.getDigit(codeOf("LSSSL"), 1), BarCountException);
}

TEST(PostalTwoState, TextLeavesOutTheCheckDigit)
{
    PostNetBarCode code = codeOf(postnetTypes("1234567890"));  // 52 bars, check digit 0
    code.type = TWO_STATE;
    code.subtype = 0;
    EXPECT_EQ(postNetDecodeData(code), "123456789");
    code.subtype = 1;
    EXPECT_EQ(postNetDecodeData(code), "");
}

TEST(PostalTwoState, TurnedCodeIsReadInReversedOrder)
{
    // "00047" + check 9: turned half round, every short bar hangs from the
    // long bars' tops and the bars come right to left.
    const std::string types = postnetTypes("000479");
    std::vector<double> heights;
    for (char t : types)
        heights.push_back(t == 'L' ? 30 : 12);
    PostNetBarCode code = codeOfHeights(heights);
    std::reverse(code.bars.begin(), code.bars.end());
    for (auto &bar : code.bars) {
        // Turned: tops on row 70, bottoms at 70 + height.
        bar->topLeft->y = bar->topRight->y = 70;
        bar->bottomLeft->y = bar->bottomRight->y = float(70 + bar->height);
    }
    analyzeBarCode(code);
    ASSERT_EQ(code.type, TWO_STATE);
    EXPECT_TRUE(orientTwoState(code));
    EXPECT_TRUE(code.upsideDown);
    checkForErrors(code);
    EXPECT_EQ(postNetDecodeData(code), "00047");
}

// ---- four-state pieces ----

TEST(PostalFourState, BinaryDataBytes)
{
    BinaryData v(256);
    EXPECT_EQ(v.bytes(), (std::vector<uint8_t>{0, 1}));
    v /= 2;
    EXPECT_EQ(v.bytes(), (std::vector<uint8_t>{128}));
    EXPECT_EQ(BinaryData(0).bytes(), (std::vector<uint8_t>{0}));
    EXPECT_EQ(BinaryData(0) % 7, 0);
    BinaryData big(1365);
    big *= BinaryData(1365);  // 1,863,225 = 0x1C6E39
    EXPECT_EQ(big % 10, 5);
    EXPECT_EQ(big.bytes()[0], 0x39);
    EXPECT_EQ(big.bytes()[1], 0x6E);
    EXPECT_EQ(big.bytes()[2], 0x1C);
    try {
        big /= 0;
        FAIL();
    } catch (BadArgumentException &e) {
        EXPECT_EQ(message(e), "Division by 0");
    }
}

TEST(PostalFourState, CharacterTablesHoldEveryIndexOnce)
{
    for (const auto &[n, length] : std::vector<std::pair<int, unsigned>>{{5, 1287}, {2, 78}}) {
        const auto table = initNOf13Table(n, static_cast<unsigned short>(length));
        EXPECT_EQ(table->size(), length);
        std::set<uint16_t> indexes;
        for (const auto &e : *table)
            indexes.insert(e.second);
        EXPECT_EQ(indexes.size(), length);
        EXPECT_EQ(*indexes.rbegin(), length - 1);
    }
    // 2-of-13: the first value with two bits, 0x0003, and its reverse 0x1800.
    const auto two = initNOf13Table(2, 78);
    EXPECT_EQ(two->at(0x0003), 0);
    EXPECT_EQ(two->at(0x1800), 1);
}

TEST(PostalFourState, BarTableCarriesEachCharacterBitOnce)
{
    const BarToCharMap map;
    EXPECT_EQ(map.size(), 130u);
    std::set<std::pair<uint32_t, uint32_t>> bits;
    for (uint32_t bar = 1; bar <= 65; ++bar)
        for (const TopOrBottom part : {TOP, BOTTOM}) {
            const CharBit cb = map.getCharBit({bar, part});
            bits.insert({cb.character, cb.bit});
        }
    EXPECT_EQ(bits.size(), 130u);
    const auto expect = [&](uint32_t bar, TopOrBottom part, uint32_t character, uint32_t bit) {
        const CharBit cb = map.getCharBit({bar, part});
        EXPECT_EQ(cb.character, character) << bar;
        EXPECT_EQ(cb.bit, bit) << bar;
    };
    expect(1, BOTTOM, 7, 2);   // H
    expect(1, TOP, 4, 3);      // E
    expect(2, BOTTOM, 1, 10);  // B
    expect(2, TOP, 0, 0);      // A
    expect(65, BOTTOM, 3, 10); // D
    expect(65, TOP, 8, 2);     // I
    EXPECT_THROW(map.getCharBit({66, TOP}), CharBitLookupException);
}

TEST(PostalFourState, RoutingFormsAndFieldSplit)
{
    const std::pair<long long, const char *> routing[] = {
        {0, ""}, {1, "00000"}, {100000, "99999"}, {100001, "000000000"}, {1000100000, "999999999"},
        {1000100001, "00000000000"},
    };
    for (const auto &[value, text] : routing)
        EXPECT_EQ(routingText(value), text) << value;
    EXPECT_EQ(intelligentMailText("01234567094987654321", "01234567891"), "01:234:567094:987654321:01234567891");
    EXPECT_EQ(intelligentMailText("01234987654321012345", ""), "01:234:987654321:012345:");
}

TEST(PostalFourState, KixGroups)
{
    struct Case {
        std::string bars;
        const char *text;
    };
    const Case cases[] = {{"TTFF", "0"}, {"TDAF", "1"}, {"FFTT", "Z"}, {"TTFFTDAFFFTT", "01Z"}};
    for (const Case &c : cases)
        EXPECT_EQ(decodeKix(codeOf(c.bars)), c.text) << c.bars;
    EXPECT_THROW(decodeKix(codeOf("FFFF")), DigitLookUpException);
    EXPECT_THROW(decodeKix(codeOf("TTFL")), InvalidBarTypeException);
}

// A row light (200) up to column 9 and dark (40) from column 10, threshold
// 120: along row 2 the bilinear grey crosses it at x = 9.5. From x = 2 to 18
// the 17 steps are 16/17 long: sample 7 (x 8.588) reads 200, sample 8
// (x 9.529) 115.29, and the line between them crosses 120 at
// 8.588 + 0.941 x 80 / 84.71 = 9.477.
TEST(BarRefinementPure, InterpolatedTransitionBetweenTheSamplesAroundIt)
{
    Planes p(20, 5, 200);
    for (int y = 0; y < 5; ++y)
        for (int x = 10; x < 20; ++x)
            p.grey[size_t(y) * 20 + size_t(x)] = 40;
    Image view = p.view();
    view.threshold = 120;
    const Vector2 at = FindInterpolatedTransition({2, 2}, {18, 2}, view);
    EXPECT_NEAR(at.x, 9.4771, 1e-3);
    EXPECT_FLOAT_EQ(at.y, 2.0f);

    const struct {
        Vector2 start, end;
        const char *message;
    } refused[] = {
        {{12, 2}, {18, 2}, "Started in a dark region."},
        // Nine steps of 8/9: the last sample before the dark end reads 182.
        {{2, 2}, {10, 2}, "No transition found (no point between start and end was on the opposite side of the threshold)"},
        {{2, 1}, {2, 30}, "No transition found (the way left the image)"},
    };
    for (const auto &r : refused) {
        try {
            FindInterpolatedTransition(r.start, r.end, view);
            ADD_FAILURE() << r.message;
        } catch (InvalidInterpolationException &e) {
            EXPECT_EQ(message(e), r.message);
        }
    }
}

}  // namespace
