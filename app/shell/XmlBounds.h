#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Guards run before a DOM parse of text that comes from a file: a deep or
// huge document, an element of thousands of attributes or a document type
// declaration can keep the parser busy for minutes or exhaust memory.
//
// true when text is at most maxBytes long and no element is nested deeper than maxDepth
// (root element = depth 1), found by the scan of boundedXml, which stops at the first
// violation; otherwise false with a short English reason in *why (when why is not null).
// Text that is not well formed is not the guard's concern: the scan stops at the error and
// the parse that follows reports it. Bytes that cannot be decoded are refused, with where, and
// so is a document type declaration, whose entities could nest elements out of sight.
bool xmlWithinBounds(const QByteArray &text, qint64 maxBytes, int maxDepth, QString *why);

// A file's text as a parse may take it in time proportional to its length.
struct BoundedXml {
    // Start tags of one element name that held more attributes than allowed.
    struct Cut {
        QString element;
        int elements = 0;
        int mostAttributes = 0;
    };
    // Decoded as the parser decodes the file's bytes; parse this text, not the bytes.
    QString text;
    bool documentTypeLeftOut = false;
    // By element name, in the order first met.
    QList<Cut> cuts;
};

// The bytes decoded as the parser would decode them (the encoding a byte-order mark or the
// first character shows, else the one the XML declaration names, else UTF-8), without the
// document type declaration (its attribute defaults and entities can multiply what the
// parser builds), and with each start tag cut to its first maxAttributes attributes (the
// parser compares each attribute with every earlier one of its element). The scan takes
// time in proportion to the text; it stops where the text is not well formed, which the
// parse then reports. False with the reason in *why (when why is not null) when an element
// is nested deeper than maxDepth, when the bytes cannot be decoded, or when a start tag to
// be cut names an attribute twice: a fault the parser would report in the text left out.
bool boundedXml(const QByteArray &bytes, int maxAttributes, int maxDepth, BoundedXml *bounded, QString *why);
