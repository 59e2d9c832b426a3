#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QtGlobal>

#include <array>

// Set by the debug dialog once a debug bundle is unpacked; never cleared
// (defined with the unit identity).
// While it is set Save writes nothing and load reads the bundle's file.
extern int gDebugMode;

// Every persistent setting of the device, one process-wide instance.
//
// Settings are public members named by their key in "qmzelto.conf"; whoever
// changes one calls Save() right after. The engine never reads this object:
// the verifier bridge copies what it needs before each verification.
class Configuration
{
public:
    static Configuration &getInstance();

    Configuration(const Configuration &) = delete;
    Configuration &operator=(const Configuration &) = delete;

    // Starts over as a new start of the program does: every setting back to
    // its built-in value, nothing left of an earlier load (a refused file
    // awaiting its ".bad" copy included), then the file, the default
    // password and the unit identity read again.
    void reload();

    // Writes the whole file atomically (temporary file, then rename, mode
    // 0600). True when written, and true without writing in debug mode.
    // Refuses (false, reported) a target that is not a regular file inside
    // ConfigDir, a symbolic link included unless it resolves to one, and a
    // file refused at load that could not yet be kept as its ".bad" copy.
    bool Save();
    // Reads the file; keys the file lacks keep their current value (a whole
    // section missing is logged), the device's elements that no setting reads
    // are kept for the next Save, and ConfigDir and ConfigFile are never
    // taken from it: the file is saved where it was read, whatever it names.
    // Sections are found in any order. An element's attributes after its
    // first 64 and a document type declaration are not read, with a line in
    // the log. A target that is not a regular file inside ConfigDir is never
    // opened. A regular file over 1 MiB, nested deeper than its layout allows
    // or not well formed is refused whole and kept as getConfigPath() +
    // ".bad" (".2.bad", ... when that name holds an earlier refused file)
    // before any Save can replace it.
    // False, with every setting as it was, whenever the file's settings were
    // not taken.
    bool load();

    // The configuration in force as Save writes it, without the elements it
    // does not read, passed through removeSecrets: the copy stored with a
    // result.
    QByteArray settingsCopyText() const;
    // A configuration file's text with every secret element (the Wi-Fi key,
    // the password) left empty; empty when the text is not a configuration
    // document. Every copy of the configuration that leaves its file (a
    // stored result, a bundle, a report) goes through here.
    static QByteArray removeSecrets(const QByteArray &configurationText);
    // Whether a load would read the file at path (a regular file within the
    // bounds, well formed, its root <Configuration>); false with the reason.
    static bool readable(const QString &path, QString *why);

    QString getConfigPath() const;
    QString getXmlReportPath() const;
    QString getLogFilePath() const;

    // Option setters: a valid index is stored unchanged, any other value
    // becomes the option's fallback.
    void setI25Itf14Option(int index);
    void setQrDecodeOption(int index);
    void setApplicationStandardsOption(int index);
    void setUpcSupplementalOption(int index);
    void setImageMode1dOption(int index);
    void setGs1StdOption(int index);
    void setMil130StdOption(int index);
    void setPassGradeOption(int index);
    void setXDimenMinOption(int index);
    void setXDimenMaxOption(int index);

    // Advanced-settings password. Only a salted hash is ever held or stored.
    // setAdvancedPassword takes the password itself; empty or null keeps the
    // current one.
    void setAdvancedPassword(const QString &password);
    // True when the entry is the password. A value left by an older
    // configuration (cipher text) is accepted once, then replaced by a hash
    // and saved.
    bool checkAdvancedPassword(const QString &entry);

    bool setLastTime(unsigned int secondsSinceEpoch);

    // Unit identity and debug configuration (UnitIdentity.cpp).
    bool setZeltoSerialNumber(const QString &serial);
    bool setZeltoAssemblyNumber(const QString &assembly);
    // False, with the reason in why when given, when the EEPROM was not
    // written.
    bool writeSerialNumber(QString *why = nullptr);
    bool LoadDebugConfig();

