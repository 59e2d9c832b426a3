#include "QuilmarkCore/LinearCompositeFlow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/LinearGradingPasses.h"
#include "QuilmarkCore/LinearScanLines.h"
#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/ScanGeometry.h"
#include "QuilmarkCore/SearchElection.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/DataBarExpanded.h"
#include "engine/linear/ScanLineCreator.h"
#include "engine/linear/ScanMemory.h"
#include "engine/linear/TiltedScans.h"
#include "engine/linear/UpcEan.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/CodewordGrading.h"
#include "engine/stacked/CompositeDecode.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/EanUpcComponent.h"
#include "engine/stacked/NewSymbolReset.h"
#include "engine/stacked/Pdf417Decoder.h"
#include "engine/stacked/Pdf417Symbols.h"
#include "engine/stacked/StackedPasses.h"
#include "engine/stacked/StackedReportServices.h"

namespace {

// The component the composite search read, placed by its layout, that the
// linear part found beside it must join.
ComponentInFrame componentFound;

// A linear symbol read in the search pass joins the component found when it
// stands where the composite type puts its linear part, the way up the
// component stands. The lines of a laser head are passes over one line:
// they place nothing.
bool joins_component_found(const SearchCandidate &c)
{
    return c.reversed == componentFound.upsideDown &&
           component_joins(placement_against(componentFound, c.symbology, false, false, c.bars, SEARCH_STEP - 1));
}

// A CC-C's linear part stands within a few of the PDF417's rows below it
// (above it upside down, where it reads from its end), under its columns.
bool joins_ccc(const SearchCandidate &c)
{
    const double middle = scanLeft + 0.5 * (c.bars.first_line_first_bar + c.bars.first_line_last_bar);
    if (pdf_left_column < 0 || middle < pdf_left_column || middle > pdf_right_column)
        return false;
    const int top = std::min(pdf_first_scan, pdf_last_scan);
    const int bottom = std::max(pdf_first_scan, pdf_last_scan);
    const int reach = 3 * std::abs(pdf_height) + 2 * SEARCH_STEP;
    const bool below = !c.reversed && c.bars.first_line >= bottom - SEARCH_STEP && c.bars.first_line <= bottom + reach;
    const bool above = c.reversed && c.bars.last_line <= top + SEARCH_STEP && c.bars.last_line >= top - reach;
    return below || above;
}

// The linear part searched and graded on lines digitised over the
// component's columns; the lines are stored again as they were when it is
// not found.
bool linear_part_under_component(ANSI_Accum *a)
{
    const int32_t left = a->window_left;
    const int32_t right = a->window_right;
    const int32_t lock = a->window_lock;
    a->window_left = SCAN_GUARD_SAMPLES + static_cast<int>(componentFound.left);
    a->window_right = SCAN_GUARD_SAMPLES + static_cast<int>(componentFound.right);
    a->window_lock = 1;
    restore_lines(0, 0);
    const bool found = image_linear_decode(linear_start, linear_end, 1, true);
    a->window_left = left;
    a->window_right = right;
    a->window_lock = lock;
    if (!found)
        restore_lines(0, 0);
    return found;
}

}  // namespace

int32_t component_symbology()
{
    return ccaVersion->rapOffset == CCA_RAP_OFFSET || ccb_found() ? SYMBOLOGY_CCA : SYMBOLOGY_UPDF;
}

void verify_component_and_linear_part(Quilmark *q)
{
    image_cca_verify(0, 1, 0);
    cca_verified = 1;
    // A MicroPDF417 is no component: a linear symbol beside it is a symbol
    // of its own. A component the layout could not place has no linear
    // part beside it.
    if (component_symbology() != SYMBOLOGY_CCA || (camera_mode() && !locate_component(&componentFound)))
        return;
    linearPartOfComposite = camera_mode() ? joins_component_found : nullptr;
    bool linearPart = image_linear_decode(linear_start, linear_end, 1, true);
    // The digitiser takes each line's grey range from its middle third: an
    // EAN/UPC standing off the frame's centre is digitised only on the lines
    // where its end reaches into it, and its first line read stands too far
    // from the component to join it. The lines are digitised again over the
    // component's columns, which its linear part stands under.
    if (!linearPart && camera_mode() && q->current_accum != nullptr)
        linearPart = linear_part_under_component(q->current_accum);
    linearPartOfComposite = nullptr;
    if (linearPart) {
        c_detected = 1;
        linear_decoded = 1;
        stand_alone_composite = 0;
        q->current_accum = q->component_accum;
        make_current(q->current_accum);
    }
}

