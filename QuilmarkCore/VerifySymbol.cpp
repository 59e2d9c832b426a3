/*
 * Runs one symbol verification for an area and records each pass as a SymbolDecodeInfo.
 * VerifySymbol selects the area's scan profile store. It then runs either the laser linear pass
 * or, on camera images, a linear pass followed, when that did not decode, by a two-dimensional
 * pass through VerifyDMX. Each pass appends a record: a bare linear one, or one the per-symbology
 * helpers fill from the decoder getters with module centres, ideal centres, circle colours, region
 * polygons and grey levels. Last, the code area bounds go into the selected profile area.
 */
#include "QuilmarkCore/QuilmarkCore.h"

#include <cmath>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/LaserVerify.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/SymbolDecodeList.h"
#include "QuilmarkCore/VerificationEntry.h"
#include "QuilmarkCore/Verify1D.h"
#include "QuilmarkCore/Verify2D.h"
#include "SRP_Files/SRPExp.h"
#include "SRP_Files/SRPMgr.h"
#include "engine/appstd/EncodationAnalysis.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecVerify.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DmxVerify.h"
#include "engine/device/DpmExposure.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/postal/PostalDriver.h"
#include "engine/postal/PostalVerify.h"
#include "engine/qr/MaxiRun.h"
#include "engine/qr/MaxiVerify.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrReportServices.h"
#include "engine/qr/QrVerify.h"
#include "engine/stacked/DecodeTables.h"

