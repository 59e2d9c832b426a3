/*
 * Builds the XML entry of a decoded Data Matrix symbol. grading_section first decides whether a
 * preset rule gives the acceptance, then adds ISO, AIM and AS9132 grade blocks according to the
 * print settings. These blocks share one Grading record: the first block to find the acceptance
 * kind still unset claims it and stores its pass flags and overall letter. acceptance_block then
 * turns that record into the final verdict. CreateDmxSymbolData sets the tilt and clears the wrap
 * length before building, adds the sections in a fixed order, and restores the wrap length at the
 * end. A long quality list is moved after the general characteristics.
 */
#include "engine/xmlreport/DmxXmlReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "engine/datamatrix/DecodeAngles.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportLines.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/GradeLetters.h"
#include "engine/report/DmxReport.h"
#include "engine/report/LineFormat.h"
#include "engine/report/LinearReport.h"
#include "engine/report/PrintableData.h"
#include "engine/report/Report2D.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/AppStdXmlReport.h"
#include "engine/xmlreport/PictureSections.h"
#include "engine/xmlreport/Report2DXml.h"
#include "engine/xmlreport/ReportElements.h"
#include "engine/xmlreport/ReportSectionKinds.h"
#include "engine/xmlreport/ReportStrings.h"
#include "engine/xmlreport/XmlReportFrame.h"

using namespace BWXmlReport;

