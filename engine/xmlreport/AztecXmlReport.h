#pragma once

// The XML entry of a decoded Aztec symbol.

namespace BWXmlReport {
class ElementSymbolData;
}

BWXmlReport::ElementSymbolData *CreateAztecSymbolData();
