// Reading and writing "qmzelto.conf": one XML document, root Configuration
// with the software version, four sections written in a fixed order and found
// in any, one element per setting whose text is the value. Elements of the
// device's file that no setting reads are written back as they were.

#include "app/shell/Configuration.h"

#include "app/shell/ConfinedFile.h"
#include "app/shell/DeviceRoot.h"
#include "app/shell/Utilities.h"
#include "app/shell/XmlBounds.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QXmlStreamWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using Member = std::variant<std::monostate, QString Configuration::*, qint32 Configuration::*,
                            quint32 Configuration::*, qint8 Configuration::*,
                            quint8 Configuration::*, bool Configuration::*,
                            double Configuration::*>;
using OptionSetter = void (Configuration::*)(int);

enum class Rule {
    Plain,
    Location,      // where the file itself lies: written, never taken from a file
    Path,          // names a file or folder: never taken from a debug bundle
    Option,        // index through its setter
    FrameRate,     // a libdc1394 frame-rate code, 32 to 35
    MsiMode,       // gains bit value 4 while TruncateCheckDigit is set
    SelectedArea,  // "top,bottom,left,right"
    Password,      // stored form of the advanced-settings password
    Secret,        // plain text that never leaves the device's own file
    Trust,         // what updates are checked against: only the device's own file sets it
    Fixed          // written for older readers, never read
};

struct Key {
    const char *name;
    Rule rule;
    Member member;
    OptionSetter setter = nullptr;
    const char *fixedText = nullptr;
};

struct Section {
    const char *name;
    const char *id;
    std::vector<Key> keys;
};

Key plain(const char *name, Member member) { return {name, Rule::Plain, member}; }
Key location(const char *name, QString Configuration::*member) { return {name, Rule::Location, member}; }
Key path(const char *name, QString Configuration::*member) { return {name, Rule::Path, member}; }
Key option(const char *name, qint32 Configuration::*member, OptionSetter setter)
{
    return {name, Rule::Option, member, setter};
}
Key special(const char *name, Rule rule, Member member = std::monostate()) { return {name, rule, member}; }
Key fixed(const char *name, const char *text)
{
    return {name, Rule::Fixed, std::monostate(), nullptr, text};
}

using C = Configuration;