namespace {

constexpr int kFormattedDataSize = 8192;
// Quality lists of this many lines and more (several data regions) follow
// the general characteristics.
constexpr int kLongQualityList = 25;

// The rule that gives the entry's acceptance verdict. None means no rule has been chosen yet, so a
// grade block may still claim it.
enum class Acceptance { None, Gs1, Mil, Iso15434, Hibc, Iso, Aim, As9132 };

const Settings &setup()
{
    return *currentSystemSetup;
}

void set_verdict(ElementParameter *p, const char *line)
{
    // The verdict comes from passes_mark on the report line itself.
    p->SetCheck(passes_mark(line) ? "PASS" : "FAIL");
}

// The AIM block's lighting: the ISO/IEC 29158 name, none for code 9 (its
// "45" forms are all written as "45").
std::string aim_lighting()
{
    if (setup().SpecularMode() != 0)
        return specular_lighting();
    return selectedLights == 9 ? "" : GetDPMLighting(selectedLights, "");
}

void check_mil_aperture()
{
    // Sets mil130AperOutOfRange when MIL grading is on, DPM grading is off, and the aperture
    // differs from the MIL minimum. The flag is only set here, never cleared.
    if (setup().GrMil130m() != 0 && setup().NewGrade() == 0 && aperture_mils() != GetMinMil130Aper())
        mil130AperOutOfRange = 1;
}

bool has_pass_grade()
{
    return setup().PassGrade() != 0;
}

bool reaches_pass(int grade)
{
    // With no pass grade configured, values of 2 and above pass.
    return has_pass_grade() ? grade >= setup().PassGrade() : grade >= 2;
}

// The state of the acceptance chain of one entry.
struct Grading {
    // Preset by grading_section for GS1, MIL, ISO/IEC 15434 and HIBC; otherwise set by the first
    // grade block that claims it.
    Acceptance kind = Acceptance::None;
    // Whether the ISO grade reaches the pass threshold; in stability mode it is replaced by the
    // confidence result.
    bool isoPass = true;
    // Whether the AIM grade passes; the ISO verdict text reads it.
    bool aimPass = true;
    // The pass flag of the block that claimed the acceptance.
    bool accPass = true;
    // Set when the HIBC X-dimension note was added, and passed on to the HIBC verdict.
    bool xfail = false;
    // The "Overall Grade" text: letter and value, or the AS9132 verdict.
    bool overall = false;
    char overallLetter = 'F';
    int overallValue = 0;
    std::string as9132Verdict;
    // The full MIL-STD-130 acceptance text: standard and verdict separated by a colon, with
    // optional detail appended.
    std::string mil;
    // Written with its grade value by each grade block and by mil_text; acceptance_block checks
    // whichever value was written last.
    int t = 0;
};

void add_note(ElementGradeInfo *info, const char *format, const char *a = "", const char *b = "", const char *c = "")
{
    char note[512];
    // The format may use up to three string arguments; unused ones default to empty strings.
    std::snprintf(note, sizeof note, format, a, b, c);
    info->AddNote(note);
}

ElementGradeInfo *iso_block(Grading &g, const char *suffix)
{
    const Settings &s = setup();
    const bool dpm = s.NewGrade() != 0;
    auto *info = new ElementGradeInfo(dpm ? "ISO29158 (AIM-DPM)" : "ISO15415", "false");
    const char letter = dmx_iso_overall_letter();
    const int value = letter_to_value(letter);
    // isoPass is taken before any stability override, so the accPass copied below reflects the
    // grade alone.
    g.isoPass = reaches_pass(value);
    // The ISO block claims the acceptance only when no rule holds it yet. With a pass grade it
    // claims it as a pass-grade verdict. Without one it claims it as a plain overall grade, but
    // only when AS9132 printing is off and AIM printing is either off or overridden by DPM
    // grading.
    if (g.kind == Acceptance::None) {
        if (has_pass_grade()) {
            g.kind = Acceptance::Iso;
            g.accPass = g.isoPass;
        } else if (s.PrintAiqg() == 0 && (dpm || s.PrintAim() == 0)) {
            g.overall = true;
            g.overallLetter = letter;
            g.overallValue = value;
            g.kind = Acceptance::Iso;
        }
    }
    if (s.DataMatrixStabilityMode() != 0)
        g.isoPass = get_confidence_passed() != 0;
    check_mil_aperture();
    set_iso_grade_texts(info, letter);

    if (GetInAutoMode() && !GetAutoModeDecoded())
        info->AddNote(report_phrase(217));
    const int x = dmx_x_tenths();
    if (add_hibc_x_note(info, x))
        g.xfail = true;
    if (s.MirrorMode() == 1)
        info->AddNote(report_phrase(290));
    if (focusOverrideUsed != 0)
        info->AddNote(report_phrase(304));
    // Notes added only under DPM grading: the decode note, the X dimension outside XDimMin to
    // XDimMax, and a tilt line when tiltDegrees is nonzero.
    if (dpm) {
        if (DPM_Decode() == 0)
            info->AddNote(report_phrase(216));
        if (x < s.XDimMin() || x > s.XDimMax())
            info->AddNote(report_phrase(110));
        if (tiltDegrees != 0) {
            char note[256];
            std::snprintf(note, sizeof note, "%s %d.%s", report_phrase(109), tiltDegrees, report_phrase(214));
            info->AddNote(note);
        }
    }
    // The aperture note reads mil130AperOutOfRange as just updated by check_mil_aperture.
    if (s.GrMil130m() != 0 && mil130AperOutOfRange != 0 && !dpm)
        add_note(info, "%s%s%s", report_phrase(242), suffix, report_phrase(247));
    g.t = value;
    return info;
}

ElementGradeInfo *aim_block(Grading &g, const char *suffix)
{
    const Settings &s = setup();
    auto *info = new ElementGradeInfo("AIM ISS Data Matrix (ISO/IEC 16022:2000)", "false");
    const char letter = dmx_aim_overall_letter();
    const int a = letter_to_value(letter);
    // The AIM block claims the acceptance only if the ISO block did not. Without a pass grade it
    // becomes the plain overall grade only when average, DPM and AS9132 printing are all off.
    if (g.kind == Acceptance::None) {
        if (has_pass_grade()) {
            g.kind = Acceptance::Aim;
            g.accPass = a >= s.PassGrade();
        } else if (s.PrintAve() == 0 && s.NewGrade() == 0 && s.PrintAiqg() == 0) {
            g.overall = true;
            g.overallLetter = letter;
            g.overallValue = a;
            g.kind = Acceptance::Aim;
        }
    }
    // aimPass is computed even when ISO claimed the acceptance, because the ISO verdict reads it.
    g.aimPass = has_pass_grade() ? a >= s.PassGrade() : a > 1;
    if (s.DataMatrixStabilityMode() != 0)
        g.isoPass = get_confidence_passed() != 0;
    char text[160];
    std::snprintf(text, sizeof text, "%c", letter);
    info->SetGrade(text);
    std::snprintf(text, sizeof text, "%d.0", a);
    info->SetValueGrade(text);
    const std::string wave = wavelength_text();
    info->SetWavelength(wave.c_str());
    check_mil_aperture();
    // The aperture is printed with at least two digits: 5 gives "05".
    std::snprintf(text, sizeof text, "%02d", aperture_mils());
    info->SetAperture(text);
    const std::string light = aim_lighting();
    // Example: value 3, aperture 5 and wavelength "660" give "3.0/05/660". Any lighting name other
    // than an empty one or one starting with "45" is appended after another slash.
    if (light.compare(0, 2, "45") == 0) {
        info->SetLighting("45");
        std::snprintf(text, sizeof text, "%d.0/%02d/%s", a, aperture_mils(), wave.c_str());
    } else if (light.empty()) {
        std::snprintf(text, sizeof text, "%d.0/%02d/%s", a, aperture_mils(), wave.c_str());
    } else {
        info->SetLighting(light.c_str());
        std::snprintf(text, sizeof text, "%d.0/%02d/%s/%s", a, aperture_mils(), wave.c_str(), light.c_str());
    }
    info->SetFormalGrade(text);
    if (s.GrMil130m() != 0 && mil130AperOutOfRange != 0) {
        char note[256];
        std::snprintf(note, sizeof note, report_phrase(297, "%s"), suffix);
        info->AddNote(note);
    }
    if (s.MirrorMode() == 1)
        info->AddNote(report_phrase(290));
    if (focusOverrideUsed != 0)
        info->AddNote(report_phrase(304));
    g.t = a;
    return info;
}

ElementGradeInfo *as9132_block(Grading &g)
{
    const Settings &s = setup();
    const char *standard = "AS9132";
    // With IsoAimdpm set, the standard name also shows the ISO standard that NewGrade selects.
    if (IsoAimdpm != 0)
        standard = s.NewGrade() != 0 ? "AS9132 (ISO29158)" : "AS9132 (ISO15415)";
    auto *info = new ElementGradeInfo(standard, "false");
    // Only an overall letter of A passes.
    const char *verdict = iaqg_overall_letter() == 'A' ? "PASS" : "FAIL";
    info->SetGrade(verdict);
    // AS9132 claims the acceptance only when no earlier rule did and average, DPM and AIM printing
    // are all off.
    if (g.kind == Acceptance::None && s.PrintAve() == 0 && s.NewGrade() == 0 && s.PrintAim() == 0) {
        g.as9132Verdict = verdict;
        g.kind = Acceptance::As9132;
    }
    return info;
}

bool as9132_decides()
{
    // AS9132 decides the MIL text when GetSpecforMIL130 returns 2 and AS9132 printing is on.
    return GetSpecforMIL130() == 2 && setup().PrintAiqg() != 0;
}

bool mil_three_reach(int pass)
{
    // True only when SC, MOD and RM each reach the given value.
    return letter_to_value(dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value())) >= pass &&
           dmx_mod_letter_value() >= pass && dmx_refl_marg_letter_value() >= pass;
}

