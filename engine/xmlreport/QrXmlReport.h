#pragma once

// The XML entry of a decoded QR Code or Micro QR symbol.

namespace BWXmlReport {
class ElementSymbolData;
}

BWXmlReport::ElementSymbolData *CreateQrSymbolData();
