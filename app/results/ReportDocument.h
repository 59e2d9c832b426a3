#pragma once

#include <QString>

class VerificationResult;

// The name a result's report file takes (without extension): symbology,
// decoded data (cut to 50 characters and marked "!") and time, with the
// characters a file name or a command line cannot hold replaced. The name
// holds no separator, no ".." and no control character.
QString reportFileName(const QString &symbology, const QString &data, const QString &time);

// The name of the result's report file: the rule above on its symbology,
// data and time.
QString reportFileName(const VerificationResult &result);