void mil_text(Grading &g, const char *suffix)
{
    const Settings &s = setup();
    const int spec = GetSpecforMIL130();
    const bool failed = app_std_failed();
    char verdict[96];
    // Spec 1 gives a pass naming the grading standard, unless the application standard failed.
    // When AS9132 decides, the verdict follows the AS9132 letter. Every other case is a failure,
    // naming data as well when the application standard failed.
    if (spec == 1) {
        if (failed)
            std::snprintf(verdict, sizeof verdict, "FAIL (%s)", report_phrase(138, "Data Format"));
        else
            std::snprintf(verdict, sizeof verdict, "%s",
                          s.NewGrade() != 0        ? "PASS (AIM DPM)"
                          : s.GrMil130m() == 1 ? "PASS (ISO16022)"
                                               : "PASS (ISO15415)");
    } else if (as9132_decides()) {
        const char *quality = iaqg_overall_letter() == 'F' ? "FAIL (QUALITY)" : "PASS (AS9132)";
        std::snprintf(verdict, sizeof verdict, "%s", failed ? "FAIL (Data Format)" : quality);
    } else {
        std::snprintf(verdict, sizeof verdict, "%s", failed ? "FAIL (DATA/QUALITY)" : "FAIL (QUALITY)");
    }
    char text[512];
    // acceptance_block splits this text at its first colon: the part before becomes the MIL
    // block's standard name and the rest its grade.
    std::snprintf(text, sizeof text, "MIL-STD-130%s Acceptance Criteria: %s", suffix, verdict);
    g.mil = text;
    const char mil = dmx_mil130m_overall_letter();
    const int m = letter_to_value(mil);
    // The MIL value overwrites t, so it is the value acceptance_block checks even when GS1, HIBC
    // or ISO/IEC 15434 was preset.
    g.t = m;
    // Detail is appended only when AIM, average or DPM printing is on and AS9132 does not decide.
    if ((s.PrintAim() == 0 && s.PrintAve() == 0 && s.NewGrade() == 0) || as9132_decides())
        return;
    const bool letters = s.NewGrade() == 0 && s.GrMil130m() > 2;
    // Per-parameter letters and values are appended only for spec 1, with DPM grading off and
    // GrMil130m above 2.
    if (spec == 1 && letters) {
        const char sc = dmx_letter_grade(DMX_PARAM_SC, dmx_sc_value());
        const int mod = dmx_mod_letter_value();
        const int rm = dmx_refl_marg_letter_value();
        std::snprintf(text, sizeof text, ". SC=%c(%d.0), MOD=%c(%d.0), RM=%c(%d.0), Others=%c(%d.0)", sc,
                      letter_to_value(sc), grade_letter(mod), mod, grade_letter(rm), rm, mil, m);
        g.mil += text;
    }
    // The exception text is added when the MIL value reaches 69 minus Mil130PassGrade, and SC, MOD
    // and RM do not all reach that threshold, yet all reach 69 minus Mil130ExceptPassGrade.
    if (letters && m >= 69 - s.Mil130PassGrade() && !mil_three_reach(69 - s.Mil130PassGrade()) &&
        mil_three_reach(69 - s.Mil130ExceptPassGrade())) {
        std::snprintf(text, sizeof text, ". MIL-STD-130%s Quality Criteria Passed:", suffix);
        g.mil += text;
        g.mil += "Grade of 3.0 or higher except SC, MOD and RM. They are 2.0 or higher.";
    }
}

