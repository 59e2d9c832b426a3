#include "app/shell/UnitIdentity.h"

#include "app/shell/Configuration.h"
#include "app/shell/Eeprom.h"

#include <QByteArray>

#include <iostream>

int gDebugMode = 0;

namespace {

// Two lines of at most 32 characters and their line feeds, with room for
// the line feed of a longer line read in pieces.
const qint64 kIdentityBytes = 2 * (UnitIdentity::kMaxLength + 1);

bool isPrintable(char c)
{
    return c >= 0x20 && c <= 0x7e;
}

// The next line of at most 32 characters from position; a line feed right
// after a full piece belongs to that piece.
QString nextLine(const QByteArray &bytes, int &position)
{
    const int start = position;
    while (position < bytes.size() && bytes.at(position) != '\n'
           && position - start < UnitIdentity::kMaxLength)
        ++position;
    const QString line = QString::fromLatin1(bytes.mid(start, position - start));
    if (position < bytes.size() && bytes.at(position) == '\n')
        ++position;
    return line;
}

}  // namespace

bool UnitIdentity::isValidNumber(const QString &text)
{
    if (text.size() > kMaxLength)
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

bool UnitIdentity::read(Eeprom &eeprom, QString &serialNumber, QString &assemblyNumber)
{
    serialNumber.clear();
    assemblyNumber.clear();
    QByteArray bytes;
    if (!eeprom.read(bytes, kIdentityBytes))
        return false;
    int end = 0;
    while (end < bytes.size() && (isPrintable(bytes.at(end)) || bytes.at(end) == '\n'))
        ++end;
    bytes.truncate(end);
    int position = 0;
    serialNumber = nextLine(bytes, position);
    assemblyNumber = nextLine(bytes, position);
    return true;
}

bool UnitIdentity::write(Eeprom &eeprom, const QString &serialNumber, const QString &assemblyNumber)
{
    if (!isValidNumber(serialNumber) || !isValidNumber(assemblyNumber))
        return false;
    return eeprom.write(serialNumber.toLatin1() + '\n' + assemblyNumber.toLatin1() + '\n');
}

void Configuration::readUnitIdentity()
{
    const auto eeprom = Eeprom::unitEeprom();
    UnitIdentity::read(*eeprom, serialNumber, assemblyNumber);
}

bool Configuration::setZeltoSerialNumber(const QString &serial)
{
    if (!UnitIdentity::isValidNumber(serial))
        return false;
    serialNumber = serial;
    return true;
}

bool Configuration::setZeltoAssemblyNumber(const QString &assembly)
{
    if (!UnitIdentity::isValidNumber(assembly))
        return false;
    assemblyNumber = assembly;
    return true;
}

bool Configuration::writeSerialNumber(QString *why)
{
    const auto eeprom = Eeprom::unitEeprom();
    if (UnitIdentity::write(*eeprom, serialNumber, assemblyNumber))
        return true;
    std::cerr << "Warning: cannot write the unit identity: "
              << eeprom->errorString().toLocal8Bit().constData() << std::endl;
    if (why)
        *why = eeprom->errorString();
    return false;
}

bool Configuration::LoadDebugConfig()
{
    // Read as a bundle's file whatever gDebugMode says: another device's
    // configuration never sets this device's paths or password.
    const QString deviceConfigDir = ConfigDir;
    ConfigDir = debugDir + QStringLiteral("/info");
    const bool loaded = readFile(FileOrigin::Bundle);
    ConfigDir = deviceConfigDir;
    return loaded;
}
