/*
 * Checks SimpleCrypt against cipher texts fixed in advance and against the byte layout of its own
 * output: a version byte, a flags byte, then a chained block holding a random byte, an optional
 * checksum or hash, and the data. The tests decrypt the table of fixed texts, undo one fresh
 * encryption by hand, and round-trip several texts. They then flip single bytes, use a wrong key,
 * cut blocks short, change the version, and leave the key unset. Each failure must give an empty
 * result and the matching lastError value. WarningCatcher captures the warnings some failures
 * print, so the tests can compare them exactly.
 */
#include "app/shell/SimpleCrypt.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned long long kPasswordKey = 0x3c91e07d4fa2b865ULL;

// Cipher texts worked out apart from this code, byte by byte from the format:
// version 3, flags, then random byte + integrity value + data, each byte
// XORed with key byte (i mod 8, least significant first) and the previous
// cipher byte. CRC-16 X.25 for the checksum, SHA-1 for the hash.
struct FixedCipher {
    const char *name;
    unsigned long long key;
    const char *base64;
    QByteArray plain;
};

// Each entry's base64 decodes to the version byte, the flags byte and the chained block; the
// "none" entry has no integrity value, which is why the tamper test skips it.
const FixedCipher kFixed[] = {
    // random byte 0x5a, checksum
    {"password", kPasswordKey, "AwI/8t2h6Ts=", QByteArray("352")},
    // random byte 0xc3, checksum, UTF-8 text
    {"utf8", 0x0123456789abcdefULL, "AwIsGZdZTMpVl+dPxH4siyqH", QString::fromUtf8("Grüße 35€").toUtf8()},
    // random byte 0x01, SHA-1 digest
    {"hash", kPasswordKey, "AwAtUyPz9GLTa32aH2q6MrdFrscFhz/+D0GBg1V2YC==", QByteArray("advanced")},
    // random byte 0xff, no integrity value
    {"none", kPasswordKey, "AwCaUpyypig=", QByteArray("plain")},
    // random byte 0x00, checksum over nothing
    {"empty", kPasswordKey, "AwJl3X8=", QByteArray()},
    // random byte 0x77, checksum, compressed "ABCD" x 50
    {"compressed", kPasswordKey, "AwVYrpBPTESwkUqtOsCOeOXeOq1wAO76", QByteArray("ABCD").repeated(50)},
};

// Gives the raw cipher bytes so tests can index and alter single bytes, which the base64 string
// would not allow.
QByteArray fixedBytes(const FixedCipher &fixed)
{
    return QByteArray::fromBase64(QByteArray(fixed.base64));
}

// Collects Qt's warnings while alive.
class WarningCatcher
{
public:
    // The list is static and outlives each catcher, so it is cleared here; the previous handler is
    // kept so the destructor can put it back.
    WarningCatcher() { previous_ = qInstallMessageHandler(&WarningCatcher::handle); messages().clear(); }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    static QStringList &messages()
    {
        static QStringList list;
        return list;
    }

private:
    // A plain function pointer is installed, so messages go to the static list rather than to a
    // member; type and context are ignored, so every message kind is collected.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        messages().append(message);
    }
    QtMessageHandler previous_;
};

TEST(SimpleCryptTest, DecryptsCipherTextsMadeByTheFormat)
{
    for (const FixedCipher &fixed : kFixed) {
        SimpleCrypt crypt(fixed.key);
        // Both paths are checked: bytes in, bytes out, and base64 text in, with the plain bytes
        // read as UTF-8 out.
        EXPECT_EQ(crypt.decryptToByteArray(fixedBytes(fixed)), fixed.plain) << fixed.name;
        EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorNoError) << fixed.name;
        EXPECT_EQ(crypt.decryptToString(QString::fromLatin1(fixed.base64)), QString::fromUtf8(fixed.plain))
            << fixed.name;
    }
}