    // Engine block and option keys back to their factory values; no Save.
    void ResetQuilmarkDefaults();
    // LinearEnabled and bit 0 of AimDpmReportOptsMask describe one mode;
    // bit 0 of Iso15415ReportOptsMask goes with it. Load applies it, and so
    // does whoever saves a changed LinearEnabled.
    void applyLinearModeTie();

    // Section General
    QString ConfigFile;
    QString ConfigDir;
    QString DbFile;
    QString DbDir;
    QString XmlReportFile;
    QString XmlReportDir;
    QString GadgetFsFile;
    QString GadgetFsDir;
    QString WorkingDir;
    QString UtilsDir;
    qint32 BatteryLoopInt = 0;
    qint32 CameraLoopInt = 0;
    qint32 CameraLoopTimeout = 0;
    bool CameraTimeoutEnabled = false;
    bool CameraFlippedVertical = false;
    qint32 DimLcdLevel = 0;
    qint32 DimLcdTimeout = 0;
    qint32 PowerOffTimeout = 0;
    bool DimLcdEnabled = false;
    bool PoweroffEnabled = false;
    bool AutoSuspendEnabled = false;
    bool AutoLogoutEnabled = false;
    bool LoginEnabled = false;
    qint32 SuspendTimeout = 0;
    qint32 LoginTimeout = 0;
    bool DebugMode = false;
    QString LastCalibrationDate;
    qint32 CalibrationRemindMeDays = 0;
    quint32 LastTime = 0;
    bool VoltageLoggingEnabled = false;
    qint32 MinBatteryVoltage = 0;
    qint32 MinCameraBatteryVoltage = 0;
    qint32 ResultsListNumRows = 0;
    bool ResultsListHideExported = false;
    bool ResultsListHidePrinted = false;
    qint32 ResultsListColumnDisplayMask = 0;
    qint32 GeneralReportOptsMask = 0;
    qint32 Iso15415ReportOptsMask = 0;
    qint32 Iso15416ReportOptsMask = 0;
    qint32 As9132ReportOptsMask = 0;
    qint32 AimIssReportOptsMask = 0;
    qint32 AimDpmReportOptsMask = 0;
    bool AutoPrint = false;
    qint32 ReportSize = 0;
    bool ShowImage = false;
    bool EccDetails = false;
    bool Codewords = false;
    bool CodeWordYield = false;
    bool EncodationAnalysis = false;
    bool ElementWidths = false;
    bool AdvancedCalibrationEnabled = false;
    bool Gs1FormatCheckEnabled = false;
    bool InvertImageEnabled = false;
    bool DotPeenEnabled = false;
    bool Mil130Enabled = false;
    bool UidFormatCheckEnabled = false;
    bool LinearEnabled = false;
    bool UseSelectedArea = false;
    enum SelectedAreaSide { AreaTop = 0, AreaBottom = 1, AreaLeft = 2, AreaRight = 3 };
    std::array<quint32, 4> SelectedArea{};
    qint32 I25Itf14Opt = 0;
    qint32 QrDecodeOpt = 0;
    qint32 ApplicationStandardsOpt = 0;
    qint32 UpcSupplementalOpt = 0;
    qint32 ImageMode1dOpt = 0;
    qint32 Gs1StdOpt = 0;
    qint32 Mil130StdOpt = 0;
    qint32 PassGradeOpt = 0;
    qint32 XDimenMinOpt = 0;
    qint32 XDimenMaxOpt = 0;
    qint32 PrinterType = 0;
    // The public half of the key that signs software updates: base64 of the
    // raw 32-byte Ed25519 key. Empty: every update is refused.
    QString UpdatePublicKey;

