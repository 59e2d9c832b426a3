#pragma once

// The XML entries of composite symbols.

struct Quilmark;
namespace BWXmlReport {
class ElementSymbolData;
}

// A complete composite symbol.
BWXmlReport::ElementSymbolData *CreateCompositeSymbolData(Quilmark *check);
// A composite symbol whose component was announced but not found, or null.
BWXmlReport::ElementSymbolData *CreateFailedComposite(Quilmark *check);