TEST(SimpleCryptTest, EncryptionMatchesTheFormat)
{
    SimpleCrypt crypt(kPasswordKey);
    const QByteArray cipher = crypt.encryptToByteArray(QByteArray("352"));
    // 8 bytes = version + flags + random byte + 2 checksum bytes + the 3 bytes of "352".
    ASSERT_EQ(cipher.size(), 8);
    EXPECT_EQ(cipher.at(0), 3);
    EXPECT_EQ(cipher.at(1), 2);
    // Undo the chain by hand: the plain block is random, CRC-16 X.25 of "352", "352".
    unsigned char previous = 0;
    QByteArray block;
    // Block byte i-2 is XORed with key byte (i-2) mod 8, taken from the lowest byte up, and with
    // the previous cipher byte; previous starts at 0, so the first byte is undone with the key
    // alone.
    for (int i = 2; i < cipher.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(cipher.at(i));
        block.append(static_cast<char>(c ^ ((kPasswordKey >> (8 * ((i - 2) % 8))) & 0xFF) ^ previous));
        previous = c;
    }
    EXPECT_EQ(block.mid(3), QByteArray("352"));
    // The checksum sits after the random byte, high byte first.
    const quint16 crc = static_cast<quint16>((static_cast<unsigned char>(block.at(1)) << 8)
                                             | static_cast<unsigned char>(block.at(2)));
    EXPECT_EQ(crc, qChecksum(QByteArrayView("352"), Qt::ChecksumIso3309));
    // 0x906e is the standard check value of CRC-16 X.25 over "123456789", so Qt's Iso3309 checksum
    // is the variant the format names.
    EXPECT_EQ(qChecksum(QByteArrayView("123456789"), Qt::ChecksumIso3309), 0x906e);

    // The 8 cipher bytes become 12 base64 characters, as 8 bytes round up to 3 groups of 4.
    EXPECT_EQ(crypt.encryptToString(QStringLiteral("352")).size(), 12);
    // An empty plain text still carries version, flags, random byte and a 2-byte checksum: 5
    // bytes.
    EXPECT_EQ(crypt.encryptToByteArray(QByteArray()).size(), 5);
}

TEST(SimpleCryptTest, RoundTripsAndDiffersBetweenEncryptions)
{
    SimpleCrypt crypt(kPasswordKey);
    const QString texts[] = {QStringLiteral("352"), QString(), QString::fromUtf8("pässwörd ✓"),
                             QString(QStringLiteral("long text ")).repeated(40)};
    for (const QString &text : texts) {
        const QString first = crypt.encryptToString(text);
        EXPECT_EQ(crypt.decryptToString(first), text);
        EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorNoError);
    }
    // The random byte changes the whole chained block; 64 tries make a
    // repeat of every one of them vanishingly unlikely.
    const QString first = crypt.encryptToString(QStringLiteral("352"));
    bool differed = false;
    // Stops at the first cipher text that differs from the first one.
    for (int i = 0; i < 64 && !differed; ++i)
        differed = crypt.encryptToString(QStringLiteral("352")) != first;
    EXPECT_TRUE(differed);

    const QByteArray longText = QByteArray("ABCD").repeated(50);
    const QByteArray compressed = crypt.encryptToByteArray(longText);
    // 200 repeated bytes get compressed by default, and the flags byte then marks compression and
    // checksum together.
    EXPECT_EQ(compressed.at(1), SimpleCrypt::CryptoFlagCompression | SimpleCrypt::CryptoFlagChecksum);
    EXPECT_LT(compressed.size(), longText.size());
}

TEST(SimpleCryptTest, ModesChooseCompressionAndIntegrityValue)
{
    const QByteArray plain("abc");
    const struct {
        SimpleCrypt::CompressionMode compression;
        SimpleCrypt::IntegrityProtectionMode protection;
        int flags;
        int size;
    } cases[] = {
        {SimpleCrypt::CompressionNever, SimpleCrypt::ProtectionNone, 0, 2 + 1 + 3},
        {SimpleCrypt::CompressionNever, SimpleCrypt::ProtectionHash, 4, 2 + 1 + 20 + 3},
        {SimpleCrypt::CompressionAlways, SimpleCrypt::ProtectionChecksum, 3, -1},
    };
    for (const auto &mode : cases) {
        SimpleCrypt crypt(kPasswordKey);
        crypt.setCompressionMode(mode.compression);
        crypt.setIntegrityProtectionMode(mode.protection);
        const QByteArray cipher = crypt.encryptToByteArray(plain);
        EXPECT_EQ(cipher.at(1), mode.flags);
        if (mode.size >= 0) {
            EXPECT_EQ(cipher.size(), mode.size);
        }
        // A fresh reader with default modes must still decrypt, so the flags byte alone tells
        // decryption what to undo.
        SimpleCrypt reader(kPasswordKey);
        EXPECT_EQ(reader.decryptToByteArray(cipher), plain);
    }
}