ElementGradeInfo *overall_grade_block(const Grading &g)
{
    return overall_grade_info(g.overallLetter, g.overallValue);
}

ElementGradeInfo *acceptance_block(const Grading &g)
{
    const Settings &s = setup();
    const int pass = s.PassGrade();
    // The letter of the pass grade, shown in the verdict texts.
    const char passLetter = NumToLetter(static_cast<float>(pass));
    const bool q = CheckOverallQualityLetterGrade(static_cast<char>(g.t)) != 0;
    char check[256];
    switch (g.kind) {
    // A plain overall grade claimed by AIM is shown unless AS9132 printing is on. Otherwise the
    // verdict is a pass-grade line, which fails naming ISO15415 when average printing is on and
    // the ISO grade failed.
    case Acceptance::Aim: {
        if (g.overall)
            return s.PrintAiqg() != 0 ? nullptr : overall_grade_block(g);
        if (s.PrintAve() == 0 || g.isoPass)
            std::snprintf(check, sizeof check,
                          g.accPass ? "PASS (AIM ISS Data Matrix (ISO/IEC 16022:2000) %s %c"
                                    : "FAIL (AIM ISS Data Matrix (ISO/IEC 16022:2000) %s %c)",
                          report_phrase(g.accPass ? 191 : 161), passLetter);
        else
            std::snprintf(check, sizeof check, "FAIL (ISO15415 %s %c)", report_phrase(161), passLetter);
        auto *info = new ElementGradeInfo(report_phrase(111), "true");
        info->SetCheck(check);
        record_acceptance(report_phrase(111), check);
        return info;
    }
    case Acceptance::Iso15434: return iso15434_acceptance(q, true);
    case Acceptance::Gs1: return gs1_acceptance(reinterpret_cast<const char *>(dm_out()), 20, g.t);
    case Acceptance::Hibc: return hibc_acceptance(q, g.xfail);
    case Acceptance::Iso: {
        if (g.overall)
            return s.PrintAiqg() == 0 && (s.NewGrade() != 0 || s.PrintAim() == 0) ? overall_grade_block(g) : nullptr;
        // Under DPM grading the verdict names DPM. Otherwise it names ISO15415, unless AIM
        // printing is on and the AIM grade failed, which gives an AIM failure.
        if (s.NewGrade() != 0)
            std::snprintf(check, sizeof check, g.accPass ? "PASS (DPM %s: %c)" : "FAIL (DPM %s %c)",
                          report_phrase(g.accPass ? 191 : 161), passLetter);
        else if (s.PrintAim() == 0 || g.aimPass)
            std::snprintf(check, sizeof check, g.accPass ? "PASS (ISO15415 %s: %c)" : "FAIL (ISO15415 %s %c)",
                          report_phrase(g.accPass ? 191 : 161), passLetter);
        else
            std::snprintf(check, sizeof check, "FAIL (AIM ISS Data Matrix (ISO/IEC 16022:2000) %s %c)",
                          report_phrase(161), passLetter);
        auto *info = new ElementGradeInfo(report_phrase(111), "true");
        info->SetCheck(check);
        record_acceptance(report_phrase(111), check);
        return info;
    }
    case Acceptance::Mil: {
        // The MIL text is split at its first colon; with no colon the whole text is the name and
        // the grade is empty. Any "PASS" in the text makes the check PASS.
        const size_t colon = g.mil.find(':');
        const std::string standard = g.mil.substr(0, colon);
        auto *info = new ElementGradeInfo(standard.c_str(), "true");
        info->SetGrade(colon != std::string::npos ? g.mil.substr(colon + 1).c_str() : "");
        info->SetCheck(g.mil.find("PASS") != std::string::npos ? "PASS" : "FAIL");
        record_acceptance(g.mil.c_str(), "");
        return info;
    }
    case Acceptance::As9132: {
        auto *info = new ElementGradeInfo(report_phrase(113), "true");
        info->SetCheck(g.as9132Verdict.c_str());
        return info;
    }
    // With None, the section gets no acceptance block.
    case Acceptance::None: return nullptr;
    }
    return nullptr;
}

