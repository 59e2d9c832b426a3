#pragma once

#include <QList>
#include <QString>

class Job;
class Symbol;
class VerificationData;

// One stored verification, a row of "verification_results", with its data
// record, its symbols and its job, plus texts shown on the report pages but
// not stored (formal grade, note, acceptance criteria, best grade).
//
// A result owns its symbols, and its data record when it created or loaded it
// itself; the job is never owned.
class VerificationResult
{
public:
    VerificationResult() = default;
    // A fresh result with an empty data record of the same id.
    explicit VerificationResult(const QString &id);
    virtual ~VerificationResult();

    VerificationResult(const VerificationResult &) = delete;
    VerificationResult &operator=(const VerificationResult &) = delete;

    // Stores the job and takes its id; the job must not be null.
    void setJob(Job *resultJob);
    // The data record, loaded on first use (an empty one when there is no
    // row); never null.
    VerificationData *getVerificationData();
    // The row of that id without data, job or symbols, or null; the caller
    // owns it.
    static VerificationResult *LoadById(const QString &id);
    // Adds the status flags (1 printed, 2 exported) to the row of that id;
    // the flags it holds stay. False when the database could not be reached
    // or the update failed; a failed update goes to the log under the
    // operation's name.
    static bool addStatusFlags(const QString &id, int flags, const char *operation);
    // Writes the result row, its data row and one row per symbol in one
    // transaction: all of them or, on any failure, none. The verification
    // time written is the time of saving, the last calibration date the
    // configuration's. Throws QueryFailedException when there is no database.
    bool Save();
    // Takes ownership; names the symbol "<verification id>-<index>" and ties
    // it to this result.
    void AddSymbol(Symbol *symbol, int index);
    QList<Symbol *> getSymbols() const { return symbols; }
    QString getRawDataEscaped() const;

    void setQmSoftwareVersion(const QString &text) { qmSoftwareVersion = text; }
    void setGrade(const QString &text) { grade = text; }
    void setFormalGrade(const QString &text) { formalGrade = text; }
    void setValueGrade(const QString &text) { valueGrade = text; }
    void setStandard(const QString &text) { standard = text; }
    void setWavelength(const QString &text) { wavelength = text; }
    void setLighting(const QString &text) { lighting = text; }
    void setBestGrade(const QString &text) { bestGrade = text; }
    void setNote(const QString &text) { note = text; }
    void setAcceptanceCriteria(const QString &text) { acceptanceCriteria = text; }

    QString verificationId;
    QString jobId;
    QString verificationTime;
    QString qmSoftwareVersion;
    QString zeltoSoftwareVersion;
    QString grade;
    QString formalGrade;
    QString valueGrade;
    QString rawData;
    QString symbologyType;
    QString standard;
    qint32 aperture = 0;
    QString wavelength;
    QString lighting;
    bool hasGs1FormatCheck = false;
    bool isComposite = false;
    qint32 status = 0;
    QString lastCalibrate;
    QString note;
    QString acceptanceCriteria;
    Job *job = nullptr;
    VerificationData *verificationData = nullptr;
    QList<Symbol *> symbols;
    bool ownsData = false;
    QString bestGrade;

private:
    bool insertRow();
};
