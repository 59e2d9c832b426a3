#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class VerificationDetails;

// The program's small dealings with the device: CPU clock, backlight, camera
// supply and lights, trigger input, battery gauge, USB export, version file
// and the application log. Device files resolve under DeviceRoot and commands
// run through CommandRunner. Open failures are silent unless noted.
class Utilities
{
public:
    // One line "yyyy-MM-ddTHH:mm:ss: message" appended to the log file
    // (WorkingDir + "/" + logFile); safe to call from any thread.
    static void Log(const char *message);
    static void Log(const QString &message);
    // The same line appended to the log file at logFilePath: for the
    // configuration, which reports while it is being built, before
    // getInstance can give the log's path.
    static void LogTo(const QString &logFilePath, const char *message);
    static void ClearLog();

    // CPU 0 frequency governor, rewritten only when it differs.
    static void SetCpuGov(const QString &governor);
    static void SetCpuGov(const char *governor);
    // Current clock in kHz (governor set to "userspace" first); 0 when unknown.
    static int GetCpuFreq();
    // Writes the clock only when the current one is known and differs.
    static void SetCpuFreq(int kHz);

    static void ToggleBacklight(int on);
    static void ToggleCameraLights(int on);
    static void ToggleCameraPower(int on);
    // Level of the trigger input; the last level read when the input cannot
    // be read (logged once per call).
    static bool triggerButtonPressed();
    static bool getLedStatus();

    // USB export of the data partition. True when the command that does the
    // work succeeded; failures are also logged.
    static bool ToggleMassStorage(bool on);
    static bool MountGadgetFs(bool mount);

    // Runs the program through CommandRunner; a failure is logged. True when
    // it ran (or was recorded) and exited with 0.
    static bool RunCommand(const QString &program, const QStringList &arguments = QStringList());

    // "/root/version.txt" holds the software version.
    static void WriteVersionFile();

    // Charge 0 to 100 scaled from the gauge's reading; 0 when unreadable.
    static int BatteryCapacity();
    // Microvolts; 0 when unreadable.
    static int CurrentBatteryVoltage();
    // First word of the gauge's status ("Charging", "Discharging", "Full"),
    // "N/A" when the gauge cannot be read.
    static QString GetBatteryState();

    // Raw 20-byte SHA-1 of the text's UTF-8 bytes. A plain digest: never use
    // it to store a password (PasswordHash does that).
    static QByteArray MakeHash(const QString &text);
    static QString BatteryStyleSheet(int percent);
    // The text cut into chunks of width characters joined by the separator;
    // a width below 1 leaves the text as it is.
    static QString WrapLine(const QString &text, const QString &separator, int width);

    // Writes the receipt stored with the result byte for byte to the receipt
    // printer, whole, as the engine wrote it for its verification; true when
    // it was written (a result without a receipt prints nothing: false).
    static bool PrintReceipt(VerificationDetails *details);
    // Writes the stored receipt of the result to the receipt printer, cut
    // before its scan reflectance profile and ended with a highlighted bar
    // and a cut; true when it was written (false without a receipt: nothing
    // went out).
    static bool PrintText(VerificationDetails *details);
    // PrintText(details) with the scan reflectance profile option of linear
    // reports off while it runs; the option is put back afterwards.
    static bool Print(VerificationDetails *details);
    // What a print whose receipt came out says: "Report Printing Finished.",
    // and when its result could not be marked printed (the database out of
    // reach) a second line that says so.
    static QString PrintedMessage(bool marked);

    // Writes the report of the result as "<reportFileName>.pdf" into the
    // folder (a private one: its page file and the X server's key go there
    // too); true when the converter exited with 0 and left a PDF that is
    // not empty. A failed conversion leaves no PDF.
    static bool GeneratePdf(VerificationDetails *details, const QString &folder);
};
