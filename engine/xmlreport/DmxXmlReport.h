#pragma once

// The XML entry of a decoded Data Matrix symbol.

namespace BWXmlReport {
class ElementSymbolData;
}

BWXmlReport::ElementSymbolData *CreateDmxSymbolData();
