/*
 * Runs one postal verification over a region of an engine image and fills a PostNetResults record.
 * processBarCode checks the inputs, clamps the search area and thresholds it, then loops over
 * candidate bars from the vertical scanner. For each candidate it traces the centre line and
 * edges, lets the tracking pole collect the neighbouring bars, then analyses and decodes them,
 * refining and grading the first code that decodes. A candidate that fails analysis or decoding is
 * kept for the report if it has the most bars so far.
 */
#include "engine/postal/PostalVerify.h"

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "engine/datamatrix/Threshold2D.h"
#include "engine/postal/BarAnalysis.h"
#include "engine/postal/BarRefinement.h"
#include "engine/postal/CentreLine.h"
#include "engine/postal/PostalExceptions.h"
#include "engine/postal/PostalThreshold.h"
#include "engine/postal/TrackingPoleMover.h"
#include "engine/postal/TwoStateDecoder.h"

#include <algorithm>

namespace postal {

std::unique_ptr<PostNetResults> postNetResults;

namespace {

// The return codes of processBarCode; RunPostNet tests for kDecoded alone.
constexpr unsigned kDecoded = 0, kNoImage = 1, kNoRows = 2, kNoColumns = 3, kEndOfImage = 4, kCancelled = 5;

// The decode stage: the plain reading, then the reoriented ones, each after
// the one before it found no character. False when none decodes.
bool decodeStage(PostNetBarCode &code, PostNetResults &results, Logger &logger)
{
    // A two-state code the analysis found turned half round keeps that mark.
    const bool turned = code.type == TWO_STATE && code.upsideDown;
    // Both marks start from the plain reading's state, and each later reading that succeeds sets
    // its own.
    code.mirrored = false;
    code.upsideDown = turned;
    Timer::start("decode");
    try {
        try {
            results.decodedText = postNetDecodeData(code);
        } catch (DigitLookUpException &) {
            try {
                results.decodedText = postNetDecodeDataFlipped(code);
                code.upsideDown = !turned;
            } catch (DigitLookUpException &) {
                try {
                    results.decodedText = postNetDecodeDataMirrorX(code);
                    code.mirrored = true;
                } catch (DigitLookUpException &) {
                    results.decodedText = postNetDecodeDataMirrorY(code);
                    code.mirrored = true;
                }
            }
        }
    } catch (ZuvOdezException &e) {
        Timer::end("decode");
        logger.log(e.what());
        return false;
    }
    Timer::end("decode");
    // Success means data: a reading without a character is no decode.
    if (results.decodedText.empty()) {
        logger.log("The postNetBar code decoded to no data");
        return false;
    }
    return true;
}

// Keeps the failed candidate with the most bars, the earlier of equals.
void keepBest(std::unique_ptr<PostNetBarCode> &best, const PostNetBarCode &candidate)
{
    // A candidate replaces best only with strictly more bars: 12 bars after a kept 12 is dropped,
    // and 13 replaces it.
    if (best && candidate.bars.size() <= best->bars.size())
        return;
    best = std::make_unique<PostNetBarCode>();
    *best = candidate;
}

}  // namespace

unsigned processBarCode(Bitmapfile *engineImage, int top, int bottom, int left, int right, PostNetResults *results)
{
    Timer::clear();
    Timer::start("processBarCode");
    Logger logger;
    PixelBudget budget(kMostPixelsExamined);
    // Every exit goes through finish, so the record always carries the pixels spent, the version
    // and the log, whichever stage ended the run.
    const auto finish = [&](unsigned result) {
        results->pixelsExamined = budget.spent();
        results->version = "2.0";
        results->log = logger.getLogMessages();
        return result;
    };
    try {
        // These checks use the caller's bounds before clamping, so only an exactly empty range is
        // caught here; reversed or off-image ranges are caught after clamping.
        if (engineImage == nullptr || engineImage->activeRows == nullptr || engineImage->getheight() == 0)
            throw InvalidImageException("imageMatrix was NULL");
        if (right == left)
            throw NumColsZeroException("Number of columns was specified as 0");
        if (bottom == top)
            throw NumRowsZeroException("Number of rows was specified as 0");
    } catch (InvalidImageException &e) {
        logger.log(e.what());
        return finish(kNoImage);
    } catch (NumColsZeroException &e) {
        logger.log(e.what());
        return finish(kNoColumns);
    } catch (NumRowsZeroException &e) {
        logger.log(e.what());
        return finish(kNoRows);
    }
    if (cancel_requested())
        return finish(kCancelled);
    if (engineImage->AllocBlackWhiteImg() == 0) {
        logger.log("imageMatrix was NULL");
        return finish(kNoImage);
    }

    // The search area stays inside the image whatever the caller asked for.
    Image image;
    image.grey = engineImage->activeRows;
    image.work = engineImage->blackWhiteRows;
    image.camera = engineImage->frameRows;
    image.imageHeight = unsigned(engineImage->getheight());
    image.imageWidth = unsigned(engineImage->getwidth());
    // Negative bounds become 0 and far ones stop at the image's edges: top -5 and bottom 2000 on a
    // 1000-row image give rows 0 to 999.
    image.top = unsigned(std::max(0, top));
    image.left = unsigned(std::max(0, left));
    image.bottom = std::min(unsigned(std::max(0, bottom)), image.imageHeight);
    image.right = std::min(unsigned(std::max(0, right)), image.imageWidth);
    image.budget = &budget;
    if (image.bottom <= image.top || image.right <= image.left) {
        logger.log("The search area holds no pixel");
        // When both ranges are empty, columns are reported.
        return finish(image.right <= image.left ? kNoColumns : kNoRows);
    }

    Timer::start("Thresholder");
    image.threshold = threshold(image);
    Timer::end("Thresholder");
    results->threshold = image.threshold;
    engineImage->SetThresh(image.threshold);

    Timer::start("vertScan");
    VerticalScanner scanner(image);
    Timer::end("vertScan");
    std::unique_ptr<PostNetBarCode> best;
    // The search is over: the best candidate that failed stays for the report.
    auto searched = [&](const std::string &why) {
        logger.log(why);
        results->barCode = std::move(best);
        return finish(kEndOfImage);
    };
    // Counts only the candidates that reach the tracking pole; a candidate lost at interpolation
    // does not use up kMostPoleScans.
    int poleScans = 0;
    for (;;) {
        // A bar the interpolation loses is taken to no tracking pole, and
        // the poll there never sees it: a frame of such bars ends here.
        if (cancel_requested())
            return finish(kCancelled);
        if (poleScans == kMostPoleScans)
            return searched("The candidate bars used up the search");
        try {
            Timer::start("vertScan");
            results->firstBar = scanner.scan();
            Timer::end("vertScan");
        } catch (EndOfImageException &e) {
            Timer::end("vertScan");
            return searched(e.what());
        }

        Timer::start("interpolator");
        try {
            results->centreSegment = interpolate(image, *results->firstBar);
        } catch (BoundsException &e) {
            logger.log(e.what());
            continue;
        }
        Timer::end("interpolator");

        Timer::start("EdgeTracing");
        // Each edge is traced from one end of the centre segment: second is the bar's top end and
        // first its bottom end.
        results->topEdgeSegment = findEdge(results->centreSegment.line, results->centreSegment.second, image);
        results->bottomEdgeSegment = findEdge(results->centreSegment.line, results->centreSegment.first, image);
        Timer::end("EdgeTracing");
        if (search_cancelled())
            return finish(kCancelled);

        Timer::start("trackingPoleScan");
        ++poleScans;
        std::unique_ptr<PostNetBarCode> candidate;
        try {
            TrackingPoleMover mover(image);
            candidate = mover.trackingPoleScan(results->centreSegment.line, results->bottomEdgeSegment.line,
                                               results->topEdgeSegment.line);
            Timer::end("trackingPoleScan");
        } catch (SearchSpentException &e) {
            // A spent pixel budget ends the whole search with the best failure, while any other
            // failure of the pole drops only this candidate.
            Timer::end("trackingPoleScan");
            return searched(e.what());
        } catch (ZuvOdezException &e) {
            Timer::end("trackingPoleScan");
            logger.log(e.what());
            continue;
        }
        if (cancel_requested())
            return finish(kCancelled);

        Timer::start("analyzeAndError");
        try {
            // The analysis stages run in order on one candidate, and orientation runs only for
            // two-state codes; a failure at any stage keeps the candidate as a possible best.
            dropStrays(*candidate);
            analyzeBarCode(*candidate);
            if (candidate->type == TWO_STATE)
                orientTwoState(*candidate);
            checkForErrors(*candidate);
            checkEnds(*candidate, image);
            Timer::end("analyzeAndError");
        } catch (ZuvOdezException &e) {
            Timer::end("analyzeAndError");
            logger.log(e.what());
            keepBest(best, *candidate);
            continue;
        }

        if (!decodeStage(*candidate, *results, logger)) {
            keepBest(best, *candidate);
            continue;
        }

        // The overall timer stops here, so refining and grading fall outside its time.
        Timer::end("processBarCode");
        Timer::start("Refine");
        RefineBars(*candidate, image);
        Timer::end("Refine");
        Timer::start("Grade");
        try {
            results->grades = GradePostNetSymbol(*candidate, image, engineImage);
        } catch (LinearRegressionException &e) {
            // The code decoded, but without its geometry it cannot pass.
            logger.log(e.what());
            results->grades = PostNetGrades();
            // Only a plain reading passes decoding. Direction is 1 for a turned code, even when it
            // is also mirrored, 2 for mirrored and 0 for plain.
            results->grades.decodeAcceptance = candidate->mirrored || candidate->upsideDown ? FAIL : PASS;
            results->grades.direction = candidate->upsideDown ? 1 : candidate->mirrored ? 2 : 0;
        }
        Timer::end("Grade");
        results->barCode = std::move(candidate);
        results->timing = Timer::getAll();
        return finish(kDecoded);
    }
}


}  // namespace postal

int RunPostNet(Bitmapfile *image, int top, int bottom, int left, int right)
{
    // Widens the region so right is a multiple of 4: 1021 becomes 1024, and 1024 stays.
    if (right % 4 != 0)
        right += 4 - right % 4;
    if (image != nullptr)
        image->BlurImage(static_cast<float>(CalcApertureDiam(POSTAL_APERTURE)));
    postal::postNetResults = std::make_unique<postal::PostNetResults>();
    // kDecoded maps to 1; every other code maps to 0.
    return postal::processBarCode(image, top, bottom, left, right, postal::postNetResults.get()) == 0 ? 1 : 0;
}