    // Section Quilmark: the engine block
    qint32 ImageAperature = 0;
    qint8 Camera = 0;
    qint32 V0 = 0;
    qint32 V1 = 0;
    quint8 ElementNoiseThresh = 0;
    quint32 MilFactor = 0;
    qint32 PixelMil = 0;
    qint8 RSSEnabled = 0;
    qint8 PdfEnter = 0;
    qint8 UPdfEnter = 0;
    quint8 LinearAutoDetect = 0;
    qint8 DmxEnabled = 0;
    qint32 DMXImageAperature = 0;
    qint8 QrEnabled = 0;
    qint32 QRImageAperature = 0;
    qint8 AztecEnabled = 0;
    qint32 AztecImageAperature = 0;
    qint8 MaxiEnabled = 0;
    qint32 MaxiImageAperature = 0;
    qint8 DoBlur = 0;
    qint32 TruncateCheckDigit = 0;
    bool MsiEnabled = false;
    qint8 MsiMode = 0;
    qint8 PharmaEnabled = 0;
    qint32 WhiteRef = 0;
    qint32 BlackRef = 0;
    qint32 NumSteps = 0;
    qint32 BlackLevel = 0;
    qint32 Wavelength = 0;
    bool UseFastBlur = false;
    qint32 PrintReportGrid = 0;
    qint32 MaxVerificationTime = 0;
    bool LimitVerify = false;

    // Section Camera
    double ShutterSpeed = 0.0;
    double CalibratedShutterSpeed = 0.0;
    qint32 FrameRate = 0;
    double DPMCalibratedShutterSpeed = 0.0;
    qint32 DPMCalibratedLightMean = 0;

    // Section Wireless
    QString WifiEssid;
    QString WifiKey;
    bool WifiEnabled = false;

    // Not stored in the file
    QString softwareVersion;
    QString debugDir;
    QString mountDir;
    QString updateFile;
    QString logFile;
    QString batteryDir;
    QString serialNumber;
    QString assemblyNumber;

private:
    Configuration();
    ~Configuration() = default;

    // Where a configuration file comes from. A debug bundle's file is
    // another device's: it never sets this device's paths or password, and
    // nothing of it is kept when it is refused.
    enum class FileOrigin { Device, Bundle };

    void setDefaults();
    // Takes the password element of a configuration file: a hash or an older
    // cipher text is kept as it stands, anything else is a password written
    // by hand and is hashed at once. False, keeping the current password,
    // for a damaged or weakened hash.
    bool setStoredAdvancedPassword(const QString &stored);
    // The whole file, secrets included; with the elements of the file that
    // this program does not read for Save, without them for a copy.
    QByteArray toXml(bool withUnreadElements) const;
    bool readFile(FileOrigin origin);
    // Keeps the elements of the device's file at path that no setting reads
    // (another version's keys and sections, a second section or key of a
    // name read already), to be written back by Save where they stood: in
    // their section, or after the sections. A second one of a name is
    // reported.
    void keepUnreadElements(const QDomElement &root, const QString &path);
    // Keeps a copy of the regular file at configPath under a name of its
    // own: configPath + ".bad", else ".2.bad", ".3.bad" and so on, or the
    // copy of the same content made before. True also when nothing is left
    // there to keep; copyPath names the copy, or the name that failed.
    bool keepRefusedFile(const QString &configPath, QString *copyPath, QString *why) const;
    // A warning on standard error and the same line in the log.
    void report(const QString &message) const;
    // Serial and assembly numbers from the EEPROM (UnitIdentity.cpp).
    void readUnitIdentity();

    // Salted hash of the password, or an older configuration's cipher text
    // until the first successful check replaces it.
    QString advancedPassword;
    // A configuration file refused at load whose ".bad" copy could not be
    // written: Save must not replace it until the copy is made.
    QString unkeptRefusedFile;
    // See keepUnreadElements: a root holding a copy of each section with
    // only its unread keys, and the unread elements beside the sections.
    QDomDocument unreadElements;
};
