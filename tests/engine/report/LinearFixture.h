#pragma once

// A linear symbol's accumulator filled by hand: the averaged values and one
// profile per scan, installed as the engine record's primary and current
// accumulator, with the engine flags the linear reports read set to a plain
// decoded symbol. Restores the engine record when it goes.

#include <cstring>
#include <initializer_list>

#include "QuilmarkCore/Quilmark.h"
#include "QuilmarkCore/Settings.h"
#include "QuilmarkCore/Verify1D.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/device/ScanArea.h"
#include "engine/linear/Accumulator.h"
#include "engine/linear/CharacterFramework.h"
#include "engine/linear/Code128.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/LinearReportServices.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/DataBarFlows.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/StackedReportServices.h"
#include "tests/support/EngineState.h"

// One scan: whether it decoded, its nine grid letters and its values.
struct ScanSpec {
    bool decoded;
    const char *letters;
    int rl, rd, sc, ecmin, mod, defects, decodability, qz, qzGrade;
};

class LinearAccumulator {
public:
    LinearAccumulator(int symbology, const char *data, std::initializer_list<ScanSpec> scans)
    {
        saved = qm;
        accum = new ANSI_Accum();
        Accum_Init(accum);
        set_this_ANSI(accum);
        accum->symbology = symbology;
        std::strcpy(accum->average_profile.decoded_data, data);
        int s = 0;
        for (const ScanSpec &spec : scans) {
            ANSI_Profile &p = *accum->profiles[s++];
            p.valid = 1;
            p.decode_grade = spec.decoded ? 4 : 0;
            p.edge_grade = spec.decoded ? 4 : 0;
            p.edge_value = 29;
            std::memcpy(p.grade_string, spec.letters, 9);
            p.grade_string[9] = '\0';
            p.rmax_percent = spec.rl;
            p.rmin_percent = spec.rd;
            p.sc_percent = spec.sc;
            p.ecmin_percent = spec.ecmin;
            p.mod_value = spec.mod;
            p.defects_value = spec.defects;
            p.decodability_percent = spec.decodability;
            p.qz_size = spec.qz;
            p.qz_grade = static_cast<int8_t>(spec.qzGrade);
            p.qz_left_size = spec.qz;
            p.qz_right_size = spec.qz + 1;
            p.qz_left_grade = spec.qzGrade;
            p.qz_right_grade = spec.qzGrade;
            if (spec.decoded)
                std::strcpy(p.decoded_data, data);
        }
        accum->committed_scans = s;
        accum->averaged_count = s;
        qm.primary_accum = accum;
        qm.current_accum = accum;
        qm.component_accum = nullptr;
        qm.addon_flag = 0;
        qm.aperture = 60;
        c_detected = 0;
        stand_alone_composite = 0;
        supplementFlag = 0;
        c128_link = 0;
        do_tassimo = 0;
        symbolCloseToLeftImageEdge = 0;
        symbolCloseToRightImageEdge = 0;
        u_detected = 0;
        d_decoded = nullptr;
        no_decode = NoDecodeRecord{};
        num_chars = 0;
        trad_profile = nullptr;
        first_scan = 0;
        last_scan = 0;
        bound_len = 0;
        symbology_decoded = static_cast<SymbologyCode>(symbology);
    }

    ~LinearAccumulator()
    {
        qmtest::forgetTraditionalProfile();
        // The measuring frame points into the profiles about to be freed.
        set_rdir(0, nullptr, 0, 0, 1);
        bound_len = 0;
        Accum_Free(accum);
        delete accum;
        this_accum = nullptr;
        this_profile = nullptr;
        qm = saved;
    }

    LinearAccumulator(const LinearAccumulator &) = delete;
    LinearAccumulator &operator=(const LinearAccumulator &) = delete;

    // The averages the report prints: Rl, Rd, SC (whole percent), ECmin,
    // MOD, defects, decodability, quiet-zone grade index, symbol grade index
    // and its tenths.
    void setAverages(int rl, int rd, int sc, int ecmin, int mod, int defects, int decodability, int qzGrade,
                     int grade, int tenths)
    {
        ANSI_Profile &a = accum->average_profile;
        a.rmax_percent = rl;
        a.rmin_percent = rd;
        a.sc_percent = 10 * sc;
        a.ecmin_percent = ecmin;
        a.mod_value = mod;
        a.defects_value = defects;
        a.decodability_percent = decodability;
        a.qz_grade = static_cast<int8_t>(qzGrade);
        a.scan_grade = static_cast<int8_t>(grade);
        a.scan_grade_tenths = tenths;
        a.scan_cgrade = tenths;
    }

    ANSI_Accum *accum = nullptr;

private:
    Quilmark saved;
};