void grade_pdf417(Quilmark *q)
{
    if (!p_detected)
        return;
    InitRowIndicatorsGrade();
    init_grade_codeword();
    q->current_accum->symbology = SYMBOLOGY_PDF417;
    image_pdf_verify();
    calc_ansi_average(1, nullptr, nullptr, currentSystemSetup->IncludeNd());
    if (GetPDFRowCount() == 0)
        p_detected = 0;
}

bool read_ccc_linear_part()
{
    // In a camera frame the linear part may stand on either side (above an
    // upside-down symbol): its placement is judged by joins_ccc, over the
    // lines from the PDF417 to the next symbol on that side (another copy
    // of the label beyond, whose bars read the same text).
    const bool camera = camera_mode();
    linearPartOfComposite = camera ? joins_ccc : nullptr;
    int from = camera ? 0 : Get_PDF_Last_Scan() + 2 * Get_PDF_Height();
    int to = scan_count;
    int above = -1;
    int below = -1;
    pdf_symbols_beside(&above, &below);
    if (camera && Get_PDF_Height() > 0) {
        from = std::min(pdf_first_scan, pdf_last_scan);
        if (below >= 0)
            to = below;
    } else if (camera && Get_PDF_Height() < 0) {
        from = above + 1;
        to = std::max(pdf_first_scan, pdf_last_scan) + 1;
    }
    const bool found = image_linear_decode(from, to, 1, true);
    linearPartOfComposite = nullptr;
    return found;
}

bool read_ccc_over_each_linear_part(Quilmark *q)
{
    if (!camera_mode() || scanSlope != 0.0)
        return false;
    int ends[SEARCH_CANDIDATES];
    int n = 0;
    for (int i = 0; i < SEARCH_CANDIDATES; ++i) {
        const SearchCandidate &c = search_candidate(i);
        if (c.decodes > 0 && c.upright && !c.reversed && c.symbology == SYMBOLOGY_C128 && c.bars.first_line >= 0)
            ends[n++] = std::min(scan_count, c.bars.last_line + SEARCH_STEP);
    }
    if (n == 0)
        return false;
    const int stop = scanStop;
    for (int k = 0; k < n; ++k) {
        scanStop = scanStart + ends[k];
        restore_lines(0, 0);
        new_symbol();
        image_pdf_decode();
        grade_pdf417(q);
        if (p_detected && GetIsCCC() && read_ccc_linear_part())
            return true;
    }
    scanStop = stop;
    restore_lines(0, 0);
    new_symbol();
    image_pdf_decode();
    grade_pdf417(q);
    return false;
}

