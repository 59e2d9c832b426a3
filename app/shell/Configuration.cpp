/*
 * Holds the process-wide settings object and the parts of it that don't touch the file: built-in
 * values, the option setters and the advanced-settings password. The single instance is built on
 * first use, and its constructor runs reload, which lays down the defaults from setDefaults, reads
 * the file over them through load (in ConfigurationFile.cpp), and only then supplies a hashed
 * default password and the unit identity. The password is held as a salted hash, or as an older
 * configuration's cipher text that checkAdvancedPassword swaps for a hash and saves on the first
 * correct entry.
 */
#include "app/shell/Configuration.h"

#include "app/shell/PasswordHash.h"
#include "app/shell/SimpleCrypt.h"

#include <iostream>

namespace {

const char kReleaseText[] = "1.03.29";
const int kBuildNumber = 3654;

// The advanced-settings password of a new device. It is held only as a hash.
const char kDefaultAdvancedPassword[] = "352";
// Key under which older configurations kept the password as cipher text.
const unsigned long long kLegacyPasswordKey = 0x3c91e07d4fa2b865ULL;

// The stored value is an older configuration's cipher text when it is base64
// of a version-3 cipher text (version, flags, random byte, checksum).
bool isLegacyCipherText(const QString &stored)
{
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // A decoding error (with AbortOnBase64DecodingErrors) makes the result false, so text that
    // isn't strict base64 is never taken for cipher text.
    if (!decoded)
        return false;
    const QByteArray &bytes = decoded.decoded;
    // Needs at least five bytes, a first byte of 3, and a second byte with no bits above the low
    // three: flags 0x05 pass, 0x08 fail.
    return bytes.size() >= 5 && bytes.at(0) == 3
        && (static_cast<unsigned char>(bytes.at(1)) & ~0x07) == 0;
}

// Clamps an index to its option's range. For example, setMil130StdOption(7) gives 4, and
// setQrDecodeOption(-1) gives 0.
int optionIndex(int index, int first, int last, int fallback)
{
    return (index >= first && index <= last) ? index : fallback;
}

}  // namespace

Configuration &Configuration::getInstance()
{
    // A function-local static, built once on the first call; the language makes that first
    // construction thread-safe.
    static Configuration instance;
    return instance;
}

Configuration::Configuration()
{
    reload();
}

void Configuration::reload()
{
    // Defaults go first, so any key the file lacks keeps its built-in value rather than one from
    // an earlier load.
    setDefaults();
    // Clearing these keeps a refused file or unread elements from an earlier load from reaching
    // the next Save.
    unkeptRefusedFile.clear();
    unreadElements = QDomDocument();
    if (!load())
        std::cerr << "Warning: unable to load configuration file!" << std::endl;
    // Still empty only when the file brought no usable stored password; see
    // setStoredAdvancedPassword.
    if (advancedPassword.isEmpty())
        advancedPassword = PasswordHash::create(QLatin1String(kDefaultAdvancedPassword));
    readUnitIdentity();
}

