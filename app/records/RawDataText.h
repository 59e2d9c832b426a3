#pragma once

#include <QString>

// Decoded data made safe for the report pages: "&", then ">", then "<"
// replaced by their entities. Text that already holds an entity has its
// ampersand escaped again.
QString escapeRawData(const QString &rawData);
