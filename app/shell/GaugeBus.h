#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The I2C bus of the battery fuel gauge, reached as the kernel's i2c-dev
// character device: open the bus, select the chip's address, then plain
// writes and reads (the first byte written is the register address).
class GaugeBus
{
public:
    GaugeBus() = default;
    GaugeBus(const GaugeBus &) = delete;
    GaugeBus &operator=(const GaugeBus &) = delete;
    virtual ~GaugeBus();

    virtual bool open(const QString &busDevice) = 0;
    virtual bool selectAddress(int address) = 0;
    virtual bool write(const QByteArray &bytes) = 0;
    // Exactly count bytes, or an empty array on failure.
    virtual QByteArray read(int count) = 0;
    virtual void close() = 0;
    // Why the last operation failed.
    virtual QString errorString() const = 0;

    // The i2c-dev bus on the device; the file-backed bus under a folder
    // device root.
    static std::unique_ptr<GaugeBus> create();
};

// The kernel's i2c-dev interface (open, I2C_SLAVE, read, write).
class LinuxGaugeBus : public GaugeBus
{
public:
    LinuxGaugeBus() = default;
    ~LinuxGaugeBus() override;

    bool open(const QString &busDevice) override;
    bool selectAddress(int address) override;
    bool write(const QByteArray &bytes) override;
    QByteArray read(int count) override;
    void close() override;
    QString errorString() const override;

private:
    int fd_ = -1;
    QString error_;
};

// A bus of files: the bus device path (resolved under the device root) is a
// folder holding one file per chip, named by its 7-bit address as two
// lower-case hex digits ("36"), whose bytes are the chip's registers. A write
// sets the register pointer and stores any further bytes from there; a read
// returns registers from the pointer on. Writes reach the file at once.
class FileGaugeBus : public GaugeBus
{
public:
    FileGaugeBus() = default;

    bool open(const QString &busDevice) override;
    bool selectAddress(int address) override;
    bool write(const QByteArray &bytes) override;
    QByteArray read(int count) override;
    void close() override;
    QString errorString() const override;

private:
    QString chipFile() const;

    QString busFolder_;
    int address_ = -1;
    int pointer_ = 0;
    QString error_;
};
