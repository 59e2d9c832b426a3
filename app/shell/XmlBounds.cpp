#include "app/shell/XmlBounds.h"

#include <QXmlStreamReader>

bool xmlWithinBounds(const QByteArray &text, qint64 maxBytes, int maxDepth, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (text.size() > maxBytes)
        return refuse(QStringLiteral("%1 bytes, more than the %2 allowed").arg(text.size()).arg(maxBytes));

    // The reader keeps no tree, so its work grows with the length of the
    // text only; it stops at the first error it meets. It reads prefixes as
    // the DOM parse after it does, as parts of names: a prefix declared
    // nowhere must not end the count early while the parse goes on.
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return refuse(QStringLiteral("elements nested deeper than %1 levels (line %2)")
                                  .arg(maxDepth)
                                  .arg(reader.lineNumber()));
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