namespace {

// A grid coordinate packed as row in the low and column in the high 16 bits.
void unpack_coordinate(int packed, int16_t (&coord)[2])
{
    // For example, 0x00050003 gives row 3 and column 5; the high half becomes the column.
    const uint32_t bits = static_cast<uint32_t>(packed);
    coord[0] = static_cast<int16_t>(bits & 0xFFFFu);
    coord[1] = static_cast<int16_t>(bits >> 16);
}

void add_coord_polygon(SymbolDecodeInfo* s, const int (&packed)[4])
{
    // The vertices keep the order of packed. Each polygon is heap-allocated and appended to the
    // record's regions.
    NGon* g = new NGon(4);
    for (int v = 0; v < 4; ++v)
        unpack_coordinate(packed[v], g->coords[v]);
    s->regions.push_back(g);
}

void add_grid_polygon(SymbolDecodeInfo* s, int a0, int b0, int a1, int b1, int a2, int b2, int a3, int b3)
{
    NGon* g = new NGon(4);
    const int16_t c[4][2] = {{static_cast<int16_t>(a0), static_cast<int16_t>(b0)},
                             {static_cast<int16_t>(a1), static_cast<int16_t>(b1)},
                             {static_cast<int16_t>(a2), static_cast<int16_t>(b2)},
                             {static_cast<int16_t>(a3), static_cast<int16_t>(b3)}};
    for (int v = 0; v < 4; ++v) {
        g->coords[v][0] = c[v][0];
        g->coords[v][1] = c[v][1];
    }
    s->regions.push_back(g);
}

void take_grey_levels(SymbolDecodeInfo* s)
{
    s->rmax = static_cast<uint8_t>(GetNewRmax());
    s->rmin = static_cast<uint8_t>(GetNewRmin());
    s->lightMean = GetLightMean();
    s->darkMean = GetDarkMean();
    s->globalThresh = GetGlobalThresh();
}

SymbolDecodeInfo* datamatrix_record()
{
    // Bad modules are counted only when the setup prints them; otherwise the record is built with
    // 0 bad modules.
    const int bad = currentSystemSetup->PrintAiqg() != 0 ? GetBadAS9132Modules() : 0;
    const int rows = GetDMXRows();
    const int cols = GetDMXCols();
    SymbolDecodeInfo* s = new SymbolDecodeInfo(static_cast<unsigned>(rows), static_cast<unsigned>(cols), 2, bad);
    s->symbology = SYMBOL_KIND_DATAMATRIX;
    s->diameter = GetDMXAperture();
    // The grid keeps a one-module ring outside the symbol: decoder indices -1..rows map to record
    // indices 0..rows+1, so 10 rows fill 0 to 11. InGrid skips any pair the record does not hold.
    for (int r = -1; r <= rows; ++r) {
        for (int c = -1; c <= cols; ++c) {
            if (!s->InGrid(r + 1, c + 1))
                continue;
            s->centers[r + 1][c + 1] = GetDMXCenterPoint(r, c);
            s->idealCenters[r + 1][c + 1] = GetDMXIdealCenterPoint(r, c);
            s->circleColors[r + 1][c + 1] = static_cast<unsigned char>(GetDMXCircleColor(r, c));
        }
    }
    s->numDataRegions = GetDMXNumDataRegions();
    // With no data regions, one region is still recorded from corner index 0. With regions, region
    // i reads its corner points at 2*i but its polygon at area i. The count is capped at
    // SYMBOL_REGION_CORNERS.
    const int regions = s->numDataRegions == 0 ? 1 : s->numDataRegions;
    for (int i = 0; i < regions && i < SYMBOL_REGION_CORNERS; ++i) {
        const int k = s->numDataRegions == 0 ? 0 : 2 * i;
        s->upperLeft[i] = GetDMXUpperLeftPoint(k);
        s->upperRight[i] = GetDMXUpperRightPoint(k);
        s->lowerLeft[i] = GetDMXLowerLeftPoint(k);
        s->lowerRight[i] = GetDMXLowerRightPoint(k);
        add_coord_polygon(s, {GetDMXAreaUpLeftCoordinate(i), GetDMXAreaUpRightCoordinate(i),
                              GetDMXAreaLoLeftCoordinate(i), GetDMXAreaLoRightCoordinate(i)});
    }
    for (int i = 0; i < s->numBadModules; ++i) {
        AS9132BadModule& m = s->badModules[i];
        m.y = GetYAS9132BadModule(i);
        m.x = GetXAS9132BadModule(i);
        m.height = GetHeightAS9132BadModule(i);
        m.width = GetWidthAS9132BadModule(i);
        m.color = GetModColorAS9132BadModule(i);
        for (int corner = 0; corner < 4; ++corner)
            m.corners[corner] = GetCornerPointAS9132BadModule(i, corner);
    }
    take_grey_levels(s);
    return s;
}

SymbolDecodeInfo* qr_record()
{
    const int size = GetQRSize2();
    const int mode = currentSystemSetup->QrReducedQZMode();
    // These are the margin modules around the grid: 4 for Micro QR, 2 in reduced quiet zone modes
    // 1 and 2, else 8. Half lies on each side.
    const int qz = IsMicroQR() ? 4 : (mode == 1 || mode == 2 ? 2 : 8);
    SymbolDecodeInfo* s = new SymbolDecodeInfo(static_cast<unsigned>(size), static_cast<unsigned>(size),
                                               static_cast<unsigned>(qz), 0);
    s->symbology = SYMBOL_KIND_QR;
    s->diameter = GetAptDiam();
    const int h = qz / 2;
    // Decoder indices run from -h to size+h-1, shifted by h: size 21 with qz 8 gives -4..24,
    // stored at 0..28, and last is 28.
    for (int r = -h; r < size + h; ++r) {
        for (int c = -h; c < size + h; ++c) {
            if (!s->InGrid(r + h, c + h))
                continue;
            s->centers[r + h][c + h] = GetQRCenterPoint(r, c);
            s->idealCenters[r + h][c + h] = GetQRIdealCenterPoint(r, c);
            s->circleColors[r + h][c + h] = static_cast<unsigned char>(GetQRCircleColor(r, c));
        }
    }
    const int horizontal = GetQRNumOfHorzAlignments();
    const int vertical = GetQRNumOfVertAlignments();
    const int last = size + qz - 1;
    // Without alignment counts, the whole grid is one polygon. With two or more in both
    // directions, each cell between neighbouring alignment coordinates is one polygon. Exactly one
    // in either direction adds none.
    if (horizontal < 1 || vertical < 1) {
        add_grid_polygon(s, 0, 0, 0, last, last, 0, last, last);
    } else if (horizontal != 1 && vertical != 1) {
        for (int i = 1; i <= vertical - 1; ++i) {
            for (int j = 0; j <= horizontal - 2; ++j)
                add_coord_polygon(s, {GetQRAlPatternGridCoordinate(i - 1, j), GetQRAlPatternGridCoordinate(i - 1, j + 1),
                                      GetQRAlPatternGridCoordinate(i, j), GetQRAlPatternGridCoordinate(i, j + 1)});
        }
    }
    take_grey_levels(s);
    return s;
}

SymbolDecodeInfo* aztec_record()
{
    const int size = GetAztecSize2();
    SymbolDecodeInfo* s = new SymbolDecodeInfo(static_cast<unsigned>(size), static_cast<unsigned>(size), 0, 0);
    s->symbology = SYMBOL_KIND_AZTEC;
    s->diameter = GetAztecAperture();
    const int h = size / 2;
    // The grid is centred: decoder indices -h..h sit at 0..2h, so size 15 maps -7..7 to 0..14.
    for (int r = -h; r <= h; ++r) {
        for (int c = -h; c <= h; ++c) {
            if (!s->InGrid(r + h, c + h))
                continue;
            s->centers[r + h][c + h] = GetAztecPoint(r, c);
            s->idealCenters[r + h][c + h] = GetIdealAztecPoint(r, c);
            s->circleColors[r + h][c + h] = static_cast<unsigned char>(GetAztecCircleColor(r, c));
        }
    }
    if (GetAztecNumClkTracks() == 0) {
        add_grid_polygon(s, 0, 0, 0, size - 1, size - 1, 0, size - 1, size - 1);
    } else {
        // The integer half of size-1 is multiplied by 0.0625 and rounded up. Size 31 gives 15 *
        // 0.0625 = 0.9375, so n is 1 and i, j each run over -1 and 0, adding four polygons.
        const int n = static_cast<int>(std::ceil(((size - 1) / 2) * 0.0625));
        for (int i = -n; i <= n - 1; ++i) {
            for (int j = -n; j <= n - 1; ++j)
                add_coord_polygon(s, {GetAztecGridCoordinates(i, j), GetAztecGridCoordinates(i, j + 1),
                                      GetAztecGridCoordinates(i + 1, j), GetAztecGridCoordinates(i + 1, j + 1)});
        }
    }
    take_grey_levels(s);
    return s;
}

SymbolDecodeInfo* maxicode_record()
{
    // A fixed 33 x 30 grid with no margin. The point getters take column first, the colour getter
    // row first.
    SymbolDecodeInfo* s = new SymbolDecodeInfo(33, 30, 0, 0);
    s->symbology = SYMBOL_KIND_MAXICODE;
    s->diameter = GetMaxiAperture();
    for (int r = 0; r <= 32; ++r) {
        for (int c = 0; c <= 29; ++c) {
            s->centers[r][c] = GetMaxiPoint(c, r);
            s->idealCenters[r][c] = GetMaxiTheoreticalPoint(c, r);
            s->circleColors[r][c] = static_cast<unsigned char>(GetMaxiModCirclesColor(r, c));
        }
    }
    take_grey_levels(s);
    return s;
}

SymbolDecodeInfo* postal_record()
{
    // Regions come in order: the quiet zone quadrilateral, one quadrilateral per bar, then one
    // two-point segment per gap between neighbouring bars, so 3 bars give 6 regions. No grey
    // levels are taken.
    SymbolDecodeInfo* s = new SymbolDecodeInfo(0, 0, 0, 0);
    s->symbology = SYMBOL_KIND_POSTAL;
    NGon* qz = new NGon(4);
    const int corners[4] = {1, 2, 4, 3};
    for (int v = 0; v < 4; ++v) {
        qz->points[v] = GetPnQZCorner(corners[v]);
        qz->colors[v] = GetPnQZColor();
    }
    s->regions.push_back(qz);
    const int bars = GetPnBarCount();
    for (int b = 0; b < bars; ++b) {
        NGon* bar = new NGon(4);
        for (int v = 0; v < 4; ++v)
            bar->points[v] = GetPnCorner(b, corners[v]);
        const int width = GetPnBarWidthColor(b);
        const int height = GetPnBarHeightColor(b);
        const int colours[4] = {width, height, width, height};
        for (int v = 0; v < 4; ++v)
            bar->colors[v] = colours[v];
        s->regions.push_back(bar);
    }
    for (int g = 0; g + 1 < bars; ++g) {
        NGon* gap = new NGon(2);
        gap->points[0] = GetPnCenterLineSpacingPoint(g, true);
        gap->points[1] = GetPnCenterLineSpacingPoint(g, false);
        gap->colors[0] = gap->colors[1] = GetPnSpaceColor(g);
        s->regions.push_back(gap);
    }
    return s;
}

// The record of the first decoded two-dimensional symbology, or of nothing.
SymbolDecodeInfo* two_dimensional_record()
{
    // The pointers are checked in this order, which differs from the order VerifyDMX tries
    // decoders; the record is built for the first one set.
    if (d_decoded != nullptr)
        return datamatrix_record();
    if (q_decoded != nullptr)
        return qr_record();
    if (az_decoded != nullptr)
        return aztec_record();
    if (maxi_decoded != nullptr)
        return maxicode_record();
    if (pn_decoded != nullptr)
        return postal_record();
    // Nothing decoded still yields a record of kind NONE with grey levels, so the caller always
    // has one to append.
    SymbolDecodeInfo* s = new SymbolDecodeInfo(0, 0, 0, 0);
    s->symbology = SYMBOL_KIND_NONE;
    take_grey_levels(s);
    return s;
}

// The linear pass reads codewords through the decode table: it looks for a
// composite component or a MicroPDF417 whatever its settings (only a table
// that failed to load turns that search off), and for a PDF417 when they
// switch it on.
bool linear_decoders_lack_table()
{
    return dcd_tbl_unusable_file()[0] != '\0';
}

}  // namespace

