#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A small serial EEPROM as the kernel offers it: one sysfs attribute file
// whose bytes are the memory's bytes.
class Eeprom
{
public:
    virtual ~Eeprom();

    // At most maxBytes from the start of the memory; false when it cannot
    // be read (errorString says why).
    virtual bool read(QByteArray &content, qint64 maxBytes) = 0;
    // Writes the bytes from the start of the memory; false unless every byte
    // was written.
    virtual bool write(const QByteArray &content) = 0;
    virtual QString errorString() const = 0;

    // The unit's identity EEPROM (address 0x50 on I2C bus 3), under the
    // device root.
    static std::unique_ptr<Eeprom> unitEeprom();
};

// The EEPROM behind a file: the sysfs attribute on the device, a plain file
// of the simulated device or a test.
class FileEeprom : public Eeprom
{
public:
    explicit FileEeprom(const QString &path);

    bool read(QByteArray &content, qint64 maxBytes) override;
    bool write(const QByteArray &content) override;
    QString errorString() const override;

    const QString &path() const { return path_; }

private:
    QString path_;
    QString error_;
};