const std::vector<Section> &sections()
{
    static const std::vector<Section> table = {
        {"General", "1", {
            location("ConfigFile", &C::ConfigFile),
            location("ConfigDir", &C::ConfigDir),
            path("DbFile", &C::DbFile),
            path("DbDir", &C::DbDir),
            path("XmlReportFile", &C::XmlReportFile),
            path("XmlReportDir", &C::XmlReportDir),
            path("GadgetFsFile", &C::GadgetFsFile),
            path("GadgetFsDir", &C::GadgetFsDir),
            path("WorkingDir", &C::WorkingDir),
            path("UtilsDir", &C::UtilsDir),
            plain("BatteryLoopInt", &C::BatteryLoopInt),
            plain("CameraLoopInt", &C::CameraLoopInt),
            plain("CameraLoopTimeout", &C::CameraLoopTimeout),
            plain("CameraTimeoutEnabled", &C::CameraTimeoutEnabled),
            plain("CameraFlippedVertical", &C::CameraFlippedVertical),
            plain("DimLcdLevel", &C::DimLcdLevel),
            plain("DimLcdTimeout", &C::DimLcdTimeout),
            plain("PowerOffTimeout", &C::PowerOffTimeout),
            plain("DimLcdEnabled", &C::DimLcdEnabled),
            plain("PoweroffEnabled", &C::PoweroffEnabled),
            plain("AutoSuspendEnabled", &C::AutoSuspendEnabled),
            plain("AutoLogoutEnabled", &C::AutoLogoutEnabled),
            plain("LoginEnabled", &C::LoginEnabled),
            plain("SuspendTimeout", &C::SuspendTimeout),
            plain("LoginTimeout", &C::LoginTimeout),
            plain("DebugMode", &C::DebugMode),
            plain("LastCalibrationDate", &C::LastCalibrationDate),
            plain("CalibrationRemindMeDays", &C::CalibrationRemindMeDays),
            plain("LastTime", &C::LastTime),
            plain("VoltageLoggingEnabled", &C::VoltageLoggingEnabled),
            plain("MinBatteryVoltage", &C::MinBatteryVoltage),
            plain("MinCameraBatteryVoltage", &C::MinCameraBatteryVoltage),
            plain("ResultsListNumRows", &C::ResultsListNumRows),
            plain("ResultsListHideExported", &C::ResultsListHideExported),
            plain("ResultsListHidePrinted", &C::ResultsListHidePrinted),
            plain("ResultsListColumnDisplayMask", &C::ResultsListColumnDisplayMask),
            plain("GeneralReportOptsMask", &C::GeneralReportOptsMask),
            plain("Iso15415ReportOptsMask", &C::Iso15415ReportOptsMask),
            plain("Iso15416ReportOptsMask", &C::Iso15416ReportOptsMask),
            plain("As9132ReportOptsMask", &C::As9132ReportOptsMask),
            plain("AimIssReportOptsMask", &C::AimIssReportOptsMask),
            plain("AimDpmReportOptsMask", &C::AimDpmReportOptsMask),
            plain("AutoPrint", &C::AutoPrint),
            plain("ReportSize", &C::ReportSize),
            plain("ShowImage", &C::ShowImage),
            plain("EccDetails", &C::EccDetails),
            plain("Codewords", &C::Codewords),
            plain("CodeWordYield", &C::CodeWordYield),
            plain("EncodationAnalysis", &C::EncodationAnalysis),
            plain("ElementWidths", &C::ElementWidths),
            plain("AdvancedCalibrationEnabled", &C::AdvancedCalibrationEnabled),
            plain("Gs1FormatCheckEnabled", &C::Gs1FormatCheckEnabled),
            plain("InvertImageEnabled", &C::InvertImageEnabled),
            plain("DotPeenEnabled", &C::DotPeenEnabled),
            plain("Mil130Enabled", &C::Mil130Enabled),
            plain("UidFormatCheckEnabled", &C::UidFormatCheckEnabled),
            plain("LinearEnabled", &C::LinearEnabled),
            plain("UseSelectedArea", &C::UseSelectedArea),
            special("SelectedArea", Rule::SelectedArea),
            option("I25Itf14Opt", &C::I25Itf14Opt, &C::setI25Itf14Option),
            option("QrDecodeOpt", &C::QrDecodeOpt, &C::setQrDecodeOption),
            option("ApplicationStandardsOpt", &C::ApplicationStandardsOpt,
                   &C::setApplicationStandardsOption),
            option("UpcSupplementalOpt", &C::UpcSupplementalOpt, &C::setUpcSupplementalOption),
            option("ImageMode1dOpt", &C::ImageMode1dOpt, &C::setImageMode1dOption),
            option("Gs1StdOpt", &C::Gs1StdOpt, &C::setGs1StdOption),
            option("Mil130StdOpt", &C::Mil130StdOpt, &C::setMil130StdOption),
            option("PassGradeOpt", &C::PassGradeOpt, &C::setPassGradeOption),
            option("XDimenMinOpt", &C::XDimenMinOpt, &C::setXDimenMinOption),
            option("XDimenMaxOpt", &C::XDimenMaxOpt, &C::setXDimenMaxOption),
            special("advancedPassword", Rule::Password),
            plain("PrinterType", &C::PrinterType),
            special("UpdatePublicKey", Rule::Trust, &C::UpdatePublicKey),
        }},
        {"Quilmark", "2", {
            plain("ImageAperature", &C::ImageAperature),
            plain("Camera", &C::Camera),
            plain("V0", &C::V0),
            plain("V1", &C::V1),
            plain("ElementNoiseThresh", &C::ElementNoiseThresh),
            plain("MilFactor", &C::MilFactor),
            plain("PixelMil", &C::PixelMil),
            plain("RSSEnabled", &C::RSSEnabled),
            plain("PdfEnter", &C::PdfEnter),
            plain("UPdfEnter", &C::UPdfEnter),
            plain("LinearAutoDetect", &C::LinearAutoDetect),
            plain("DmxEnabled", &C::DmxEnabled),
            plain("DMXImageAperature", &C::DMXImageAperature),
            plain("QrEnabled", &C::QrEnabled),
            plain("QRImageAperature", &C::QRImageAperature),
            plain("AztecEnabled", &C::AztecEnabled),
            plain("AztecImageAperature", &C::AztecImageAperature),
            plain("MaxiEnabled", &C::MaxiEnabled),
            plain("MaxiImageAperature", &C::MaxiImageAperature),
            plain("DoBlur", &C::DoBlur),
            plain("TruncateCheckDigit", &C::TruncateCheckDigit),
            plain("MsiEnabled", &C::MsiEnabled),
            special("MsiMode", Rule::MsiMode, &C::MsiMode),
            plain("PharmaEnabled", &C::PharmaEnabled),
            plain("WhiteRef", &C::WhiteRef),
            plain("BlackRef", &C::BlackRef),
            plain("NumSteps", &C::NumSteps),
            plain("BlackLevel", &C::BlackLevel),
            plain("Wavelength", &C::Wavelength),
            plain("UseFastBlur", &C::UseFastBlur),
            plain("PrintReportGrid", &C::PrintReportGrid),
            plain("MaxVerificationTime", &C::MaxVerificationTime),
            plain("LimitVerify", &C::LimitVerify),
        }},
        {"Camera", "3", {
            fixed("Driver", "dc1394"),
            fixed("Model", "Chameleon"),
            plain("ShutterSpeed", &C::ShutterSpeed),
            plain("CalibratedShutterSpeed", &C::CalibratedShutterSpeed),
            special("FrameRate", Rule::FrameRate, &C::FrameRate),
            plain("DPMCalibratedShutterSpeed", &C::DPMCalibratedShutterSpeed),
            plain("DPMCalibratedLightMean", &C::DPMCalibratedLightMean),
        }},
        {"Wireless", "4", {
            plain("WifiEssid", &C::WifiEssid),
            special("WifiKey", Rule::Secret, &C::WifiKey),
            plain("WifiEnabled", &C::WifiEnabled),
        }},
    };
    return table;
}

