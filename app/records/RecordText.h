#pragma once

#include <QString>

// A field for a column that is written as text even when never set: a null
// text would bind SQL NULL.
inline QString textOrEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