TEST(SimpleCryptTest, AnyChangedByteOfTheBlockFailsTheCheck)
{
    for (const FixedCipher &fixed : kFixed) {
        if (QByteArray(fixed.name) == "none")
            continue;
        const QByteArray cipher = fixedBytes(fixed);
        // Starts past the two header bytes; each chained byte, flipped by 0x01, 0x80 or 0xff, must
        // fail the integrity check rather than yield altered data.
        for (int i = 2; i < cipher.size(); ++i) {
            for (int delta : {0x01, 0x80, 0xff}) {
                QByteArray tampered = cipher;
                tampered[i] = static_cast<char>(tampered.at(i) ^ delta);
                SimpleCrypt crypt(fixed.key);
                EXPECT_TRUE(crypt.decryptToByteArray(tampered).isEmpty());
                EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed)
                    << fixed.name << " byte " << i << " delta " << delta;
            }
        }
    }
}

TEST(SimpleCryptTest, WrongKeyFailsTheCheck)
{
    // Flips the lowest bit of every key byte.
    SimpleCrypt crypt(kPasswordKey ^ 0x0101010101010101ULL);
    EXPECT_TRUE(crypt.decryptToString(QStringLiteral("AwI/8t2h6Ts=")).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
}

TEST(SimpleCryptTest, TruncatedIntegrityValueFails)
{
    SimpleCrypt crypt(kPasswordKey);
    // Version 3, hash flag, one encrypted byte: the random byte alone.
    EXPECT_TRUE(crypt.decryptToByteArray(QByteArray("\x03\x04\x10", 3)).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
    // Checksum flag with only a random byte and one more byte: the 2-byte checksum does not fit.
    EXPECT_TRUE(crypt.decryptToByteArray(QByteArray("\x03\x02\x10\x20", 4)).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
}

TEST(SimpleCryptTest, OtherVersionIsRefusedWithAWarning)
{
    WarningCatcher warnings;
    SimpleCrypt crypt(kPasswordKey);
    QByteArray cipher = fixedBytes(kFixed[0]);
    // Version 2 instead of 3.
    cipher[0] = 2;
    EXPECT_TRUE(crypt.decryptToByteArray(cipher).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
    EXPECT_EQ(WarningCatcher::messages(), QStringList{QStringLiteral("Invalid version or not a cyphertext.")});

    // Too short to judge: the previous error stays.
    EXPECT_TRUE(crypt.decryptToByteArray(QByteArray("\x03\x02", 2)).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
}

TEST(SimpleCryptTest, WithoutAKeyEveryOperationFails)
{
    WarningCatcher warnings;
    SimpleCrypt crypt;
    EXPECT_TRUE(crypt.encryptToByteArray(QByteArray("352")).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorNoKeySet);
    EXPECT_TRUE(crypt.decryptToString(QStringLiteral("AwI/8t2h6Ts=")).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorNoKeySet);
    // One warning for each of the two failed calls.
    EXPECT_EQ(WarningCatcher::messages(), (QStringList{"No key set.", "No key set."}));

    crypt.setKey(kPasswordKey);
    EXPECT_EQ(crypt.decryptToString(QStringLiteral("AwI/8t2h6Ts=")), "352");
    // A key of 0 is a key.
    SimpleCrypt zero(0);
    EXPECT_EQ(zero.decryptToByteArray(zero.encryptToByteArray(QByteArray("x"))), QByteArray("x"));
}

}  // namespace