namespace {

// The lines now stored run along the composite's own tilt (its RAP column's
// or its side's), not along the DataBar's or level.
bool linesAlongComponent = false;

// The DataBar's extent, to place its rows on the lines now stored: along the
// composite's own tilt they run along the lines, whatever side the reads of
// its bars traced (a stacked DataBar's two short rows trace one a few
// degrees off, which over the component's width puts its rows lines away).
LinearExtent databar_rows()
{
    LinearExtent e = rssBars;
    if (linesAlongComponent)
        e.side = SideFit{};
    return e;
}

// The stretch of the lines a linear symbol's component may stand over: its
// bars and, beside them, the part of its width given (a component stands at
// most a Code 128 character and its stop pattern beyond a short GS1-128, a
// sixth of it).
void window_beside(const LinearExtent &e, double beyond)
{
    if (!camera_mode() || e.first_line < 0)
        return;
    const double lo = std::min(std::min(e.first_line_first_bar, e.first_line_last_bar),
                               std::min(e.last_line_first_bar, e.last_line_last_bar));
    const double hi = std::max(std::max(e.first_line_first_bar, e.first_line_last_bar),
                               std::max(e.last_line_first_bar, e.last_line_last_bar));
    const double margin = (hi - lo) * beyond + 4.0;
    set_component_window(lo - margin, hi + margin);
}

// The decoded DataBar's code (12, 13 or 14).
int32_t databar_symbology()
{
    return qm.primary_accum != nullptr ? qm.primary_accum->symbology : 0;
}

// Modules between the first and the last bar of a reading of the DataBar's
// widest row, which the reading delimits without its guards: a DataBar's 94,
// a stacked one's 48, a Limited's 62 to 69 (its first character begins with
// a space of one to eight modules), an Expanded row's characters of 17 and
// the finders of 15 between them. 0 for none of them.
double databar_read_modules()
{
    switch (databar_symbology()) {
    case SYMBOLOGY_RSS14:
        return stacked != 0 ? 48.0 : 94.0;
    case SYMBOLOGY_RSSL:
        return 66.0;
    case SYMBOLOGY_RSSE: {
        const int rows = NumERows() > 0 ? NumERows() : 1;
        const int characters = (NumESegments() + rows - 1) / rows;
        return 17.0 * characters + 15.0 * ((characters + 1) / 2) + 2.0;
    }
    default:
        return 0.0;
    }
}

// The DataBar's composite region on that side of its rows (all lines when
// the side is not known), found on the lines its extent was read on, moved
// onto the lines now stored.
void region_beside(int side)
{
    LinearExtent e = databar_rows();
    onto_stored_lines(&e);
    composite_on_top = side > 0 ? 0 : side < 0 ? 1 : 255;
    composite_region_start = side > 0 ? e.last_line + 1 : 0;
    composite_region_end = side < 0 ? e.first_line - 1 : scan_count - 1;
    set_component_lines(-1, -1);
}

// The way a composite's rows read on the lines now stored, on that side of
// its linear part (1 below, -1 above): left to right above it, right to
// left below it, where the composite is upside down (lines down the columns
// show the frame mirrored, and the ways swap).
int32_t component_row_way(int side)
{
    const bool vertical = currentSystemSetup->LadderOrientation();
    return (side < 0) != vertical ? ROW_FORWARD : ROW_REVERSED;
}

// The lines of the rows found on the lines now stored beside the DataBar on
// that side (1 below, -1 above), walking out from its edge, that read the
// way up a composite stands on that side. The walk ends where no row
// follows for three modules; lines that read the same RAPs over more than
// three modules read no row of it (a linear symbol's bars read so). Another
// symbol beyond, whose component may face the DataBar across a gap of a few
// modules, is left out. False when no such rows stand there.
bool rows_beside_databar(int side, int *from, int *to)
{
    LinearExtent e = databar_rows();
    onto_stored_lines(&e);
    const double modules = databar_read_modules();
    if (!camera_mode() || e.first_line < 0 || modules <= 0.0)
        return false;
    const double bars = side < 0 ? e.first_line_last_bar - e.first_line_first_bar
                                 : e.last_line_last_bar - e.last_line_first_bar;
    const double module = std::fabs(bars) / modules;
    // The component's rows begin within its separator and slack of the
    // DataBar's edge line (the line that read its near row whole, which on a
    // turned symbol lies lines past where the row begins at its other end),
    // two modules high each, and run on unbroken for up to the tallest
    // component's 44 rows of two modules. Lines across a component leaning
    // off them read parts of its rows, a RAP beside a codeword, on to its
    // far corner.
    const int reach = static_cast<int>(12 * module) + 1;
    const int gap = static_cast<int>(3 * module) + 1;
    const int least = std::max(3, static_cast<int>(2 * module));
    const int limit = static_cast<int>(100 * module);
    const int edge = side < 0 ? e.first_line - 1 : e.last_line + 1;
    int end = -1;
    if (!rows_beside(RowsWalk{edge, side, reach, gap, least, limit, component_row_way(side), gap}, &end))
        return false;
    *from = std::min(edge, end);
    *to = std::max(edge, end);
    return true;
}

// Whether the rows beside the DataBar (rows_beside_databar) on the lines
// now stored read its component, on that side or on either in turn where
// the side is not known; the composite region stays that of the rows read.
// Where none read it the region and the side are left as they were.
bool databar_rows_read(int side)
{
    const int regionStart = composite_region_start;
    const int regionEnd = composite_region_end;
    const unsigned char onTop = composite_on_top;
    for (const int each : {-1, 1}) {
        int from = 0;
        int to = 0;
        if ((side != 0 && each != side) || !rows_beside_databar(each, &from, &to))
            continue;
        composite_on_top = each > 0 ? 0 : 1;
        composite_region_start = from;
        composite_region_end = to;
        if (image_cca_dec(0)) {
            set_component_lines(from, to);
            return true;
        }
    }
    composite_region_start = regionStart;
    composite_region_end = regionEnd;
    composite_on_top = onTop;
    return false;
}

// Whether the lines now stored read the DataBar's component, its composite
// region moved onto them: first over the rows beside it, then over the
// whole side; on either side in turn where the side is not known.
bool databar_component_read(int side)
{
    if (side != 0) {
        region_beside(side);
        return read_databar_component(side);
    }
    for (const int each : {-1, 1}) {
        region_beside(each);
        if (read_databar_component(each))
            return true;
    }
    return false;
}

}  // namespace

