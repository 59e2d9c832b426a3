#pragma once

#include <QByteArray>
#include <QString>

// true when text is at most maxBytes long and no element is nested deeper than maxDepth
// (root element = depth 1), found by a QXmlStreamReader pre-scan that stops at the first
// violation; otherwise false with a short English reason in *why (when why is not null).
//
// Run before a DOM parse of outside text, whose cost grows with size and depth. A
// document that is not well-formed is no violation: the scan stops at the parse error,
// where the DOM parser stops too, and reports that error to nobody.
bool xmlWithinBounds(const QByteArray &text, qint64 maxBytes, int maxDepth, QString *why);