QString valueText(const Configuration &config, const Member &member)
{
    return std::visit(
        [&config](auto pointer) -> QString {
            if constexpr (std::is_same_v<decltype(pointer), std::monostate>) {
                return QString();
            } else {
                const auto &value = config.*pointer;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    return value;
                else if constexpr (std::is_same_v<T, bool>)
                    return value ? QStringLiteral("1") : QStringLiteral("0");
                else if constexpr (std::is_same_v<T, double>)
                    return QString::number(value, 'g', 6);
                else
                    return QString::number(static_cast<qint64>(value));
            }
        },
        member);
}

// Decimal numbers as the file holds them; text that is not a number reads
// as 0. Unsigned keys are read as unsigned, so their whole range survives;
// 8-bit keys keep the low 8 bits.
void setValue(Configuration &config, const Member &member, const QString &text)
{
    std::visit(
        [&config, &text](auto pointer) {
            if constexpr (!std::is_same_v<decltype(pointer), std::monostate>) {
                auto &value = config.*pointer;
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>)
                    value = text;
                else if constexpr (std::is_same_v<T, bool>)
                    value = text.toInt() != 0;
                else if constexpr (std::is_same_v<T, double>)
                    value = text.toDouble();
                else if constexpr (std::is_same_v<T, quint32>)
                    value = text.toUInt();
                else if constexpr (std::is_same_v<T, quint8>)
                    value = static_cast<quint8>(text.toUInt() & 0xFF);
                else if constexpr (std::is_same_v<T, qint8>)
                    value = static_cast<qint8>(static_cast<quint8>(text.toInt() & 0xFF));
                else
                    value = static_cast<T>(text.toInt());
            }
        },
        member);
}

QString selectedAreaText(const std::array<quint32, 4> &area)
{
    return QStringLiteral("%1,%2,%3,%4").arg(area[0]).arg(area[1]).arg(area[2]).arg(area[3]);
}

// Sides beyond the parts present keep their value.
void readSelectedArea(std::array<quint32, 4> &area, const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < parts.size() && i < 4; ++i)
        area[static_cast<size_t>(i)] = parts.at(i).toUInt();
}

bool isSecret(Rule rule)
{
    return rule == Rule::Password || rule == Rule::Secret;
}

// Where the elements the file holds beside its sections are kept: a name
// no section has.
const char kOtherElements[] = "Other";

const Section *sectionNamed(const QString &name)
{
    for (const Section &section : sections())
        if (name == QLatin1String(section.name))
            return &section;
    return nullptr;
}