ElementReportSection *grading_section(const char *suffix)
{
    const Settings &s = setup();
    auto *section = new_report_section(report_phrase(101, "Verification Grades"), SECTION_GRADING_INFO);
    Grading g;
    const bool gs1 = (gs1FuncFlag & 1) != 0;
    // Preset rules in priority order: GS1 for CheckUCC 2 or 4, or for 3 when the data is GS1; then
    // MIL-STD-130; then ISO/IEC 15434 when its format check is valid; then HIBC.
    if (s.CheckUCC() == 2 || s.CheckUCC() == 4 || (s.CheckUCC() == 3 && gs1))
        g.kind = Acceptance::Gs1;
    else if (mil130_grading())
        g.kind = Acceptance::Mil;
    else if (s.EnableISO15434() != 0 && applicationStdMain != nullptr &&
             applicationStdMain->IsFormatCheckAutoValid() != 0)
        g.kind = Acceptance::Iso15434;
    else if (s.CheckHIBC() != 0)
        g.kind = Acceptance::Hibc;

    const bool milText = mil130_grading();
    int start;
    // start picks the first block shown: 0 starts from ISO, 1 from AIM, 2 from AS9132, and 3 shows
    // none of the three. For example, with only PrintAim on, the ISO block is skipped and the AIM
    // block claims the acceptance. With no print setting and no MIL grading, start is 0.
    if (s.PrintAve() != 0 || s.NewGrade() != 0)
        start = 0;
    else if (s.PrintAim() != 0)
        start = 1;
    else if (s.PrintAiqg() != 0)
        start = 2;
    else if (s.GrMil130m() != 0)
        start = 3;
    else
        start = 0;
    if (start == 0)
        section->AddChildElement(iso_block(g, suffix));
    // Each block also needs its own setting, and the AIM block is never shown under DPM grading.
    if (start <= 1 && s.PrintAim() != 0 && s.NewGrade() == 0)
        section->AddChildElement(aim_block(g, suffix));
    if (start <= 2 && s.PrintAiqg() != 0)
        section->AddChildElement(as9132_block(g));
    // mil_text runs after the grade blocks, so its value of t is the last one written.
    if (milText)
        mil_text(g, suffix);
    if (ElementGradeInfo *acceptance = acceptance_block(g))
        section->AddChildElement(acceptance);
    // A failed stability check adds a block showing FAIL in stability mode 2 and WARN otherwise.
    if (s.DataMatrixStabilityMode() != 0 && get_confidence_passed() == 0) {
        auto *stability = new ElementGradeInfo("Stability Criteria", "false");
        stability->SetCheck(s.DataMatrixStabilityMode() == 2 ? "FAIL" : "WARN");
        section->AddChildElement(stability);
    }
    return section;
}

