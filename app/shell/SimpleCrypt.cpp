/*
 * Reversible byte scrambling with a 64-bit key, used to write and read back small protected
 * strings. setKey splits the key into eight bytes. Encryption optionally compresses the plain
 * bytes, puts a CRC-16 or SHA-1 of them and one random byte in front, chains every byte through
 * the key and the previous cipher byte, and prefixes version and flags. Decryption undoes the
 * chain, drops the random byte, checks and strips the integrity field the flags name, then
 * uncompresses; the string forms wrap the same bytes in Base64 and UTF-8.
 */
#include "app/shell/SimpleCrypt.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtDebug>

namespace {

const char kVersion = 3;
const int kChecksumSize = 2;
const int kHashSize = 20;

quint16 checksumOf(const QByteArray &data)
{
    return qChecksum(QByteArrayView(data), Qt::ChecksumIso3309);
}

}  // namespace

SimpleCrypt::SimpleCrypt() = default;

SimpleCrypt::SimpleCrypt(unsigned long long key)
    : m_key(key)
{
    splitKey();
}

void SimpleCrypt::setKey(unsigned long long key)
{
    m_key = key;
    splitKey();
}

// Part i is bits 8i to 8i+7, so part 0 is the lowest byte: with 0x0102030405060708 the parts run
// 08, 07, ... 01.
void SimpleCrypt::splitKey()
{
    m_keyParts.clear();
    m_keyParts.resize(8);
    for (int i = 0; i < 8; ++i)
        m_keyParts[i] = static_cast<unsigned char>((m_key >> (8 * i)) & 0xFF);
}

QByteArray SimpleCrypt::encryptToByteArray(const QString &plaintext)
{
    return encryptToByteArray(plaintext.toUtf8());
}

QByteArray SimpleCrypt::encryptToByteArray(QByteArray plaintext)
{
    // Only a default-constructed object that never had setKey has no parts.
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }

    QByteArray data = plaintext;
    unsigned char flags = CryptoFlagNone;
    if (m_compressionMode == CompressionAlways) {
        data = qCompress(plaintext, 9);
        flags |= CryptoFlagCompression;
    } else if (m_compressionMode == CompressionAuto) {
        const QByteArray compressed = qCompress(plaintext, 9);
        if (compressed.size() < plaintext.size()) {
            data = compressed;
            flags |= CryptoFlagCompression;
        }
    }

    QByteArray integrity;
    if (m_protectionMode == ProtectionChecksum) {
        // The CRC covers the data as stored (compressed when compressed) and is written high byte
        // first.
        const quint16 sum = checksumOf(data);
        integrity.append(static_cast<char>(sum >> 8));
        integrity.append(static_cast<char>(sum & 0xFF));
        flags |= CryptoFlagChecksum;
    } else if (m_protectionMode == ProtectionHash) {
        integrity = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
        flags |= CryptoFlagHash;
    }

    QByteArray block;
    block.reserve(1 + integrity.size() + data.size());
    // The random first byte makes two encryptions of the same text differ from the first byte on,
    // because every later byte is chained to it.
    block.append(static_cast<char>(QRandomGenerator::global()->generate() & 0xFF));
    block.append(integrity);
    block.append(data);

    unsigned char previous = 0;
    for (int i = 0; i < block.size(); ++i) {
        // cipher[i] = plain[i] ^ key[i % 8] ^ cipher[i-1], with 0 standing for cipher[-1].
        const unsigned char c = static_cast<unsigned char>(block[i]) ^ m_keyParts[i % 8] ^ previous;
        block[i] = static_cast<char>(c);
        previous = c;
    }

    QByteArray result;
    result.reserve(2 + block.size());
    result.append(kVersion);
    result.append(static_cast<char>(flags));
    result.append(block);
    m_lastError = ErrorNoError;
    return result;
}

QString SimpleCrypt::encryptToString(const QString &plaintext)
{
    return encryptToString(plaintext.toUtf8());
}

QString SimpleCrypt::encryptToString(QByteArray plaintext)
{
    return QString::fromLatin1(encryptToByteArray(plaintext).toBase64());
}

QByteArray SimpleCrypt::decryptToByteArray(const QString &ciphertext)
{
    return decryptToByteArray(QByteArray::fromBase64(ciphertext.toLatin1()));
}

QByteArray SimpleCrypt::decryptToByteArray(QByteArray ciphertext)
{
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }
    // Fewer than three bytes cannot hold version, flags and the random byte, so the result is
    // empty.
    if (ciphertext.size() < 3)
        return QByteArray();
    if (ciphertext.at(0) != kVersion) {
        m_lastError = ErrorUnknownVersion;
        qWarning() << "Invalid version or not a cyphertext.";
        return QByteArray();
    }

    const unsigned char flags = static_cast<unsigned char>(ciphertext.at(1));
    QByteArray block = ciphertext.mid(2);
    unsigned char previous = 0;
    for (int i = 0; i < block.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(block[i]);
        // previous must be the cipher byte, not the recovered one, to mirror the encryption chain.
        block[i] = static_cast<char>(c ^ m_keyParts[i % 8] ^ previous);
        previous = c;
    }
    // The random byte is dropped only after the whole chain is undone, since every later byte was
    // chained through it.
    block.remove(0, 1);

    // The checksum branch wins when both integrity flags are set; with neither flag set, the data
    // is taken unchecked.
    if (flags & CryptoFlagChecksum) {
        if (block.size() < kChecksumSize) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const quint16 stored = static_cast<quint16>((static_cast<unsigned char>(block.at(0)) << 8)
                                                    | static_cast<unsigned char>(block.at(1)));
        block.remove(0, kChecksumSize);
        if (stored != checksumOf(block)) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
    } else if (flags & CryptoFlagHash) {
        if (block.size() < kHashSize) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        const QByteArray stored = block.left(kHashSize);
        block.remove(0, kHashSize);
        if (stored != QCryptographicHash::hash(block, QCryptographicHash::Sha1)) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
    }

    if (flags & CryptoFlagCompression)
        block = qUncompress(block);

    m_lastError = ErrorNoError;
    return block;
}

QString SimpleCrypt::decryptToString(const QString &ciphertext)
{
    return QString::fromUtf8(decryptToByteArray(ciphertext));
}

QString SimpleCrypt::decryptToString(QByteArray ciphertext)
{
    return QString::fromUtf8(decryptToByteArray(ciphertext));
}
