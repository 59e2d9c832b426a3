#pragma once

#include <QString>

// Salted, slow one-way form of a password (PBKDF2 with HMAC-SHA-256), kept
// as one text: "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>".
// Nothing that checks a password needs the password itself afterwards.
class PasswordHash
{
public:
    // Iterations used for every new hash: slow enough to make guessing costly,
    // fast enough for the device's processor at a password prompt.
    static const int kIterations = 100000;

    // A new hash with a fresh random salt; empty when the system has no
    // random source or the hashing fails.
    static QString create(const QString &password);
    // True when the password produces the stored hash.
    static bool matches(const QString &password, const QString &stored);
    // True when the text has the form create() produces.
    static bool isHash(const QString &stored);
};
