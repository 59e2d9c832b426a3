#include "app/shell/XmlBounds.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringConverter>
#include <QStringView>

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace {

bool refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Where in the text a fault stands: "line 3, column 12".
QString position(QStringView text, qsizetype at)
{
    const QStringView before = text.left(at);
    return QStringLiteral("line %1, column %2").arg(before.count(u'\n') + 1).arg(at - before.lastIndexOf(u'\n') - 1);
}

// The encoding the XML declaration at the start of text names; empty when it names none.
QString declaredEncoding(QStringView text)
{
    if (!text.startsWith(u"<?xml") || text.size() < 6 || !isBlank(text[5]))
        return QString();
    const qsizetype end = text.indexOf(u"?>");
    if (end < 0)
        return QString();
    static const QRegularExpression encoding(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
    return encoding.match(text.left(end).toString()).captured(2);
}

QStringConverter::Encoding family(QStringConverter::Encoding encoding)
{
    switch (encoding) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        return QStringConverter::Utf16;
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return QStringConverter::Utf32;
    default:
        return encoding;
    }
}

// A byte sequence that is not a character of the encoding decodes to U+0000,
// which no XML text holds, so the first one shows where the fault is.
bool decode(const QByteArray &bytes, QString *text, QString *why)
{
    const QStringConverter::Encoding shown =
        QStringConverter::encodingForData(bytes, u'<').value_or(QStringConverter::Utf8);
    QStringDecoder decoder(shown, QStringConverter::Flag::ConvertInvalidToNull);
    *text = decoder(bytes);
    bool faulty = decoder.hasError();

    const QString named = declaredEncoding(*text);
    if (!named.isEmpty()) {
        const QByteArray name = named.toLatin1();
        const std::optional<QStringConverter::Encoding> builtIn = QStringConverter::encodingForName(name.constData());
        if (shown != QStringConverter::Utf8) {
            // Written in UTF-16 or UTF-32, which the bytes show: the
            // declaration may only agree.
            if (!builtIn || family(*builtIn) != family(shown))
                return refuse(why, QStringLiteral("written in %1 but declared as %2")
                                       .arg(QLatin1String(QStringConverter::nameForEncoding(shown)), named));
        } else if (builtIn != QStringConverter::Utf8) {
            QStringDecoder declared(name.constData(), QStringConverter::Flag::ConvertInvalidToNull);
            if (!declared.isValid())
                return refuse(why, QStringLiteral("encoding %1 is unsupported").arg(named));
            *text = declared(bytes);
            faulty = declared.hasError();
        }
    }
    if (faulty)
        return refuse(why, position(*text, text->indexOf(QChar(0)))
                               + QStringLiteral(": Encountered incorrectly encoded content."));
    return true;
}

// Where the markup that ends with close, searched from `from`, ends; -1 when it does not.
qsizetype after(QStringView text, qsizetype from, QStringView close)
{
    const qsizetype at = text.indexOf(close, from);
    return at < 0 ? -1 : at + close.size();
}

// The end of the quoted literal that opens at `at`; -1 when it does not close.
qsizetype afterQuoted(QStringView text, qsizetype at)
{
    const qsizetype close = text.indexOf(text[at], at + 1);
    return close < 0 ? -1 : close + 1;
}

// The end of the document type declaration that opens at `at`: its internal
// subset may hold comments, instructions and literals of any character.
qsizetype afterDocumentType(QStringView text, qsizetype at)
{
    bool subset = false;
    qsizetype i = at + 2;
    while (i >= 0 && i < text.size()) {
        const QChar c = text[i];
        const QStringView rest = text.mid(i);
        if (c == u'"' || c == u'\'')
            i = afterQuoted(text, i);
        else if (subset && rest.startsWith(u"<!--"))
            i = after(text, i + 4, u"-->");
        else if (subset && rest.startsWith(u"<?"))
            i = after(text, i + 2, u"?>");
        else if (c == u'>' && !subset)
            return i + 1;
        else {
            if (c == u'[' || c == u']')
                subset = c == u'[';
            ++i;
        }
    }
    return -1;
}

struct StartTag {
    qsizetype nameEnd = 0;
    std::vector<QStringView> attributes;
    qsizetype keptEnd = 0;  // after the last attribute kept
    qsizetype close = 0;    // "/>" or ">"
};

// Reads the start tag that opens at `at`; false for one this scan cannot
// follow, which the parser then reports.
bool readStartTag(QStringView text, qsizetype at, int maxAttributes, StartTag *tag)
{
    const qsizetype n = text.size();
    qsizetype i = at + 1;
    while (i < n && !isBlank(text[i]) && text[i] != u'/' && text[i] != u'>')
        ++i;
    tag->nameEnd = i;
    tag->attributes.clear();
    for (;;) {
        qsizetype j = i;
        while (j < n && isBlank(text[j]))
            ++j;
        if (j < n && (text[j] == u'>' || text.mid(j).startsWith(u"/>"))) {
            tag->close = j;
            return true;
        }
        // An attribute: after a blank, a name, "=" and a quoted value.
        if (j == i || j >= n)
            return false;
        const qsizetype name = j;
        while (j < n && !isBlank(text[j]) && text[j] != u'=' && text[j] != u'>' && text[j] != u'/')
            ++j;
        if (j == name)
            return false;
        tag->attributes.push_back(text.mid(name, j - name));
        while (j < n && isBlank(text[j]))
            ++j;
        if (j >= n || text[j] != u'=')
            return false;
        ++j;
        while (j < n && isBlank(text[j]))
            ++j;
        if (j >= n || (text[j] != u'"' && text[j] != u'\''))
            return false;
        i = afterQuoted(text, j);
        if (i < 0)
            return false;
        if (tag->attributes.size() == static_cast<size_t>(maxAttributes))
            tag->keptEnd = i;
    }
}

}  // namespace