void QuilmarkCore::SelectProfileArea(int area)
{
    // Without a profile manager both selections are cleared, and every store operation then does
    // nothing.
    if (srpManager != nullptr) {
        SetCurrAreaSRPVectorPtr(srpManager->GetPtrToAreaSRPVector(area));
        SetCurrSRPAreaPropertiesPtr(srpManager->GetSRPAreaProperties(area));
    } else {
        SetCurrAreaSRPVectorPtr(nullptr);
        SetCurrSRPAreaPropertiesPtr(nullptr);
    }
}

int QuilmarkCore::VerifySymbol(bool laser, unsigned scanLength, unsigned areaIndex, int appendB, unsigned top,
                               unsigned bottom, unsigned left, unsigned right, bool capture,
                               unsigned short mode, unsigned short passMask)
{
    // These are reset before the engine check, so a 0 return still leaves no earlier 2D decode or
    // table flag set.
    decoded2D = 0;
    decodeTableMissed = false;
    start_verification_passes();
    // The cancel flag is the caller's: it clears it before queuing the
    // verification, so a cancel that comes before the engine starts holds.
    if (!engine_is_started())
        return 0;
    const int area = static_cast<int>(areaIndex);
    SelectProfileArea(area);
    const int itop = static_cast<int>(top);
    const int ibottom = static_cast<int>(bottom);
    const int ileft = static_cast<int>(left);
    const int iright = static_cast<int>(right);

    // On the laser path, report files are closed before PreScan and reopened for the area after
    // it. The record appended carries no bounds.
    if (laser) {
        SetQuilmarkSettings(1);
        decodeTableMissed = linear_decoders_lack_table();
        CloseReportFiles();
        PreScan(selectedLights, area, appendB);
        InitReportFiles(area, appendB);
        currentDecodeMode = 0;
        decodeMode = static_cast<short>(mode);
        saveDebugInfo();
        VerifyLaser1D(&qm, scanLength);
        SymbolDecodeInfo* s = new SymbolDecodeInfo(0, 0, 0, 0);
        s->symbology = SYMBOL_KIND_LINEAR;
        AppendSymbolDecodeInfo(s);
    } else {
        // A fresh full 480 x 512 capture happens only when asked; otherwise the image already in
        // camera_rows is verified.
        if (capture)
            captureVideoImage(camera_rows, 0, 0, 480, 512);
        start_program = 0;
        InitScanLineCreator(0);
        set_this_ANSI(qm.primary_accum);
        new_symbol();
        init_decode_new_symbol();
        ResetSymbologyDecodedVars();
        currentDecodeMode = 0;
        decodeMode = static_cast<short>(mode);

        // Bit 0 of passMask runs the linear pass. Bit 1 runs the two-dimensional pass, which
        // happens only if the linear pass did not decode.
        if (passMask & 1) {
            SetQuilmarkSettings(1);
            decodeTableMissed = linear_decoders_lack_table();
            CloseReportFiles();
            PreScan(selectedLights, area, appendB);
            InitReportFiles(area, appendB);
            currentDecodeMode = 1;
            saveDebugInfo();
            if (encodationAnalysis != nullptr)
                encodationAnalysis->InitEncodationAnalysis(0, false);
            Verify1D(&qm, itop, ibottom, ileft, iright, 0);
            // With automatic aperture, an undecoded attempt is retried as attempt 1, then 2, then
            // as ATTEMPT_AGAIN plus componentLeftBy when that is not negative.
            if ((currentSystemSetup->ImageAperture() & APERTURE_AUTOMATIC) != 0) {
                // A cancelled attempt ends the ladder: it reports itself.
                const auto retry = [] { return verify_valid == 0 && !verification_aborted(); };
                if (retry())
                    Verify1D(&qm, itop, ibottom, ileft, iright, 1);
                if (retry())
                    Verify1D(&qm, itop, ibottom, ileft, iright, 2);
                if (retry() && componentLeftBy >= 0)
                    Verify1D(&qm, itop, ibottom, ileft, iright, ATTEMPT_AGAIN + componentLeftBy);
            }
            // With mode bit 1 set, a linear record is appended only when the linear pass decoded.
            if ((mode & 2) == 0 || Is1DDecoded()) {
                SymbolDecodeInfo* s = new SymbolDecodeInfo(0, 0, 0, 0);
                s->symbology = SYMBOL_KIND_LINEAR;
                s->top = GetTopOfLinearArea();
                s->bottom = GetBottomOfLinearArea();
                s->left = GetLeftOfLinearArea();
                s->right = GetRightOfLinearArea();
                AppendSymbolDecodeInfo(s);
            }
        }
        if ((passMask & 2) && !Is1DDecoded()) {
            SetQuilmarkSettings(2);
            const Settings& s = *currentSystemSetup;
            // When DPM adjustment runs, images are recaptured until the check passes or a cancel
            // arrives, and then debug info is saved. Without adjustment, debug info is saved only
            // if the linear pass did not already save it.
            if (s.NewGrade() != 0 || s.SpecularMode() != 0) {
                InitAdjustDPMImage();
                if (hardwarePresent) {
                    while (!cancel_requested() && !CheckDPMImageAdjusted(itop, ibottom, ileft, iright))
                        captureVideoImage(camera_rows, 0, 0, 480, 512);
                }
                saveDebugInfo();
            } else if ((passMask & 1) == 0) {
                saveDebugInfo();
            }
            CloseReportFiles();
            PreScan(selectedLights, area, appendB);
            InitReportFiles(area, appendB);
            currentDecodeMode = 2;
            // DoBlur is passed back in, and VerifyDMX writes it into the same setting.
            VerifyDMX(&qm, itop, ibottom, ileft, iright, currentSystemSetup->DoBlur());
            SymbolDecodeInfo* record = two_dimensional_record();
            // The record takes the requested bounds, not the clamped ones VerifyDMX used.
            record->top = itop;
            record->bottom = ibottom;
            record->left = ileft;
            record->right = iright;
            decoded2D = record->symbology != SYMBOL_KIND_NONE ? 1 : 0;
            AppendSymbolDecodeInfo(record);
        }
        currentDecodeMode = 0;
    }
    SetImageViews();
    // Bounds go to the selected profile area in three cases: when mode bit 1 is clear, when the
    // linear pass decoded, or when nothing 2D decoded and mode bit 0 is set. The arguments are in
    // the store's top, left, right, bottom order.
    if ((mode & 2) == 0 || Is1DDecoded() || (decoded2D == 0 && (mode & 1) != 0)) {
        SetCurrentSRPAreaTLRB(GetTopOfLinearArea(), GetLeftOfLinearArea(), GetRightOfLinearArea(),
                              GetBottomOfLinearArea());
        if (qm.primary_accum != nullptr)
            SetCurrentSRPAreaZeroScanIndex(qm.primary_accum->first_line_1);
    }
    // Any started run returns 1, decoded or not.
    return 1;
}