// The first child element of each name, found in one pass: a lookup from
// the first child for each name took time in the square of the elements.
QHash<QString, QDomElement> firstChildren(const QDomElement &parent)
{
    QHash<QString, QDomElement> first;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        if (!first.contains(name))
            first.insert(name, child);
    }
    return first;
}

// The names of a section's keys, looked up for each element of the file.
QSet<QString> keyNames(const Section &section)
{
    QSet<QString> names;
    for (const Key &key : section.keys)
        names.insert(QLatin1String(key.name));
    return names;
}

// An element kept from the file as it was read: its attributes, text and
// elements. Blank text between elements is the file's layout, which the
// writer makes anew.
void writeKept(QXmlStreamWriter &writer, const QDomElement &element)
{
    writer.writeStartElement(element.tagName());
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        writer.writeAttribute(attribute.name(), attribute.value());
    }
    const bool holdsElements = !element.firstChildElement().isNull();
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            writeKept(writer, child.toElement());
        else if (child.isText() && !(holdsElements && child.nodeValue().trimmed().isEmpty()))
            writer.writeCharacters(child.nodeValue());
    }
    writer.writeEndElement();
}

void writeKeptChildren(QXmlStreamWriter &writer, const QDomElement &parent)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        writeKept(writer, child);
}

// The file as Save writes it is a few kilobytes: root, section and key
// elements, three levels. A file beyond these bounds is not one of ours and
// is refused before the DOM parser can spend minutes or all memory on it.
const qint64 kMaxFileBytes = 1024 * 1024;
const int kLayoutDepth = 3;
const int kMaxElementDepth = kLayoutDepth + 2;
// Save writes at most one attribute an element; another version's elements
// may hold a few. The parser's work for an element grows with the square of
// its attributes: an element of 30,000 took seconds to read.
const int kMaxAttributes = 64;

const char kRefusedCopySuffix[] = ".bad";
// Refused files kept at most: the names ".bad", ".2.bad" and so on.
const int kMaxRefusedCopies = 1000;
const qint64 kCopyChunkBytes = 64 * 1024;

using FileTarget = ConfinedFile;

FileTarget fileTarget(const QString &path, const QString &folder)
{
    return ConfinedFile::examine(path, folder, QStringLiteral("configuration folder"));
}

// Opens a file examined as regular without following a link put in its
// place since, and without waiting on a FIFO put there.
bool openRegularFile(const QString &path, QFile &file, QString *why)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = QStringLiteral("no longer a regular file");
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *why = file.errorString();
        return false;
    }
    return true;
}

QString tooLarge(qint64 bytes)
{
    return QStringLiteral("%1 bytes, more than the %2 allowed").arg(bytes).arg(kMaxFileBytes);
}

// A configuration file's text within the bounds, parsed: what a load
// takes, and what Save checks before it writes. *bounded says what of the
// text was left out.
bool parseText(const QByteArray &content, QDomDocument &document, BoundedXml *bounded, QString *why)
{
    if (content.size() > kMaxFileBytes) {
        *why = tooLarge(content.size());
        return false;
    }
    if (!boundedXml(content, kMaxAttributes, kMaxElementDepth, bounded, why))
        return false;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(bounded->text, &error, &line, &column)) {
        *why = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(error);
        return false;
    }
    // Another program's XML is not ours to read key by key, nor to replace
    // unseen.
    const QString root = document.documentElement().tagName();
    if (root != QLatin1String("Configuration")) {
        *why = QStringLiteral("its root element is <%1>, not <Configuration>").arg(root);
        return false;
    }
    return true;
}

// The whole text of a configuration file within the bounds, parsed.
bool readDocument(const QString &path, QDomDocument &document, BoundedXml *bounded, QString *why)
{
    QFile file;
    if (!openRegularFile(path, file, why))
        return false;
    if (file.size() > kMaxFileBytes) {
        *why = tooLarge(file.size());
        return false;
    }
    // One byte more than allowed, so a file that grew since is still caught.
    const QByteArray content = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *why = file.errorString();
        return false;
    }
    return parseText(content, document, bounded, why);
}

