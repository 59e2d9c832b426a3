/*
 * Tests UpdatePackage's two static checks on real packages. signatureValid proves a package
 * against the device's base64 key and gives a reason when it refuses; extractScript unpacks only
 * the script into a given folder and returns its path, or an empty string and a reason. The
 * fixture builds each package with real tar and openssl through the UpdatePackages helpers, signs
 * it with the maker's key, and lets each case spoil the package, signature or key before the call.
 * In the member test the signature is checked first and holds, so any refusal comes from the
 * members alone.
 */
#include "app/dialogs/UpdatePackage.h"

#include "tests/app/dialogs/UpdatePackages.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// The script's exact bytes, compared with what extraction writes out.
const QByteArray kScript("#!/bin/sh\necho updated > marker\n");

// A maker's key, a source folder with the script and a payload, and the
// folder the script is unpacked in.
class UpdatePackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = QString::fromStdString(work.path());
        source = base + QStringLiteral("/source");
        // folder is where extraction unpacks; outside is a sibling folder no member may reach.
        folder = base + QStringLiteral("/private");
        outside = base + QStringLiteral("/outside");
        package = base + QStringLiteral("/qmzelto_update.dat");
        signature = package + QStringLiteral(".sig");
        QDir().mkpath(folder);
        QDir().mkpath(outside);
        qmtest::writeBytes(source + QStringLiteral("/update_script.sh"), kScript);
        qmtest::writeBytes(source + QStringLiteral("/payload.bin"), "new program");
        makerKey = std::make_unique<qmtest::UpdateKey>(base + QStringLiteral("/keys"), QStringLiteral("maker"));
        // deviceKey is a plain copy, so a case can clear or replace it without touching the key
        // pair.
        deviceKey = makerKey->devicePublicKey();
    }

    // Members come first here, unlike the dialog test's helper; extra arguments still reach tar
    // before them.
    void packAndSign(const QStringList &members = {QStringLiteral("./update_script.sh"), QStringLiteral("./payload.bin")},
                     const QStringList &extra = {})
    {
        QFile::remove(package);
        qmtest::packFolder(source, package, members, extra);
        makerKey->sign(package, signature);
    }

    QString extract(QString *error) const { return UpdatePackage::extractScript(package, folder, error); }

    qmtest::TempDir work;
    QString base, source, folder, outside, package, signature, deviceKey;
    std::unique_ptr<qmtest::UpdateKey> makerKey;
};

TEST_F(UpdatePackageTest, ASignedPackageGivesItsScriptAloneIntoTheFolder)
{
    packAndSign();
    QString error;
    EXPECT_TRUE(UpdatePackage::signatureValid(package, signature, deviceKey, &error)) << error.toStdString();
    const QString script = extract(&error);
    // The path returned is the script inside folder.
    ASSERT_EQ(script, folder + QStringLiteral("/update_script.sh")) << error.toStdString();
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kScript);
    // The script comes out executable by its owner.
    EXPECT_TRUE(QFileInfo(script).permissions() & QFileDevice::ExeOwner);
    // Only the script is unpacked; payload.bin stays in the archive.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("update_script.sh")});
}