int start_databar_component_search(bool seek)
{
    const int side = composite_region_start == 0 && composite_region_end >= scan_count - 1 ? 0
                     : composite_region_start > rssBars.first_line                         ? 1
                                                                                           : -1;
    linesAlongComponent = false;
    // A CC-B stands 19 modules beyond the shortest reading of a Limited, of
    // 62.
    window_beside(rssBars, databar_symbology() == SYMBOLOGY_RSSL ? 1.0 / 3.0 : 1.0 / 6.0);
    if (seek && camera_mode() && scanSlope == 0.0)
        store_along_databar_side(side);
    return side;
}

bool read_databar_component(int side)
{
    return databar_rows_read(side) || image_cca_dec(0);
}

bool store_along_databar_side(int side)
{
    if (!store_along_side(rssBars))
        return false;
    linesAlongComponent = false;
    region_beside(side);
    return true;
}

bool restore_along_composite_side()
{
    linesAlongComponent = restore_along_symbol_side();
    return linesAlongComponent;
}

bool find_databar_component(int side)
{
    if (scanSlope != 0.0) {
        store_level();
        linesAlongComponent = false;
        if (databar_component_read(side))
            return true;
    }
    if (phase1Flag == 0 && restore_along_updf_tilt()) {
        linesAlongComponent = true;
        if (databar_component_read(side))
            return true;
        store_level();
        linesAlongComponent = false;
        if (databar_component_read(side))
            return true;
    }
    return restore_along_composite_side() && databar_component_read(side);
}

bool databar_joins_component(Quilmark *q)
{
    if (!camera_mode())
        return true;
    // The layout places the component; the area the decode passes read
    // stays the one they found it in.
    const int areaTop = uPDFareaTop;
    const int areaBottom = uPDFareaBottom;
    image_cca_verify(1, 1, 0);
    uPDFareaTop = areaTop;
    uPDFareaBottom = areaBottom;
    ComponentInFrame c;
    if (!locate_component(&c))
        return false;
    if (composite_on_top != 255 && c.upsideDown != (composite_on_top == 0))
        return false;
    return component_joins(placement_against(c, q->primary_accum->symbology, stacked != 0, supplementFlag != 0,
                                             databar_rows(), 0));
}

void grade_component_codewords()
{
    InitVerifyCws(codewords, numrows, numcols);
    updf_cw_verify();
    final_matrix_grades();
}

bool read_stand_alone_component(Quilmark *q, bool automatic, bool takeComponent, bool sideSearched)
{
    restore_straight_lines_if_tilted();
    q->current_accum = q->primary_accum;
    make_current(q->current_accum);
    new_symbol();
    stand_alone_composite = 1;
    uPDFareaTop = -1;
    uPDFareaBottom = -1;
    // The composite search has just read these lines over all of them,
    // level and along the side their ends trace, each from a fresh start,
    // and found nothing: read again, they find nothing again. The level
    // lines stay for the searches that follow.
    if (sideSearched)
        return false;
    // A tilted symbol's lines cross its rows: they read its version and
    // its RAPs, which give the tilt, but too few codewords to decode.
    // A symbol that no level line reads leans too far for them: they
    // cross several of its rows between two RAPs, so even its version
    // may not settle. The side of the symbol, traced by the lines' ends,
    // gives its tilt without the version; the tilt of its RAP column,
    // which needs the version, is the fallback.
    if (camera_mode()) {
        if (image_cca_dec(1)) {
            restore_along_updf_tilt();
        } else if (!restore_along_symbol_side() && phase1Flag == 0) {
            restore_along_updf_tilt();
        }
    }
    if (!image_cca_dec(1))
        return false;
    if (component_symbology() == SYMBOLOGY_CCA && !takeComponent) {
        stand_alone_composite = 0;
        return true;
    }
    cca_updf_decoded = 1;
    q->current_accum->symbology = component_symbology();
    trim_composite_region(8);
    image_cca_verify(0, 4, 1);
    cca_verified = 1;
    // The lines the search stored level keep no element peaks: the symbol is
    // graded again on its lines stored with them, through its own aperture
    // when that is automatic.
    if (automatic)
        SetLinearAutoAperture(q->current_accum->symbology, 0, 0);
    else
        restore_lines_to_grade();
    new_symbol();
    // The new symbol starts without its symbology: the second decode
    // decides it again.
    cca_updf_decoded = image_cca_dec(1) ? 1 : 0;
    if (cca_updf_decoded) {
        q->current_accum->symbology = component_symbology();
        image_cca_verify(0, 4, 1);
    }
    if (!c_detected && cca_updf_decoded)
        u_decoded = 1;
    return false;
}

