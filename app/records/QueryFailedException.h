#pragma once

#include <QString>

#include <stdexcept>

// A database operation that could not run: no connection, a damaged file, or
// a failed statement. The message is the reason, with the SQL error text when
// there is one.
class QueryFailedException : public std::runtime_error
{
public:
    explicit QueryFailedException(const QString &message)
        : std::runtime_error(message.toUtf8().toStdString())
    {
    }
};
