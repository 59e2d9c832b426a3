#pragma once

// The XML entry of a PDF417 or MicroPDF417 symbol.

struct Quilmark;
namespace BWXmlReport {
class ElementGradeInfo;
class ElementSymbolData;
}

// flag set: the pass-grade acceptance block is not the overall one.
BWXmlReport::ElementSymbolData *CreatePdfReport(Quilmark *check, bool flag);
// Aperture "%02d", wavelength "%d" and formal grade "<value>/<aperture>/
// <wavelength>" of a grade block.
void set_formal_grade(BWXmlReport::ElementGradeInfo *info, int aperture, int wavelength, const char *valueGrade);