namespace {

// The search's symbol whose data the linear part's grading read. The
// grading lines cross the elected symbol's band from one side of the frame
// to the other: a line on which the elected symbol fails to read goes on to
// a symbol beside it, whose data the grading may then keep. The component
// is sought over the symbol read, not over the one elected; data that no
// search line read stands nowhere a component could be placed against, and
// without an elected symbol the grading read nothing. An EAN/UPC's add-on,
// shorter than its bars, may read on other lines than those the search
// elected.
const SearchCandidate *linear_part_read(const ANSI_Accum *a)
{
    return search_winner(true) == nullptr ? nullptr : candidate_of_text(a->average_profile.decoded_data);
}

}  // namespace

void read_component_beside_linear_part(Quilmark *q)
{
    const SearchCandidate *w = camera_mode() ? linear_part_read(q->primary_accum) : nullptr;
    if (w == nullptr)
        return;
    const bool upcEan = is_ean_upc(w->symbology);
    if (!upcEan && w->symbology != SYMBOLOGY_C128)
        return;
    const LinearExtent read = w->bars;
    LinearExtent bars = read;
    const SymbologyCode linear = w->symbology;
    const bool reversed = w->reversed;
    // The linear part keeps its grades and what its decode found for the
    // report (its add-on, its data's GS1 check), which a new symbol clears:
    // the component goes to its own accumulator, which the lines stored
    // again start empty.
    const auto addOn = qm.addon_flag;
    const auto gs1Check = qm.gs1_check_result;
    q->current_accum = q->component_accum;
    make_current(q->current_accum);
    // The search read the lines of the whole area; the grading passes kept
    // those of the symbol.
    const int linearStart = scanStart;
    scanStart = codeTop;
    if (!store_along_side(bars)) {
        scanSlope = 0.0;
        resume_stored_tilt();
        new_image();
        store_tilted_scans(4);
    }
    onto_stored_lines(&bars);
    window_beside(bars, 1.0 / 6.0);
    // Pixels per module: of EAN/UPC from the symbol's modules, of GS1-128
    // from the shortest one a component stands over. The component's rows
    // begin within its separator and slack of the bars (which may begin a
    // search step before the first line that read them), at least two
    // modules high each, and run on unbroken for up to the tallest
    // component's 44 rows of two modules; a line or two that cross the
    // symbol's own bars where they happen to read as a row start none.
    const int modules = upcEan ? ean_upc_modules(linear) : 79;
    const double module = std::fabs(bars.first_line_last_bar - bars.first_line_first_bar) / modules;
    const int reach = static_cast<int>(12 * module) + SEARCH_STEP;
    const int gap = static_cast<int>(3 * module) + 1;
    const int least = std::max(3, static_cast<int>(2 * module));
    const int limit = static_cast<int>(100 * module);
    const int side = reversed ? 1 : -1;
    const int edge = reversed ? bars.last_line + SEARCH_STEP : bars.first_line - SEARCH_STEP;
    const RowsWalk walk{edge, side, reach, gap, least, limit, 0, 0};
    new_symbol();
    // An EAN/UPC's component announces itself only by what a component
    // prints (ean_upc_component); a GS1-128's by its link character, and
    // read, it joins the GS1-128 where the layout places it as the
    // composite type does.
    EanUpcComponent component = EanUpcComponent::None;
    if (upcEan) {
        component = ean_upc_component(EanUpcRead{linear, reversed, read, bars, SEARCH_STEP - 1}, walk);
        c_detected = component == EanUpcComponent::Joined;
    } else if (component_read_beside(walk)) {
        ComponentInFrame c;
        c_detected = component_symbology() == SYMBOLOGY_CCA && locate_component(&c) && c.upsideDown == reversed &&
                     component_joins(placement_against(c, linear, false, false, bars, SEARCH_STEP - 1));
    }
    if (c_detected) {
        q->current_accum->symbology = component_symbology();
        image_cca_verify(0, 4, 1);
        cca_updf_decoded = 1;
        cca_verified = 1;
        grade_component_codewords();
    }
    set_component_window(-1.0, -1.0);
    if (!c_detected) {
        new_symbol();
        q->current_accum->symbology = 0;
    }
    ean_upc_component_unread = component == EanUpcComponent::Unread ? 1 : 0;
    qm.addon_flag = addOn;
    qm.gs1_check_result = gs1Check;
    scanStart = linearStart;
    q->current_accum = q->primary_accum;
    make_current(q->current_accum);
}
