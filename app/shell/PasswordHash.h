#pragma once

#include <QString>

// Salted, slow one-way form of a password (PBKDF2 with HMAC-SHA-256), kept
// as one text: "pbkdf2-sha256$<iterations>$<salt base64>$<key base64>".
// Nothing that checks a password needs the password itself afterwards.
class PasswordHash
{
public:
    // Iterations used for every new hash: slow enough to make guessing costly,
    // fast enough for the device's processor at a password prompt. A stored
    // hash of fewer iterations is refused: it was not written by this
    // program, and a cheap hash would make the password cheap to guess.
    static const int kIterations = 100000;

    // A new hash with a fresh random salt; empty when the system has no
    // random source or the hashing fails.
    static QString create(const QString &password);
    // True when the password produces the stored hash.
    static bool matches(const QString &password, const QString &stored);
    // True when the text has the form create() produces, at its cost or more.
    static bool isHash(const QString &stored);
    // True when the text names this hash scheme, whether or not the rest of
    // it is a hash that isHash accepts: a damaged or weakened stored hash.
    static bool namesScheme(const QString &stored);
};
