/*
 * Reads and writes the EEPROM through a QFile opened anew for each call; any failure stores the
 * QFile error text in error_ for errorString.
 */
#include "app/shell/Eeprom.h"

#include "app/shell/DeviceRoot.h"

#include <QFile>

Eeprom::~Eeprom() = default;

std::unique_ptr<Eeprom> Eeprom::unitEeprom()
{
    return std::make_unique<FileEeprom>(DeviceRoot::path(QStringLiteral("/sys/bus/i2c/devices/3-0050/eeprom")));
}

FileEeprom::FileEeprom(const QString &path)
    : path_(path)
{
}

bool FileEeprom::read(QByteArray &content, qint64 maxBytes)
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        return false;
    }
    content = file.read(maxBytes);
    // The error state is checked after read because a failed read still yields a byte array.
    if (file.error() != QFileDevice::NoError) {
        error_ = file.errorString();
        return false;
    }
    return true;
}

bool FileEeprom::write(const QByteArray &content)
{
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = file.errorString();
        return false;
    }
    const qint64 written = file.write(content);
    const bool flushed = file.flush();
    // A short write or a failed flush is refused, and close is checked as well, since the last
    // bytes can fail there.
    if (written != content.size() || !flushed) {
        error_ = file.errorString();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        error_ = file.errorString();
        return false;
    }
    return true;
}

QString FileEeprom::errorString() const
{
    return error_;
}