ElementReportSection *quality_section(int *lines)
{
    const Settings &s = setup();
    const bool dpm = s.NewGrade() != 0;
    auto *section = dpm ? new_report_section(report_phrase(22), SECTION_ISO29158_QUALITY_PARAMETERS)
                        : new_report_section(report_phrase(61), SECTION_QUALITY_PARAMETERS);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    int count = 0;
    // dmx_grade_lines returns null after its last line. count ends as the number of lines, which
    // the caller uses to place the section.
    for (int i = 0; const char *line = dmx_grade_lines(i); ++i, ++count) {
        ElementParameter *p = parameter_of_line(line, true);
        // The second line's data is replaced by the reflectance text with the prefix "Rl/Rd ".
        if (i == 1)
            p->SetData(reflectance_data("Rl/Rd ").c_str());
        set_verdict(p, line);
        table->AddChildElement(p);
    }
    // Bit 0 and bit 1 of CheckLWidth each add their own note.
    const int narrow = CheckLWidth();
    if ((narrow & 1) != 0)
        section->AddNote(report_phrase(239));
    if ((narrow & 2) != 0)
        section->AddNote(report_phrase(240));
    if (CheckDecodeFail() == 0)
        section->AddNote(report_phrase(189));
    if (CheckECCFail() != 0)
        section->AddNote(report_phrase(188));
    *lines = count;
    return section;
}

ElementReportSection *general_section(const char *suffix)
{
    const Settings &s = setup();
    auto *section = new_report_section(report_phrase(159, "General Characteristics"), SECTION_GENERAL_CHARACTERISTICS);
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    for (int j = 0; const char *line = dmx_general_info_lines(j, 1, 0); ++j) {
        if (j == 13 && s.PrintTrad() == 0)
            continue;
        const size_t cut = std::strcspn(line, ":=");
        auto *p = new ElementParameter;
        p->SetName(std::string(line, cut).c_str());
        p->SetData(line[cut] != '\0' ? line + cut + 1 : "");
        table->AddChildElement(p);
    }
    if (s.GrMil130m() != 0 && mil130XdimOutOfRange != 0) {
        char note[512];
        // With spec 2, AS9132 printing on and GrMil130m 1, the note is fixed text. Otherwise it
        // gives the X range from tenths, so a minimum of 75 prints as "7.5mil".
        if (GetSpecforMIL130() == 2 && s.PrintAiqg() != 0 && s.GrMil130m() == 1)
            std::snprintf(note, sizeof note, "%s%s%s", report_phrase(242), suffix, report_phrase(243));
        else
            std::snprintf(note, sizeof note, "%s%s%s %d.%dmil %s %d.%dmil%s", report_phrase(242), suffix,
                          report_phrase(244), GetMinMil130Xdim() / 10, GetMinMil130Xdim() % 10, report_phrase(245),
                          GetMaxMil130Xdim() / 10, GetMaxMil130Xdim() % 10, report_phrase(246));
        section->AddNote(note);
    }
    return section;
}