bool xmlWithinBounds(const QByteArray &text, qint64 maxBytes, int maxDepth, QString *why)
{
    if (text.size() > maxBytes)
        return refuse(why, QStringLiteral("%1 bytes, more than the %2 allowed").arg(text.size()).arg(maxBytes));
    BoundedXml bounded;
    if (!boundedXml(text, INT_MAX, maxDepth, &bounded, why))
        return false;
    // The parse that follows reads the text as it stands, where entities
    // declared there could nest elements out of sight of the count.
    if (bounded.documentTypeLeftOut)
        return refuse(why, QStringLiteral("a document type declaration"));
    return true;
}

bool boundedXml(const QByteArray &bytes, int maxAttributes, int maxDepth, BoundedXml *bounded, QString *why)
{
    *bounded = BoundedXml();
    QString decoded;
    if (!decode(bytes, &decoded, why))
        return false;

    // The text is copied only from the first part left out on. A part left
    // out leaves its line breaks, so that the parser's faults name the
    // file's lines.
    const QStringView text(decoded);
    QString kept;
    qsizetype copied = 0;
    const auto leaveOut = [&](qsizetype from, qsizetype to) {
        kept += text.mid(copied, from - copied);
        kept += QString(text.mid(from, to - from).count(u'\n'), u'\n');
        copied = to;
    };
    QHash<QString, qsizetype> cutNamed;
    const auto cutOut = [&](qsizetype at, const StartTag &tag) {
        leaveOut(tag.keptEnd, tag.close);
        const QString element = text.mid(at + 1, tag.nameEnd - at - 1).toString();
        const int attributes = static_cast<int>(tag.attributes.size());
        const auto found = cutNamed.constFind(element);
        if (found == cutNamed.cend()) {
            cutNamed.insert(element, bounded->cuts.size());
            bounded->cuts.append({element, 1, attributes});
            return;
        }
        BoundedXml::Cut &cut = bounded->cuts[*found];
        ++cut.elements;
        cut.mostAttributes = std::max(cut.mostAttributes, attributes);
    };

    // Each markup the parser reads is skipped whole here; where the text is
    // not well formed the parse stops, and so does the scan.
    StartTag tag;
    bool prolog = true;
    int depth = 0;
    for (qsizetype at = text.indexOf(u'<'); at >= 0;) {
        const QStringView rest = text.mid(at);
        qsizetype next = -1;
        if (rest.startsWith(u"<!--")) {
            next = after(text, at + 4, u"-->");
        } else if (rest.startsWith(u"<![CDATA[")) {
            next = after(text, at + 9, u"]]>");
        } else if (rest.startsWith(u"<?")) {
            next = after(text, at + 2, u"?>");
        } else if (rest.startsWith(u"<!DOCTYPE")) {
            if (prolog && !bounded->documentTypeLeftOut) {
                next = afterDocumentType(text, at);
                if (next >= 0)
                    leaveOut(at, next);
                bounded->documentTypeLeftOut = true;
            }
        } else if (rest.startsWith(u"</")) {
            --depth;
            next = at + 2;
        } else if (!rest.startsWith(u"<!") && readStartTag(text, at, maxAttributes, &tag)) {
            prolog = false;
            if (depth + 1 > maxDepth)
                return refuse(why, QStringLiteral("elements nested deeper than %1 levels (line %2)")
                                       .arg(maxDepth)
                                       .arg(text.left(at).count(u'\n') + 1));
            if (text[tag.close] == u'>')
                ++depth;
            if (tag.attributes.size() > static_cast<size_t>(maxAttributes)) {
                QSet<QStringView> names;
                names.reserve(static_cast<qsizetype>(tag.attributes.size()));
                for (const QStringView name : tag.attributes) {
                    if (names.contains(name))
                        return refuse(why, position(text, at)
                                               + QStringLiteral(": Attribute '%1' redefined.").arg(name));
                    names.insert(name);
                }
                cutOut(at, tag);
            }
            next = tag.close;
        }
        at = next < 0 ? -1 : text.indexOf(u'<', next);
    }
    if (copied == 0) {
        bounded->text = decoded;
    } else {
        kept += text.mid(copied);
        bounded->text = kept;
    }
    return true;
}
