#pragma once

// The zint symbols the PDF417, MicroPDF417 and composite tests draw, with
// their quiet zones.

#include <string>

#include "tests/support/RenderCodewords.h"
#include "tests/support/RenderSymbol.h"

namespace qmtest {

// A PDF417 of `columns` data columns at error correction `level`.
inline SymbolSpec pdf417Spec(const std::string &data, int level, int columns)
{
    SymbolSpec spec;
    spec.symbology = BARCODE_PDF417;
    spec.data = data;
    spec.option1 = level;
    spec.option2 = columns;
    spec.quietZones = true;
    return spec;
}

// A MicroPDF417 (zint's -b 84) of `columns` data columns.
inline SymbolSpec microPdf417Spec(const std::string &data, int columns)
{
    SymbolSpec spec;
    spec.symbology = BARCODE_MICROPDF417;
    spec.data = data;
    spec.option2 = columns;
    spec.quietZones = true;
    return spec;
}

// A GS1 composite: the linear part's data `primary`, the component's GS1
// data, and its kind (1 CC-A, 2 CC-B, 3 CC-C).
inline SymbolSpec compositeSpec(int symbology, const std::string &primary, const std::string &component, int kind)
{
    SymbolSpec spec;
    spec.symbology = symbology;
    spec.primary = primary;
    spec.data = component;
    spec.option1 = kind;
    spec.inputMode = GS1_MODE;
    spec.quietZones = true;
    return spec;
}

// 90 letters, A to Z over and over: a MicroPDF417 of 4 columns and 20 rows.
inline std::string ninetyLetters()
{
    std::string data;
    for (int i = 0; i < 90; ++i)
        data.push_back(static_cast<char>('A' + i % 26));
    return data;
}

// The 4-column, 20-row MicroPDF417 of ninetyLetters() with one damaged
// codeword per row, in the columns beside the centre RAP: `errors` first, in
// the rows of text (the row's codeword of the column beyond, which differs),
// then `erasures` (a pattern of no cluster), down into the padding.
inline Symbol damagedMicroPdf417(int errors, int erasures)
{
    Symbol symbol = encodeSymbol(microPdf417Spec(ninetyLetters(), 4));
    int row = 0;
    for (int e = 0; e < errors; ++e, ++row)
        overwriteMicroPdf417Codeword(symbol, row, 1 + row % 2, row % 2 == 0 ? 0 : 3);
    for (int e = 0; e < erasures; ++e, ++row)
        overwriteMicroPdf417Codeword(symbol, row, 1 + row % 2, -1);
    return symbol;
}

}  // namespace qmtest