// What a save leaves out of the file, by section and name in the order
// they stand: "General: Extra (120000), Bluetooth (1)", the first few names
// of each, and the number of elements.
QString unreadSummary(const QDomElement &root, int *count)
{
    const int kNamesShown = 10;
    QStringList names;
    QList<int> counts;
    QStringList shown;
    *count = 0;
    for (QDomElement section = root.firstChildElement(); !section.isNull(); section = section.nextSiblingElement()) {
        names.clear();
        counts.clear();
        bool others = false;
        for (QDomElement element = section.firstChildElement(); !element.isNull();
             element = element.nextSiblingElement()) {
            ++*count;
            const int at = names.indexOf(element.tagName());
            if (at >= 0) {
                ++counts[at];
            } else if (names.size() < kNamesShown) {
                names << element.tagName();
                counts << 1;
            } else {
                others = true;
            }
        }
        QStringList parts;
        for (int i = 0; i < names.size(); ++i)
            parts << QStringLiteral("%1 (%2)").arg(names[i]).arg(counts[i]);
        if (others)
            parts << QStringLiteral("others");
        const QString where = section.tagName() == QLatin1String(kOtherElements) ? QStringLiteral("beside the sections")
                                                                                  : section.tagName();
        shown << where + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    }
    return shown.join(QStringLiteral("; "));
}

// Copies a regular file to a new file, readable by its owner only: it may
// hold the Wi-Fi key, like the configuration it copies.
bool copyFile(const QString &from, const QString &to, QString *why)
{
    QFile in;
    if (!openRegularFile(from, in, why))
        return false;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        *why = out.errorString();
        return false;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunkBytes);
        if (in.error() != QFileDevice::NoError) {
            *why = in.errorString();
            out.cancelWriting();
            break;
        }
        if (out.write(chunk) != chunk.size()) {
            *why = out.errorString();
            out.cancelWriting();
            break;
        }
    }
    if (!out.flush())
        out.cancelWriting();
    if (!out.commit()) {
        if (why->isEmpty())
            *why = out.errorString();
        return false;
    }
    return true;
}

// Whether two regular files hold the same bytes; false when either cannot
// be read.
bool sameContent(const QString &a, const QString &b, bool *same, QString *why)
{
    QFile first;
    QFile second;
    if (!openRegularFile(a, first, why) || !openRegularFile(b, second, why))
        return false;
    *same = first.size() == second.size();
    while (*same && !first.atEnd()) {
        const QByteArray chunk = first.read(kCopyChunkBytes);
        *same = chunk == second.read(chunk.size());
    }
    if (first.error() != QFileDevice::NoError || second.error() != QFileDevice::NoError) {
        *why = first.error() != QFileDevice::NoError ? first.errorString() : second.errorString();
        return false;
    }
    return true;
}

}  // namespace