// A grade of the multi-angle table as its letter and its value.
struct AngleGrade {
    char letter[2];
    char value[16];
    explicit AngleGrade(float g)
    {
        // The letter buffer holds exactly one character and its terminator.
        std::snprintf(letter, sizeof letter, "%c", NumToLetter(g));
        std::snprintf(value, sizeof value, "%.1f", static_cast<double>(g));
    }
};

// The grades of the symbol turned between captures, the orientations graded
// so far, and their mean (without grades while none is graded).
ElementReportSection *average_results_section()
{
    auto *section = new ElementReportSection("ISO15415 Average Results",
                                             report_section_type(SECTION_ISO15415_AVERAGE_RESULTS),
                                             report_section_id(SECTION_ISO15415_AVERAGE_RESULTS));
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    auto *average = new ElementGradeInfo(report_phrase(116, "Average Angle"), "true");
    const float mean = decode_angle_grade(DECODE_ANGLE_AVERAGE);
    // The average row is always added, but carries grades only when the mean is set.
    if (mean != DECODE_ANGLE_UNSET) {
        const AngleGrade g(mean);
        average->SetGrade(g.letter);
        average->SetValueGrade(g.value);
    }
    table->AddChildElement(average);
    static const char *const kColumns[] = {"Angle", "Letter Grade", "Grade"};
    table->AddChildElement(new ElementColumnHeaders(3, kColumns));
    for (int n = 0; n < DECODE_ANGLE_COUNT; ++n) {
        // Orientations not yet graded are left out of the table.
        if (decode_angle_grade(n) == DECODE_ANGLE_UNSET)
            continue;
        const AngleGrade g(decode_angle_grade(n));
        char name[24];
        std::snprintf(name, sizeof name, "%d degree", decode_angle_degrees(n));
        auto *p = new ElementParameter;
        p->SetName(name);
        p->SetGrade(g.letter);
        p->SetValueGrade(g.value);
        table->AddChildElement(p);
    }
    return section;
}

ElementReportSection *aim_section()
{
    auto *section = new ElementReportSection("AIM ISS Data Matrix (ISO/IEC 16022:2000) Quality Parameters",
                                             report_section_type(SECTION_AIM_QUALITY_PARAMETERS),
                                             report_section_id(SECTION_AIM_QUALITY_PARAMETERS));
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    for (int j = 0; const char *line = dmx_aim_lines(j); ++j) {
        ElementParameter *p = parameter_of_line(line, false);
        set_verdict(p, line);
        table->AddChildElement(p);
    }
    return section;
}

ElementReportSection *as9132_section()
{
    auto *section = new ElementReportSection("AS9132 Quality Parameters",
                                             report_section_type(SECTION_AS9132_QUALITY_PARAMETERS),
                                             report_section_id(SECTION_AS9132_QUALITY_PARAMETERS));
    auto *table = new ElementParameterTable(0);
    section->AddChildElement(table);
    // Six rows, or nine with DotPeen, numbered from 1.
    const unsigned last = setup().DotPeen() != 0 ? 9 : 6;
    for (unsigned j = 1; j <= last; ++j) {
        // dot_peen_params fills display_string, which is read at once, before the next call
        // overwrites it.
        dot_peen_params(j);
        const char *line = display_string;
        const size_t cut = std::strcspn(line, ":");
        auto *p = new ElementParameter;
        p->SetName(std::string(line, cut).c_str());
        // After the colon, the first token becomes the value and the second the check; further
        // tokens are ignored.
        const std::vector<std::string> t = line_tokens(line[cut] != '\0' ? line + cut + 1 : "");
        if (!t.empty())
            p->SetValue(t[0].c_str());
        if (t.size() > 1)
            p->SetCheck(t[1].c_str());
        table->AddChildElement(p);
    }
    return section;
}

