#pragma once

// The symbol entries that the dispatch takes from other modules (MaxiCode,
// postal) and the entry of a two-dimensional search that decoded nothing.

namespace BWXmlReport {
class ElementSymbolData;
}  // namespace BWXmlReport

BWXmlReport::ElementSymbolData *CreateMaxiSymbolData();
BWXmlReport::ElementSymbolData *CreatePostNetSymbolData();
BWXmlReport::ElementSymbolData *CreateNoDecode2DSymbolData();
