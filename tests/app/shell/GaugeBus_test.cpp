/*
 * Checks the gauge bus on files, where a bus is a folder under the device root and each chip a
 * 256-byte file named by its address in hex. The first byte of a write sets the register pointer,
 * any further bytes are stored from there, and reads continue from the pointer. The tests also
 * check the errors it reports and which bus GaugeBus::create makes for each root.
 */
#include "app/shell/GaugeBus.h"

#include "tests/app/shell/DeviceRootFixture.h"

namespace {

class GaugeBusTest : public DeviceRootTest
{
protected:
    // Each test gets one chip at 0x36 on bus i2c-3, all registers zero except 0x7A, which holds
    // 14.
    void SetUp() override
    {
        DeviceRootTest::SetUp();
        QByteArray registers(256, '\0');
        registers[0x7A] = 14;
        put(QStringLiteral("/dev/i2c-3/36"), registers);
    }
};

TEST_F(GaugeBusTest, ARegisterIsReadAfterWritingItsAddress)
{
    FileGaugeBus bus;
    ASSERT_TRUE(bus.open(QStringLiteral("/dev/i2c-3")));
    ASSERT_TRUE(bus.selectAddress(0x36));
    ASSERT_TRUE(bus.write(QByteArray(1, '\x7a')));
    // 0x0e is the 14 stored at register 0x7A.
    EXPECT_EQ(bus.read(1), QByteArray(1, '\x0e'));
}

TEST_F(GaugeBusTest, WrittenRegistersReachTheChipFile)
{
    FileGaugeBus bus;
    ASSERT_TRUE(bus.open(QStringLiteral("/dev/i2c-3")));
    ASSERT_TRUE(bus.selectAddress(0x36));
    ASSERT_TRUE(bus.write(QByteArray("\x20\x01\x02\x03", 4)));
    // The bytes after the leading 0x20 land in registers 0x20 to 0x22.
    EXPECT_EQ(get(QStringLiteral("/dev/i2c-3/36")).mid(0x20, 3), QByteArray("\x01\x02\x03", 3));
    // The pointer moved past what was written; reading goes on from there.
    EXPECT_EQ(bus.read(1), QByteArray(1, '\0'));
    ASSERT_TRUE(bus.write(QByteArray(1, '\x20')));
    EXPECT_EQ(bus.read(3), QByteArray("\x01\x02\x03", 3));
    // Writing changes bytes in place; the chip file stays 256 bytes long.
    EXPECT_EQ(get(QStringLiteral("/dev/i2c-3/36")).size(), 256);
}

TEST_F(GaugeBusTest, FailuresAreReportedAsTheBusWould)
{
    FileGaugeBus bus;
    EXPECT_FALSE(bus.open(QStringLiteral("/dev/i2c-9")));
    EXPECT_FALSE(bus.errorString().isEmpty());
    ASSERT_TRUE(bus.open(QStringLiteral("/dev/i2c-3")));
    // selectAddress refuses 0x80.
    EXPECT_FALSE(bus.selectAddress(0x80));
    // No chip answers at 0x37.
    ASSERT_TRUE(bus.selectAddress(0x37));
    // Selecting a missing chip succeeds; only the write fails, with the system's text for a
    // missing device or address.
    EXPECT_FALSE(bus.write(QByteArray(1, '\x7a')));
    EXPECT_EQ(bus.errorString(), QStringLiteral("No such device or address"));
    EXPECT_TRUE(bus.read(1).isEmpty());
    // Past the last register.
    ASSERT_TRUE(bus.selectAddress(0x36));
    // Three bytes starting at register 0xff would run past the last register, so the whole write
    // fails. Setting the pointer to 0xff alone works, but a two-byte read from there returns
    // nothing.
    EXPECT_FALSE(bus.write(QByteArray("\xff\x01\x02", 3)));
    ASSERT_TRUE(bus.write(QByteArray(1, '\xff')));
    EXPECT_TRUE(bus.read(2).isEmpty());
}

TEST_F(GaugeBusTest, AFolderRootGetsTheFileBus)
{
    const auto bus = GaugeBus::create();
    // The fixture's root is a folder, so create gives the file bus; with root "/" it gives
    // LinuxGaugeBus.
    EXPECT_NE(dynamic_cast<FileGaugeBus *>(bus.get()), nullptr);
    DeviceRoot::setRoot(QStringLiteral("/"));
    EXPECT_NE(dynamic_cast<LinuxGaugeBus *>(GaugeBus::create().get()), nullptr);
}

TEST(LinuxGaugeBus, AMissingBusFailsWithTheSystemsReason)
{
    // This test has no fixture, so it sets the device root itself.
    DeviceRoot::setRoot(QStringLiteral("/"));
    LinuxGaugeBus bus;
    EXPECT_FALSE(bus.open(QStringLiteral("/dev/i2c-no-such-bus")));
    // errorString gives the system's text for the failed open; after that, selectAddress fails and
    // reads are empty.
    EXPECT_EQ(bus.errorString(), QStringLiteral("No such file or directory"));
    EXPECT_FALSE(bus.selectAddress(0x36));
    EXPECT_TRUE(bus.read(1).isEmpty());
}

}  // namespace