ElementReportSection *clock_track_section()
{
    auto *section = new_report_section(report_phrase(114, "AS9132 Clock Track Advanced Info"), SECTION_AS9132_CLOCK_TRACK);
    // Two sub-tables, titled by phrases 165 and 237. Each holds two rows, named by phrases 118 and
    // 117, filled with tokens from PrepareAS9132AdvancedInfo for that side and kind.
    const int titles[2] = {165, 237};
    for (int side = 0; side < 2; ++side) {
        auto *sub = new ElementReportSection(report_phrase(titles[side]), "TabularData", true);
        for (int kind = 0; kind < 2; ++kind) {
            auto *row = new ElementDataRow;
            row->SetRowName(report_phrase(kind == 0 ? 118 : 117));
            add_line_tokens(row, PrepareAS9132AdvancedInfo(side, kind));
            sub->AddChildElement(row);
        }
        section->AddChildElement(sub);
    }
    return section;
}

// The corrected codewords with their marks, or the codewords as read after
// an error-correction failure.
ElementReportSection *dmx_codeword_section()
{
    const bool failed = CheckECCFail() != 0;
    // A negative count is clamped to zero. If either codeword pointer is null, both lists stay
    // empty and the section gets a count of zero.
    const int count = dmx_num_cws() > 0 ? dmx_num_cws() : 0;
    const unsigned char *uncorrected = dmx_uncorrected_cws();
    const unsigned char *words = failed ? uncorrected : dm_cws();
    std::vector<int> listed, read;
    if (words != nullptr && uncorrected != nullptr) {
        listed.assign(words, words + count);
        read.assign(uncorrected, uncorrected + count);
    }
    // After a failure, the listed and read words are the same uncorrected bytes, and the last
    // argument is false.
    return codeword_section(report_phrase(failed ? 140 : 40), static_cast<int>(listed.size()), listed.data(),
                            read.data(), !failed);
}

}  // namespace

ElementSymbolData *CreateDmxSymbolData()
{
    Settings &s = *currentSystemSetup;
    // The suffix is chosen once and shared by the grading and general sections.
    const std::string suffix = choose_mil130_suffix();
    const auto wrap = s.WrapLen();
    // The wrap length is cleared while the entry is built and restored before returning.
    s.SetWrapLen(0);
    // Set before grading_section, whose ISO block reads it for the tilt note.
    tiltDegrees = dmx_tilt_degrees();

    const int length = dm_len() > 0 ? dm_len() : 0;
    const char *data = reinterpret_cast<const char *>(dm_out());
    std::vector<char> formatted(kFormattedDataSize);
    xmlFormatOutputData(data != nullptr ? data : "", length, formatted.data(), kFormattedDataSize);
    const char *name = (gs1FuncFlag & 1) != 0 ? report_phrase(259, "GS1 DataMatrix") : report_phrase(258, "DataMatrix");
    // The entry gets both the XML-formatted text and the raw data with its length; null data is
    // passed as an empty string.
    auto *entry = new ElementSymbolData(symbolID, name, reinterpret_cast<const unsigned char *>(formatted.data()),
                                        static_cast<int>(std::strlen(formatted.data())), data != nullptr ? data : "",
                                        length);

    entry->AddChildElement(grading_section(suffix.c_str()));
    if (ElementReportSection *picture = Image())
        entry->AddChildElement(picture);
    // The average results appear only with decode angles on and DPM grading off.
    if (s.UseDecodeAngles() != 0 && s.NewGrade() == 0)
        entry->AddChildElement(average_results_section());
    CreateApplicationStandardReport(entry);
    int qualityLines = 0;
    ElementReportSection *quality = quality_section(&qualityLines);
    // A quality list shorter than kLongQualityList comes before the general characteristics; a
    // longer one comes after them.
    if (qualityLines < kLongQualityList)
        entry->AddChildElement(quality);
    entry->AddChildElement(general_section(suffix.c_str()));
    if (qualityLines >= kLongQualityList)
        entry->AddChildElement(quality);
    entry->AddChildElement(aim_section());
    entry->AddChildElement(as9132_section());
    entry->AddChildElement(ascii_section());
    entry->AddChildElement(dmx_codeword_section());
    EncodationAnalysisTable(entry);
    entry->AddChildElement(modulation_section());
    // The clock-track section is added only with AS9132 printing on.
    if (s.PrintAiqg() != 0)
        entry->AddChildElement(clock_track_section());
    s.SetWrapLen(wrap);
    return entry;
}