TEST_F(UpdatePackageTest, ASignatureThatDoesNotProveTheMakersPackageIsRefused)
{
    struct Case {
        const char *what;
        std::function<void()> spoil;
        const char *reason;  // a part of the reason given
    };
    qmtest::UpdateKey otherKey(base + QStringLiteral("/other"), QStringLiteral("other"));
    const Case cases[] = {
        {"no signature", [&] { QFile::remove(signature); }, "has no signature"},
        {"signed with another key", [&] { otherKey.sign(package, signature); }, "does not match"},
        {"one byte of the package changed", [&] { qmtest::changeOneByte(package); }, "does not match"},
        {"a cut signature",
         [&] {
             QFile file(signature);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Ed25519 signatures are 64 bytes, so 63 is one byte short.
             ASSERT_TRUE(file.resize(63));
         },
         "does not match"},
        {"no key on the device", [&] { deviceKey.clear(); }, "No update key is set on this device"},
        {"a key of 31 bytes", [&] { deviceKey = QString::fromLatin1(QByteArray(31, 'k').toBase64()); }, "damaged"},
        {"a key that is no base64", [&] { deviceKey = QStringLiteral("not*base64!"); }, "damaged"},
    };
    const QString goodKey = deviceKey;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the good key and a freshly packed and signed package, since
        // earlier cases spoil them.
        deviceKey = goodKey;
        packAndSign();
        c.spoil();
        QString error;
        EXPECT_FALSE(UpdatePackage::signatureValid(package, signature, deviceKey, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

TEST_F(UpdatePackageTest, APackageWhoseMembersLeaveTheFolderOrWhoseScriptIsNoFileIsRefusedWhole)
{
    struct Case {
        const char *what;
        std::function<void()> make;
    };
    const QString linkSource = base + QStringLiteral("/link-source");
    const Case cases[] = {
        {"the script as a link",
         [&] {
             QFile::remove(source + QStringLiteral("/update_script.sh"));
             ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), source + QStringLiteral("/update_script.sh")));
             packAndSign();
         }},
        {"the script twice, a link after the file",
         [&] {
             // A second folder lets the archive hold two members named ./update_script.sh: tar's
             // -C switches to it before the second name, so the link comes after the regular file.
             QDir().mkpath(linkSource);
             QFile::remove(linkSource + QStringLiteral("/update_script.sh"));
             ASSERT_TRUE(QFile::link(QStringLiteral("/etc/hostname"), linkSource + QStringLiteral("/update_script.sh")));
             packAndSign({QStringLiteral("./update_script.sh"), QStringLiteral("-C"), linkSource,
                          QStringLiteral("./update_script.sh")});
         }},
        {"a ../ member",
         [&] {
             // ../outside/x seen from base/private is base/outside/x, which the loop checks stays
             // empty.
             packAndSign({QStringLiteral("./update_script.sh"), QStringLiteral("./payload.bin")},
                         {QStringLiteral("-P"), QStringLiteral("--transform=s,^./payload.bin$,../outside/x,")});
         }},
        {"a member with .. inside its name",
         [&] {
             // From base/private the name goes through private/a/.. back to private, then up to
             // base, so it would land in base/outside/x.
             packAndSign({QStringLiteral("./update_script.sh"), QStringLiteral("./payload.bin")},
                         {QStringLiteral("-P"), QStringLiteral("--transform=s,^./payload.bin$,./a/../../outside/x,")});
         }},
        {"an absolute member naming the test's folder",
         [&] {
             packAndSign({QStringLiteral("./update_script.sh"), QStringLiteral("./payload.bin")},
                         {QStringLiteral("-P"),
                          QStringLiteral("--transform=s,^./payload.bin$,") + outside + QStringLiteral("/x,")});
         }},
        {"no script", [&] { packAndSign({QStringLiteral("./payload.bin")}); }},
        {"the script under another name",
         [&] {
             // The script is renamed to ./update.sh, so no member carries the expected name.
             packAndSign({QStringLiteral("./payload.bin"), QStringLiteral("./update_script.sh")},
                         {QStringLiteral("--transform=s,^./update_script.sh$,./update.sh,")});
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The source is rebuilt because the link cases replace the script.
        QDir(source).removeRecursively();
        qmtest::writeBytes(source + QStringLiteral("/update_script.sh"), kScript);
        qmtest::writeBytes(source + QStringLiteral("/payload.bin"), "new program");
        c.make();
        QString error;
        // The signature is good: the refusal comes from the members alone.
        ASSERT_TRUE(UpdatePackage::signatureValid(package, signature, deviceKey, &error)) << error.toStdString();
        EXPECT_EQ(extract(&error), QString());
        EXPECT_FALSE(error.isEmpty());
        // Refused whole: not even the script reached folder, and nothing reached outside.
        EXPECT_TRUE(QDir(folder).isEmpty());
        EXPECT_TRUE(QDir(outside).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/x")));
    }
}

}  // namespace
