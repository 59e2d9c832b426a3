#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Small symmetric cipher with a 64-bit key. Kept so that a password stored
// by an older configuration can still be read once; it protects nothing
// against anyone who knows the key.
//
// Cipher text: version byte 3, flags byte, then the encrypted block
// (random byte, optional checksum or SHA-1 digest, optionally compressed
// data), each byte chained to the previous cipher byte.
class SimpleCrypt
{
public:
    enum CompressionMode {
        CompressionAuto = 0,
        CompressionAlways = 1,
        CompressionNever = 2
    };
    enum IntegrityProtectionMode {
        ProtectionNone = 0,
        ProtectionChecksum = 1,
        ProtectionHash = 2
    };
    enum Error {
        ErrorNoError = 0,
        ErrorNoKeySet = 1,
        ErrorUnknownVersion = 2,
        ErrorIntegrityFailed = 3
    };
    enum CryptoFlag {
        CryptoFlagNone = 0,
        CryptoFlagCompression = 0x01,
        CryptoFlagChecksum = 0x02,
        CryptoFlagHash = 0x04
    };

    SimpleCrypt();
    explicit SimpleCrypt(unsigned long long key);

    void setKey(unsigned long long key);
    void setCompressionMode(CompressionMode mode) { m_compressionMode = mode; }
    void setIntegrityProtectionMode(IntegrityProtectionMode mode) { m_protectionMode = mode; }
    Error lastError() const { return m_lastError; }

    QByteArray encryptToByteArray(QByteArray plaintext);
    QByteArray encryptToByteArray(const QString &plaintext);
    QString encryptToString(const QString &plaintext);
    QString encryptToString(QByteArray plaintext);

    QByteArray decryptToByteArray(QByteArray ciphertext);
    QByteArray decryptToByteArray(const QString &ciphertext);
    QString decryptToString(QByteArray ciphertext);
    QString decryptToString(const QString &ciphertext);

private:
    void splitKey();

    unsigned long long m_key = 0;
    QVector<unsigned char> m_keyParts;
    CompressionMode m_compressionMode = CompressionAuto;
    IntegrityProtectionMode m_protectionMode = ProtectionChecksum;
    Error m_lastError = ErrorNoError;
};