void Configuration::setDefaults()
{
    ConfigFile = QStringLiteral("qmzelto.conf");
    ConfigDir = QStringLiteral("./");
    DbFile = QStringLiteral("quilmark-sqlite.db");
    DbDir = QStringLiteral("/root/dataPartition/Database");
    XmlReportFile = QStringLiteral("report.xml");
    XmlReportDir = QStringLiteral("./");
    GadgetFsFile = QStringLiteral("backing_file");
    GadgetFsDir = QStringLiteral("./gadgetfs");
    WorkingDir = QStringLiteral("./");
    UtilsDir = QStringLiteral("./utils");
    BatteryLoopInt = 5000;
    CameraLoopInt = 0;
    CameraLoopTimeout = 600;
    CameraTimeoutEnabled = true;
    CameraFlippedVertical = true;
    DimLcdLevel = 60;
    DimLcdTimeout = 120000;
    PowerOffTimeout = 180000;
    DimLcdEnabled = false;
    PoweroffEnabled = true;
    AutoSuspendEnabled = false;
    AutoLogoutEnabled = false;
    LoginEnabled = false;
    SuspendTimeout = 120;
    LoginTimeout = 60;
    DebugMode = false;
    LastCalibrationDate.clear();
    CalibrationRemindMeDays = 0;
    LastTime = 0;
    VoltageLoggingEnabled = false;
    MinBatteryVoltage = 3450000;
    MinCameraBatteryVoltage = 3650000;
    ResultsListNumRows = 15;
    ResultsListHideExported = false;
    ResultsListHidePrinted = false;
    ResultsListColumnDisplayMask = 49;
    GeneralReportOptsMask = 0;
    Iso15415ReportOptsMask = 0;
    Iso15416ReportOptsMask = 0;
    As9132ReportOptsMask = 0;
    AimIssReportOptsMask = 0;
    AimDpmReportOptsMask = 0;
    AutoPrint = false;
    ReportSize = 0;
    ShowImage = true;
    EccDetails = false;
    Codewords = false;
    CodeWordYield = false;
    EncodationAnalysis = false;
    ElementWidths = false;
    AdvancedCalibrationEnabled = false;
    Gs1FormatCheckEnabled = false;
    InvertImageEnabled = false;
    DotPeenEnabled = false;
    Mil130Enabled = false;
    UidFormatCheckEnabled = false;
    LinearEnabled = true;
    UseSelectedArea = false;
    // The sides are in SelectedAreaSide order: top 0, bottom 960, left 0, right 1280.
    SelectedArea = {0, 960, 0, 1280};
    I25Itf14Opt = 0;
    QrDecodeOpt = 0;
    ApplicationStandardsOpt = 0;
    UpcSupplementalOpt = 0;
    ImageMode1dOpt = 0;
    Gs1StdOpt = 0;
    Mil130StdOpt = 4;
    PassGradeOpt = 4;
    XDimenMinOpt = 0;
    XDimenMaxOpt = 0;
    // Left empty here: the constructor hashes the default password only when
    // the file does not bring a stored one, so a start costs one hash at most.
    advancedPassword.clear();
    PrinterType = 0;
    UpdatePublicKey.clear();

    ImageAperature = 50;
    Camera = 1;
    V0 = 2;
    V1 = 204;
    ElementNoiseThresh = 8;
    MilFactor = 1300;
    PixelMil = 200;
    RSSEnabled = 2;
    PdfEnter = 0;
    UPdfEnter = 0;
    LinearAutoDetect = 1;
    DmxEnabled = 1;
    DMXImageAperature = 50;
    QrEnabled = 1;
    QRImageAperature = 50;
    AztecEnabled = 1;
    AztecImageAperature = 50;
    MaxiEnabled = 0;
    MaxiImageAperature = -1;
    DoBlur = 1;
    TruncateCheckDigit = 0;
    MsiEnabled = false;
    MsiMode = 1;
    PharmaEnabled = 0;
    WhiteRef = 85;
    BlackRef = 5;
    NumSteps = 10;
    BlackLevel = 0;
    Wavelength = 660;
    UseFastBlur = false;
    PrintReportGrid = 1;
    MaxVerificationTime = 1;
    LimitVerify = false;

    ShutterSpeed = 15.0;
    CalibratedShutterSpeed = 15.0;
    FrameRate = 34;
    DPMCalibratedShutterSpeed = 15.0;
    DPMCalibratedLightMean = 204;

    WifiEssid.clear();
    WifiKey.clear();
    WifiEnabled = false;

    // A new device saves what it loads: the tie that load applies holds for
    // the factory values too.
    applyLinearModeTie();

    // This gives "1.03.29.3654", which toXml writes as the Version attribute of the root.
    softwareVersion = QStringLiteral("%1.%2").arg(QLatin1String(kReleaseText)).arg(kBuildNumber);
    debugDir = QStringLiteral("./debug");
    mountDir = QStringLiteral("./mnt");
    updateFile = QStringLiteral("qmzelto_update.dat");
    logFile = QStringLiteral("qmzelto.log");
    batteryDir = QStringLiteral("/sys/class/power_supply/ds2786-0");
    serialNumber.clear();
    assemblyNumber.clear();
}

void Configuration::applyLinearModeTie()
{
    // Only the enabled case is enforced. For example, an Iso15415 mask of 3 becomes 2 and an
    // AimDpm mask of 0 becomes 1. With LinearEnabled false, both masks stay as they are.
    if (LinearEnabled) {
        Iso15415ReportOptsMask &= ~1;
        AimDpmReportOptsMask |= 1;
    }
}

// Not every value here matches setDefaults: MilFactor becomes 910 here and 1300 there, and
// MaxiImageAperature 50 here and -1 there. ImageMode1dOpt is left as it is.
void Configuration::ResetQuilmarkDefaults()
{
    ImageAperature = 50;
    DMXImageAperature = 50;
    QRImageAperature = 50;
    AztecImageAperature = 50;
    MaxiImageAperature = 50;
    Camera = 1;
    V0 = 2;
    V1 = 204;
    ElementNoiseThresh = 8;
    MilFactor = 910;
    PixelMil = 200;
    RSSEnabled = 2;
    PdfEnter = 0;
    UPdfEnter = 0;
    MaxiEnabled = 0;
    TruncateCheckDigit = 0;
    MsiEnabled = false;
    PharmaEnabled = 0;
    BlackLevel = 0;
    UseFastBlur = false;
    AutoPrint = false;
    ReportSize = 0;
    LinearAutoDetect = 1;
    DmxEnabled = 1;
    QrEnabled = 1;
    AztecEnabled = 1;
    DoBlur = 1;
    MsiMode = 1;
    WhiteRef = 85;
    BlackRef = 5;
    NumSteps = 10;
    Wavelength = 660;
    I25Itf14Opt = 0;
    QrDecodeOpt = 0;
    ApplicationStandardsOpt = 0;
    UpcSupplementalOpt = 0;
    Gs1StdOpt = 0;
    XDimenMinOpt = 0;
    XDimenMaxOpt = 0;
    Gs1FormatCheckEnabled = false;
    InvertImageEnabled = false;
    DotPeenEnabled = false;
    Mil130Enabled = false;
    UidFormatCheckEnabled = false;
    UseSelectedArea = false;
    LinearEnabled = true;
    Mil130StdOpt = 4;
    PassGradeOpt = 4;
    // Only bit 0 is set; the other bits of the mask and Iso15415ReportOptsMask are kept.
    AimDpmReportOptsMask |= 1;
}