// The accumulator's scans cut into rows of perRow scans each, as the DataBar
// flows grade a stacked symbol: the stacked flag, one section per row with
// the given grades (tenths), and a scan area of perRow steps. Clears the
// flag when it goes; the engine record comes back with the accumulator's.
class StackedRows {
public:
    StackedRows(LinearAccumulator &symbol, int perRow, std::initializer_list<int> grades)
    {
        area = ScanArea{0, 0, perRow, 0};
        qm.scan_area = &area;
        set_this_ANSI(symbol.accum);
        set_num_sections(static_cast<int>(grades.size()));
        int row = 0;
        for (int grade : grades) {
            set_section_info(row, row * perRow, row * perRow + perRow - 1);
            set_section_grade(row, grade);
            ++row;
        }
        stacked = 1;
    }
    ~StackedRows() { stacked = 0; }

    StackedRows(const StackedRows &) = delete;
    StackedRows &operator=(const StackedRows &) = delete;

private:
    ScanArea area{};
};

// Settings of a plain letter-graded report: averages and scan grid with the
// per-scan table on, no pass grade, no grade suffix, no traditional or
// element tables, no reflectance profile, no application checks.
inline void plain_linear_report_settings(Settings &s)
{
    s.SetPrintAve(1);
    s.SetPrintReportGrid(2);
    s.SetPrintTrad(0);
    s.SetPrintElements(0);
    s.SetPrintReportSrp(0);
    s.SetPassGrade(0);
    s.SetNumericPassGrade(0.0f);
    s.SetWavelength(0);
    s.SetLaserSimulationMode(0);
    s.SetCheckUCC(0);
    s.SetCheckHIBC(0);
    s.SetPrintMil(0);
    s.SetEnableISO15434(0);
    s.SetUpcSupp(0);
    s.SetUseContinuousGrading(0);
    s.SetMetricSystem(0);
    s.SetInvertImage(0);
    s.SetNegativeMode(0);
    s.SetLinearAutoDetect(0);
    s.SetI25Alg(0);
    s.SetMirrorMode(0);
    s.SetLegacyRSSLguardBarChecking(0);
}

// A laser head whose mil factor is its own reference: widths in counts read
// as mils.
inline void counts_are_mils(Settings &s)
{
    s.SetCamera(0);
    s.SetQuiMaster(0);
    s.SetMilFactor(52);
    s.SetRevMilFactor(52);
}

// A traditional profile (selected) with a tolerance of 4.0 mil, a nominal
// module of 13.0 mil, an average deviation of 2.6 mil, an element grown by
// the whole tolerance and one shrunk by a quarter of it, a ratio of 2.5 and
// three elements out of tolerance; with counts read as mils.
inline void failing_traditional_profile(ANSI_Profile &p)
{
    trad_profile = &p;
    p.tolerance_sum = 40;
    p.tolerance_count = 1;
    p.nominal_sum = 130;
    p.nominal_count = 1;
    p.deviation_sum = 26;
    p.deviation_count = 1;
    p.max_positive_deviation = 40;
    p.max_negative_deviation = -10;
    p.ratio_sum = 25;
    p.ratio_count = 1;
    p.els_out_of_tolerance = 3;
}

// An undecoded symbol whose best scan (the first) holds elements of the given
// widths: cumulative edge positions in the first profile's plot, with the
// instrument's width unit equal to the position unit (a laser head whose mil
// factor is its own reference).
template <size_t N>
void undecoded_elements(LinearAccumulator &symbol, Settings &s, const int (&widths)[N])
{
    counts_are_mils(s);
    ANSI_Profile &p = *symbol.accum->profiles[0];
    int position = 0;
    int k = 0;
    for (int w : widths) {
        position += w;
        p.plot->edge_positions[k++] = position;
    }
    p.plot->first_element = 0;
    p.plot->last_element = k - 1;
    p.stacked_info[1] = k;
    no_decode.scan_index = 0;
}

// The widths used by the width-list tests: a left quiet zone of 100, twelve
// elements with one of 1000, and a right quiet zone of 100.
constexpr int kUndecodedWidths[] = {100, 10, 15, 10, 15, 10, 1000, 10, 15, 10, 15, 10, 15, 100};

// The Code 128 decode state of a three-character symbol: start B (104), the
// data character 33 and the stop (106), each with two label letters.
inline void code128_decode_state()
{
    std::memset(c128_decode_data, 0, sizeof c128_decode_data);
    std::memset(c128_lines, 0, sizeof c128_lines);
    c128_start_char_was = 104;
    c128_num_chars = 3;
    c128_decode_data[0] = 104;
    c128_decode_data[1] = 33;
    c128_decode_data[2] = 106;
    std::memcpy(c128_lines[0], "SAS", 3);
    std::memcpy(c128_lines[1], "BtP", 3);
}
