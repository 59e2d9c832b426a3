#pragma once

#include <QByteArray>
#include <QString>

// A guard run before a DOM parse of text that comes from a file: a deep or
// huge document can keep the parser busy for minutes or exhaust memory.
//
// true when text is at most maxBytes long and no element is nested deeper than maxDepth
// (root element = depth 1), found by a QXmlStreamReader pre-scan that stops at the first
// violation; otherwise false with a short English reason in *why (when why is not null).
// Text that is not well formed is not the guard's concern: the scan stops at the error and
// the parse that follows reports it.
bool xmlWithinBounds(const QByteArray &text, qint64 maxBytes, int maxDepth, QString *why);