QString Configuration::getConfigPath() const
{
    // With the default "./" this gives ".//qmzelto.conf", and the doubled slash resolves to the
    // same file.
    return ConfigDir + QLatin1Char('/') + ConfigFile;
}

QString Configuration::getXmlReportPath() const
{
    return XmlReportDir + QLatin1Char('/') + XmlReportFile;
}

QString Configuration::getLogFilePath() const
{
    return WorkingDir + QLatin1Char('/') + logFile;
}

void Configuration::setI25Itf14Option(int index)
{
    I25Itf14Opt = optionIndex(index, 0, 1, 0);
}

void Configuration::setQrDecodeOption(int index)
{
    QrDecodeOpt = optionIndex(index, 0, 2, 0);
}

void Configuration::setApplicationStandardsOption(int index)
{
    ApplicationStandardsOpt = optionIndex(index, 0, 3, 0);
}

void Configuration::setUpcSupplementalOption(int index)
{
    UpcSupplementalOpt = optionIndex(index, 0, 3, 0);
}

void Configuration::setImageMode1dOption(int index)
{
    ImageMode1dOpt = optionIndex(index, 0, 3, 0);
}

void Configuration::setGs1StdOption(int index)
{
    Gs1StdOpt = optionIndex(index, 0, 1, 0);
}

void Configuration::setMil130StdOption(int index)
{
    // Here an out-of-range index falls back to 4, the value setDefaults gives, not to 0.
    Mil130StdOpt = optionIndex(index, 0, 4, 4);
}

void Configuration::setPassGradeOption(int index)
{
    PassGradeOpt = optionIndex(index, 0, 4, 4);
}

void Configuration::setXDimenMinOption(int index)
{
    XDimenMinOpt = optionIndex(index, 0, 2, 0);
}

void Configuration::setXDimenMaxOption(int index)
{
    XDimenMaxOpt = optionIndex(index, 0, 3, 0);
}

bool Configuration::setLastTime(unsigned int secondsSinceEpoch)
{
    LastTime = secondsSinceEpoch;
    // Always true: the value is stored with no check.
    return true;
}

void Configuration::setAdvancedPassword(const QString &password)
{
    // An empty entry keeps the current password.
    if (password.isEmpty())
        return;
    const QString hash = PasswordHash::create(password);
    // An empty result from PasswordHash::create also keeps the current value, so this setter never
    // empties advancedPassword.
    if (!hash.isEmpty())
        advancedPassword = hash;
}

bool Configuration::setStoredAdvancedPassword(const QString &stored)
{
    // An empty element keeps the current value, and then reload hashes the default password if
    // nothing is held.
    if (stored.isEmpty())
        return true;
    // The tests run in order. A valid hash or legacy cipher text is kept verbatim. Text that names
    // a hash scheme without being a valid hash is refused. Anything else is taken as a
    // hand-written password and hashed.
    if (PasswordHash::isHash(stored) || isLegacyCipherText(stored))
        advancedPassword = stored;
    else if (PasswordHash::namesScheme(stored))
        return false;
    else
        setAdvancedPassword(stored);
    return true;
}

bool Configuration::checkAdvancedPassword(const QString &entry)
{
    if (entry.isEmpty())
        return false;
    // Once a hash is held, the legacy path below is never reached.
    if (PasswordHash::isHash(advancedPassword))
        return PasswordHash::matches(entry, advancedPassword);

    // Any held value that isn't a hash is treated as legacy cipher text under the older key.
    SimpleCrypt crypt(kLegacyPasswordKey);
    const QString legacy = crypt.decryptToString(advancedPassword);
    // A decrypt error or a mismatch leaves the held value untouched, so a later correct entry can
    // still convert it.
    if (crypt.lastError() != SimpleCrypt::ErrorNoError || legacy != entry)
        return false;
    setAdvancedPassword(entry);
    // The return value of Save is not checked. The hash replaces the cipher text in memory either
    // way, and in debug mode Save writes nothing.
    Save();
    return true;
}
