#include "app/shell/XmlBounds.h"

#include <QXmlStreamReader>

bool xmlWithinBounds(const QByteArray &text, qint64 maxBytes, int maxDepth, QString *why)
{
    if (text.size() > maxBytes) {
        if (why)
            *why = QStringLiteral("%1 bytes, more than the limit of %2").arg(text.size()).arg(maxBytes);
        return false;
    }
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth) {
                if (why)
                    *why = QStringLiteral("elements nested deeper than %1 levels (line %2)")
                               .arg(maxDepth)
                               .arg(reader.lineNumber());
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
}