QByteArray Configuration::toXml(bool withUnreadElements) const
{
    const QDomElement unread = withUnreadElements ? unreadElements.documentElement() : QDomElement();
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeComment(QStringLiteral("Brenwix Quilmark QmZelto Configuration file (www.brenwix.example)"));
    writer.writeStartElement(QStringLiteral("Configuration"));
    writer.writeAttribute(QStringLiteral("Version"), softwareVersion);
    for (const Section &section : sections()) {
        writer.writeStartElement(QLatin1String(section.name));
        writer.writeAttribute(QStringLiteral("SectionID"), QLatin1String(section.id));
        for (const Key &key : section.keys) {
            QString text;
            if (key.rule == Rule::Fixed)
                text = QLatin1String(key.fixedText);
            else if (key.rule == Rule::SelectedArea)
                text = selectedAreaText(SelectedArea);
            else if (key.rule == Rule::Password)
                text = advancedPassword;
            else
                text = valueText(*this, key.member);
            writer.writeTextElement(QLatin1String(key.name), text);
        }
        writeKeptChildren(writer, unread.firstChildElement(QLatin1String(section.name)));
        writer.writeEndElement();
    }
    writeKeptChildren(writer, unread.firstChildElement(QLatin1String(kOtherElements)));
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

QByteArray Configuration::settingsCopyText() const
{
    // Elements this program does not read may be another version's secrets.
    return removeSecrets(toXml(false));
}

QByteArray Configuration::removeSecrets(const QByteArray &configurationText)
{
    QDomDocument document;
    if (!xmlWithinBounds(configurationText, kMaxFileBytes, kMaxElementDepth, nullptr)
        || !document.setContent(configurationText))
        return QByteArray();
    for (const Section &section : sections()) {
        for (const Key &key : section.keys) {
            if (!isSecret(key.rule))
                continue;
            const QDomNodeList found = document.elementsByTagName(QLatin1String(key.name));
            for (int i = 0; i < found.size(); ++i) {
                QDomNode element = found.at(i);
                while (element.hasChildNodes())
                    element.removeChild(element.firstChild());
            }
        }
    }
    return document.toByteArray(4);
}

bool Configuration::readable(const QString &path, QString *why)
{
    QDomDocument document;
    BoundedXml bounded;
    return readDocument(path, document, &bounded, why);
}

bool Configuration::Save()
{
    if (gDebugMode)
        return true;

    // A file refused at load holds settings this program could not read:
    // it is not replaced before a copy of it exists.
    if (!unkeptRefusedFile.isEmpty()) {
        QString copyPath;
        QString why;
        if (!keepRefusedFile(unkeptRefusedFile, &copyPath, &why)) {
            report(QStringLiteral("Configuration::Save: %1 was refused at load and cannot be kept as %2 (%3); "
                                  "nothing saved.")
                       .arg(unkeptRefusedFile, copyPath, why));
            return false;
        }
        unkeptRefusedFile.clear();
    }

    const FileTarget target = fileTarget(getConfigPath(), ConfigDir);
    if (target.kind == FileTarget::Refused) {
        report(QStringLiteral("Configuration::Save: %1 is %2; nothing saved.").arg(getConfigPath(), target.reason));
        return false;
    }
    // A file the next start would refuse costs every setting: the elements
    // this program does not read (another version's, a second one of a
    // name), written back indented, may make it one, and go first.
    QByteArray bytes = toXml(true);
    QDomDocument written;
    BoundedXml bounded;
    QString why;
    bool loadable = parseText(bytes, written, &bounded, &why);
    if (!loadable && unreadElements.documentElement().hasChildNodes()) {
        int count = 0;
        const QString lost = unreadSummary(unreadElements.documentElement(), &count);
        report(QStringLiteral("Configuration::Save: %1 would be refused at the next start (%2) with the %3 elements "
                              "this program does not read; it is saved without them: %4.")
                   .arg(getConfigPath(), why)
                   .arg(count)
                   .arg(lost));
        unreadElements = QDomDocument();
        bytes = toXml(true);
        loadable = parseText(bytes, written, &bounded, &why);
    }
    if (!loadable) {
        report(QStringLiteral("Configuration::Save: %1 would be refused at the next start (%2); nothing saved.")
                   .arg(getConfigPath(), why));
        return false;
    }

    QSaveFile file(target.path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::cerr << "Warning: Configuration::Save: Cannot open config file"
                  << ConfigFile.toStdString() << std::endl;
        return false;
    }
    // The file holds the Wi-Fi key: readable by its owner only, from the
    // moment it exists under its final name.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write (full disk, size limit) must not be committed: the old
    // file stays until a complete new one replaces it. The explicit flush
    // matters: commit() does not look at errors of the final buffered write.
    if (file.write(bytes) != bytes.size() || !file.flush())
        file.cancelWriting();
    if (!file.commit()) {
        std::cerr << "Warning: Configuration::Save: Cannot write config file"
                  << ConfigFile.toStdString() << ": " << file.errorString().toStdString()
                  << std::endl;
        return false;
    }
    return true;
}

bool Configuration::load()
{
    if (gDebugMode) {
        ConfigDir = debugDir + QStringLiteral("/info");
        return readFile(FileOrigin::Bundle);
    }
    return readFile(FileOrigin::Device);
}

bool Configuration::keepRefusedFile(const QString &configPath, QString *copyPath, QString *why) const
{
    const FileTarget source = fileTarget(configPath, ConfigDir);
    // Gone, or no longer a regular file that Save would replace.
    if (source.kind != FileTarget::Regular)
        return true;

    // Each refused file keeps a copy of its own, the first under the plain
    // ".bad" name: a later refusal never replaces an earlier one. A copy of
    // the same content is kept already; anything other than a regular file
    // standing at a copy's name is reported, never written through.
    for (int number = 1; number <= kMaxRefusedCopies; ++number) {
        *copyPath = number == 1 ? configPath + QLatin1String(kRefusedCopySuffix)
                                : QStringLiteral("%1.%2%3").arg(configPath).arg(number).arg(
                                      QLatin1String(kRefusedCopySuffix));
        const FileTarget copy = fileTarget(*copyPath, ConfigDir);
        if (copy.kind == FileTarget::Refused) {
            *why = *copyPath + QStringLiteral(" is ") + copy.reason;
            return false;
        }
        if (copy.kind == FileTarget::Absent)
            return copyFile(source.path, copy.path, why);
        bool same = false;
        if (!sameContent(source.path, copy.path, &same, why))
            return false;
        if (same)
            return true;
    }
    *copyPath = configPath + QLatin1String(kRefusedCopySuffix);
    *why = QStringLiteral("%1 refused files are kept already").arg(kMaxRefusedCopies);
    return false;
}

bool Configuration::readFile(FileOrigin origin)
{
    const QString path = getConfigPath();
    const FileTarget target = fileTarget(path, ConfigDir);
    if (target.kind == FileTarget::Absent) {
        std::cerr << "Warning: Configuration::load: Cannot open config file "
                  << path.toStdString() << ", using defaults." << std::endl;
        return false;
    }
    if (target.kind == FileTarget::Refused) {
        report(QStringLiteral("Configuration::load: %1 is %2; not read, keeping the settings in force.")
                   .arg(path, target.reason));
        return false;
    }

    QDomDocument document;
    BoundedXml bounded;
    QString why;
    if (!readDocument(target.path, document, &bounded, &why)) {
        const QString refused = QStringLiteral("Configuration::load: Cannot use config file %1 (%2)").arg(path, why);
        if (origin == FileOrigin::Bundle) {
            report(refused + QStringLiteral("; keeping the settings in force."));
            return false;
        }
        QString copyPath;
        QString copyWhy;
        if (keepRefusedFile(path, &copyPath, &copyWhy)) {
            unkeptRefusedFile.clear();
            report(refused + QStringLiteral("; kept it as %1, keeping the settings in force.").arg(copyPath));
        } else {
            unkeptRefusedFile = path;
            report(refused + QStringLiteral(" and cannot keep it as %1 (%2); keeping the settings in force, "
                                            "and Save refuses until the copy is made.")
                                 .arg(copyPath, copyWhy));
        }
        return false;
    }
    if (unkeptRefusedFile == path)
        unkeptRefusedFile.clear();
    if (bounded.documentTypeLeftOut)
        report(QStringLiteral("Configuration::load: %1 has a document type declaration; it is not read.").arg(path));
    for (const BoundedXml::Cut &cut : bounded.cuts) {
        if (cut.elements == 1)
            report(QStringLiteral("Configuration::load: %1 has a <%2> element of %3 attributes; only its first %4 "
                                  "are taken from the file, the others are dropped.")
                       .arg(path, cut.element)
                       .arg(cut.mostAttributes)
                       .arg(kMaxAttributes));
        else
            report(QStringLiteral("Configuration::load: %1 has %2 <%3> elements of more than %4 attributes (up to "
                                  "%5); only the first %4 of each are taken from the file, the others are dropped.")
                       .arg(path)
                       .arg(cut.elements)
                       .arg(cut.element)
                       .arg(kMaxAttributes)
                       .arg(cut.mostAttributes));
    }

    const QDomElement root = document.documentElement();
    const QHash<QString, QDomElement> sectionElements = firstChildren(root);
    // Each section is taken wherever it stands; one that is missing takes
    // nothing from the file, the others are read all the same.
    for (const Section &section : sections()) {
        const QString name = QLatin1String(section.name);
        const QDomElement sectionElement = sectionElements.value(name);
        if (sectionElement.isNull()) {
            report(QStringLiteral("Configuration::load: %1 has no %2 section; its settings keep %3.")
                       .arg(path, name,
                            origin == FileOrigin::Device ? QStringLiteral("their defaults")
                                                         : QStringLiteral("this device's values")));
            continue;
        }

        const QHash<QString, QDomElement> keyElements = firstChildren(sectionElement);
        for (const Key &key : section.keys) {
            const QDomElement element = keyElements.value(QLatin1String(key.name));
            // A file that names another place for itself would steer the
            // next Save there: the file is saved where it was read.
            if (element.isNull() || key.rule == Rule::Fixed || key.rule == Rule::Location)
                continue;
            if (origin == FileOrigin::Bundle
                && (key.rule == Rule::Path || key.rule == Rule::Password || key.rule == Rule::Trust))
                continue;
            const QString text = element.text();
            switch (key.rule) {
            case Rule::Option:
                (this->*key.setter)(text.toInt());
                break;
            case Rule::FrameRate: {
                const int code = text.toInt();
                FrameRate = (code >= 32 && code <= 35) ? code : 34;
                break;
            }
            case Rule::MsiMode:
                setValue(*this, key.member, text);
                if (TruncateCheckDigit != 0)
                    MsiMode = static_cast<qint8>(MsiMode | 4);
                break;
            case Rule::SelectedArea:
                readSelectedArea(SelectedArea, text);
                break;
            case Rule::Password:
                if (!setStoredAdvancedPassword(text))
                    report(QStringLiteral("Configuration::load: advancedPassword in %1 is a damaged or "
                                          "weakened hash; keeping the password in force.")
                               .arg(path));
                break;
            default:
                setValue(*this, key.member, text);
                break;
            }
        }
    }

    // What another version of the program wrote here stays in the device's
    // file through the next Save; a bundle's never reaches it.
    if (origin == FileOrigin::Device)
        keepUnreadElements(root, path);

    applyLinearModeTie();
    return true;
}

void Configuration::keepUnreadElements(const QDomElement &root, const QString &path)
{
    unreadElements = QDomDocument();
    QDomElement kept = unreadElements.createElement(QStringLiteral("Configuration"));
    unreadElements.appendChild(kept);
    QDomElement others = unreadElements.createElement(QLatin1String(kOtherElements));
    // Repeats counted by section, and by key within its section, in the
    // order they first stand; each is reported once however often it stands.
    QStringList repeated;
    QList<int> repeats;
    const auto countRepeat = [&](const QString &what) {
        const int at = repeated.indexOf(what);
        if (at >= 0) {
            ++repeats[at];
        } else {
            repeated << what;
            repeats << 1;
        }
    };
    const QHash<QString, QDomElement> firstSections = firstChildren(root);
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const Section *section = sectionNamed(element.tagName());
        if (!section) {
            others.appendChild(unreadElements.importNode(element, true));
            continue;
        }
        // Only the first section and the first key of a name are read; a
        // second one may hold what the operator meant and stays in the file.
        if (element != firstSections.value(element.tagName())) {
            countRepeat(element.tagName());
            others.appendChild(unreadElements.importNode(element, true));
            continue;
        }
        QDomElement keptSection = unreadElements.createElement(element.tagName());
        const QSet<QString> known = keyNames(*section);
        const QHash<QString, QDomElement> firstKeys = firstChildren(element);
        for (QDomElement key = element.firstChildElement(); !key.isNull(); key = key.nextSiblingElement()) {
            if (!known.contains(key.tagName())) {
                keptSection.appendChild(unreadElements.importNode(key, true));
            } else if (key != firstKeys.value(key.tagName())) {
                countRepeat(element.tagName() + QLatin1Char('/') + key.tagName());
                keptSection.appendChild(unreadElements.importNode(key, true));
            }
        }
        if (keptSection.hasChildNodes())
            kept.appendChild(keptSection);
    }
    if (others.hasChildNodes())
        kept.appendChild(others);

    for (int i = 0; i < repeated.size(); ++i) {
        const QStringList names = repeated[i].split(QLatin1Char('/'));
        const bool key = names.size() == 2;
        const QString what = key ? names[1] + QStringLiteral(" in its ") + names[0] + QStringLiteral(" section")
                                 : names[0] + QStringLiteral(" section");
        if (repeats[i] == 1)
            report(QStringLiteral("Configuration::load: %1 has a second %2; %3 written back as it stands.")
                       .arg(path, what,
                            key ? QStringLiteral("the first is read, the second is")
                                : QStringLiteral("it is not read and is")));
        else
            report(QStringLiteral("Configuration::load: %1 repeats the %2 %3 times; %4 written back as they stand.")
                       .arg(path, what)
                       .arg(repeats[i])
                       .arg(key ? QStringLiteral("the first is read, the others are")
                                : QStringLiteral("only the first is read, the others are")));
    }
}

void Configuration::report(const QString &message) const
{
    const QByteArray text = message.toUtf8();
    std::cerr << "Warning: " << text.constData() << std::endl;
    Utilities::LogTo(DeviceRoot::path(getLogFilePath()), text.constData());
}
