/*
 * Implements the fuel gauge bus in two ways: over the kernel's i2c-dev character device on the
 * device itself, and over a folder of per-chip register files otherwise. create picks between them
 * with DeviceRoot::isDevice. Callers open the bus, select a chip address, then write a register
 * address (with optional data) and read from where that write left the pointer. Every failure
 * leaves a message for errorString and returns false or an empty array.
 */
#include "app/shell/GaugeBus.h"

#include "app/shell/DeviceRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Registers of the chips on this bus are addressed by one byte.
const int registerSpace = 256;

// Reads errno, so it must be called right after the failing system call, before anything else can
// change it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

GaugeBus::~GaugeBus() = default;

std::unique_ptr<GaugeBus> GaugeBus::create()
{
    if (DeviceRoot::isDevice())
        return std::make_unique<LinuxGaugeBus>();
    return std::make_unique<FileGaugeBus>();
}

LinuxGaugeBus::~LinuxGaugeBus()
{
    close();
}

bool LinuxGaugeBus::open(const QString &busDevice)
{
    // Reopening first releases any descriptor already held, so an earlier one is not leaked.
    close();
    fd_ = ::open(QFile::encodeName(DeviceRoot::path(busDevice)).constData(), O_RDWR);
    if (fd_ < 0) {
        error_ = systemError();
        return false;
    }
    return true;
}

bool LinuxGaugeBus::selectAddress(int address)
{
    // The short-circuit keeps ioctl away from a closed descriptor; once set, the address applies
    // to every later read and write on this descriptor.
    if (fd_ < 0 || ::ioctl(fd_, I2C_SLAVE, address) < 0) {
        error_ = fd_ < 0 ? QStringLiteral("bus not open") : systemError();
        return false;
    }
    return true;
}

bool LinuxGaugeBus::write(const QByteArray &bytes)
{
    if (fd_ < 0) {
        error_ = QStringLiteral("bus not open");
        return false;
    }
    const ssize_t written = ::write(fd_, bytes.constData(), static_cast<size_t>(bytes.size()));
    // A partial write counts as a failure, just as an error does.
    if (written != static_cast<ssize_t>(bytes.size())) {
        error_ = written < 0 ? systemError() : QStringLiteral("short write");
        return false;
    }
    return true;
}

QByteArray LinuxGaugeBus::read(int count)
{
    if (fd_ < 0 || count <= 0) {
        error_ = fd_ < 0 ? QStringLiteral("bus not open") : QStringLiteral("nothing to read");
        return QByteArray();
    }
    // A short read also fails and returns an empty array, so callers never get fewer bytes than
    // they asked for.
    QByteArray bytes(count, '\0');
    const ssize_t got = ::read(fd_, bytes.data(), static_cast<size_t>(count));
    if (got != count) {
        error_ = got < 0 ? systemError() : QStringLiteral("short read");
        return QByteArray();
    }
    return bytes;
}

void LinuxGaugeBus::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // -1 marks the bus as closed for every other method.
    fd_ = -1;
}

QString LinuxGaugeBus::errorString() const
{
    return error_;
}

bool FileGaugeBus::open(const QString &busDevice)
{
    close();
    const QString folder = DeviceRoot::path(busDevice);
    // Only the folder is checked here; a chip file's presence is checked on each write or read.
    if (!QFileInfo(folder).isDir()) {
        error_ = QStringLiteral("No such file or directory");
        return false;
    }
    busFolder_ = folder;
    return true;
}

bool FileGaugeBus::selectAddress(int address)
{
    if (busFolder_.isEmpty()) {
        error_ = QStringLiteral("bus not open");
        return false;
    }
    if (address < 0x03 || address > 0x77) {
        error_ = QStringLiteral("Invalid argument");
        return false;
    }
    // Selecting a chip always resets its register pointer to 0.
    address_ = address;
    pointer_ = 0;
    return true;
}

QString FileGaugeBus::chipFile() const
{
    // Address 0x36 gives "<folder>/36" and address 5 gives "<folder>/05".
    return busFolder_ + QLatin1Char('/') + QStringLiteral("%1").arg(address_, 2, 16, QLatin1Char('0'));
}

bool FileGaugeBus::write(const QByteArray &bytes)
{
    if (address_ < 0 || bytes.isEmpty()) {
        error_ = address_ < 0 ? QStringLiteral("no address selected") : QStringLiteral("nothing to write");
        return false;
    }
    QFile chip(chipFile());
    // A chip that is not there does not acknowledge its address.
    if (!chip.exists() || !chip.open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("No such device or address");
        return false;
    }
    // For example, the bytes {0x10, 0xAA, 0xBB} store 0xAA and 0xBB in registers 0x10 and 0x11 and
    // leave the pointer at 0x12. A lone byte only moves the pointer.
    const int start = static_cast<unsigned char>(bytes.at(0));
    const QByteArray data = bytes.mid(1);
    if (start + data.size() > registerSpace) {
        error_ = QStringLiteral("Invalid argument");
        return false;
    }
    if (!data.isEmpty()) {
        QByteArray registers = chip.readAll();
        // A file shorter than the last register written is padded with zeros up to it.
        if (registers.size() < start + data.size())
            registers.append(start + data.size() - registers.size(), '\0');
        registers.replace(start, data.size(), data);
        if (!chip.seek(0) || chip.write(registers) != registers.size()) {
            error_ = chip.errorString();
            return false;
        }
    }
    pointer_ = start + data.size();
    return true;
}

QByteArray FileGaugeBus::read(int count)
{
    if (address_ < 0 || count <= 0) {
        error_ = address_ < 0 ? QStringLiteral("no address selected") : QStringLiteral("nothing to read");
        return QByteArray();
    }
    QFile chip(chipFile());
    if (!chip.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("No such device or address");
        return QByteArray();
    }
    QByteArray registers = chip.readAll();
    // Registers past the end of the file read as zero.
    if (registers.size() < registerSpace)
        registers.append(registerSpace - registers.size(), '\0');
    // Reads do not wrap at 256: with the pointer at 250, a read of 10 bytes fails and the pointer
    // stays where it was.
    if (pointer_ + count > registerSpace) {
        error_ = QStringLiteral("Invalid argument");
        return QByteArray();
    }
    const QByteArray bytes = registers.mid(pointer_, count);
    pointer_ += count;
    return bytes;
}

void FileGaugeBus::close()
{
    // After this, write and read report that no address is selected until selectAddress succeeds
    // again.
    busFolder_.clear();
    address_ = -1;
    pointer_ = 0;
}

QString FileGaugeBus::errorString() const
{
    return error_;
}
