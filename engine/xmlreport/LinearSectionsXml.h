#pragma once

// General characteristics, scan-line and traditional-parameter sections of a
// linear or stacked symbol's XML entry.

struct Quilmark;
struct ANSI_Accum;
namespace BWXmlReport {
class ElementReportSection;
}

// The general characteristics of an accumulator; magnificationArg goes to
// the magnification line.
BWXmlReport::ElementReportSection *GeneralInfo(ANSI_Accum *accum, int magnificationArg);
// One table per scan line; null without scans or for a MicroPDF417 or Data
// Matrix verification.
BWXmlReport::ElementReportSection *AnsiGridXmlReport(ANSI_Accum *accum);
// The traditional parameters, or null when there is nothing to report.
BWXmlReport::ElementReportSection *TradParams(Quilmark *check);
