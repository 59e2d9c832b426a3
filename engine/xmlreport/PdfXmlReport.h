#pragma once

// The XML entry of a PDF417 or MicroPDF417 symbol.

struct Quilmark;
namespace BWXmlReport {
class ElementGradeInfo;
class ElementSymbolData;
}

// flag set: the pass-grade acceptance block is not the overall one.
BWXmlReport::ElementSymbolData *CreatePdfReport(Quilmark *check, bool flag);
