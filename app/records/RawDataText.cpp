/*
 * Makes raw data safe for the report pages; ampersands go first, so the entities added afterwards
 * are not escaped again.
 */
#include "app/records/RawDataText.h"

QString escapeRawData(const QString &rawData)
{
    QString escaped = rawData;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return escaped;
}
