#pragma once

#include <QString>

// Builds the factory database, an empty database of the schema, from the
// schema script: a new file at path (an existing one is refused), the
// script's statements run in order. False with the reason in *why.
bool buildFactoryDatabase(const QString &scriptPath, const QString &path, QString *why);
