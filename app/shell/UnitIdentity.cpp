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

// The path keys of a configuration file: a bundle from another device never
// decides where this device reads or writes its files.
struct PathKeys {
    explicit PathKeys(const Configuration &c)
        : ConfigFile(c.ConfigFile), ConfigDir(c.ConfigDir), DbFile(c.DbFile), DbDir(c.DbDir),
          XmlReportFile(c.XmlReportFile), XmlReportDir(c.XmlReportDir),
          GadgetFsFile(c.GadgetFsFile), GadgetFsDir(c.GadgetFsDir), WorkingDir(c.WorkingDir),
          UtilsDir(c.UtilsDir)
    {
    }
    void restore(Configuration &c) const
    {
        c.ConfigFile = ConfigFile;
        c.ConfigDir = ConfigDir;
        c.DbFile = DbFile;
        c.DbDir = DbDir;
        c.XmlReportFile = XmlReportFile;
        c.XmlReportDir = XmlReportDir;
        c.GadgetFsFile = GadgetFsFile;
        c.GadgetFsDir = GadgetFsDir;
        c.WorkingDir = WorkingDir;
        c.UtilsDir = UtilsDir;
    }
    QString ConfigFile, ConfigDir, DbFile, DbDir, XmlReportFile, XmlReportDir, GadgetFsFile,
        GadgetFsDir, WorkingDir, UtilsDir;
};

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

bool Configuration::writeSerialNumber()
{
    const auto eeprom = Eeprom::unitEeprom();
    if (UnitIdentity::write(*eeprom, serialNumber, assemblyNumber))
        return true;
    std::cerr << "Warning: cannot write the unit identity: "
              << eeprom->errorString().toLocal8Bit().constData() << std::endl;
    return false;
}

bool Configuration::LoadDebugConfig()
{
    const PathKeys kept(*this);
    ConfigDir = debugDir + QStringLiteral("/info");
    const bool loaded = load();
    kept.restore(*this);
    return loaded;
}
