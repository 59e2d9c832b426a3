/*
 * Persists a verification result. LoadById reads a results row by column position. Save writes the
 * result row, the data row and each symbol's row inside one transaction held by the local
 * Transaction guard. addStatusFlags ORs the printed and exported marks into a stored row. The data
 * record comes from the id constructor or is loaded lazily by getVerificationData; ownsData tells
 * the destructor whether to delete it, and every symbol in the list is deleted with the result.
 */
#include "app/records/VerificationResult.h"

#include "app/records/Job.h"
#include "app/records/QueryFailedException.h"
#include "app/records/QuilmarkDatabase.h"
#include "app/records/RawDataText.h"
#include "app/records/RecordText.h"
#include "app/records/Symbol.h"
#include "app/records/VerificationData.h"
#include "app/shell/Configuration.h"
#include "app/shell/Utilities.h"

#include <QDateTime>
#include <QSqlQuery>

#include <optional>

#include <utility>

namespace {

// Rolls the transaction back unless it was committed, also when a statement
// inside throws.
class Transaction
{
public:
    // open records whether transaction() succeeded, so a guard that never opened neither rolls
    // back nor commits.
    explicit Transaction(QSqlDatabase database) : db(std::move(database)), open(db.transaction()) {}
    ~Transaction()
    {
        if (open)
            db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isOpen() const { return open; }
    bool commit()
    {
        if (!open || !db.commit())
            return false;
        // Clearing open after a successful commit stops the destructor from rolling back committed
        // work. If the commit fails, open stays true and the destructor rolls everything back.
        open = false;
        return true;
    }

private:
    QSqlDatabase db;
    bool open;
};

}  // namespace

VerificationResult::VerificationResult(const QString &id) : verificationId(id)
{
    verificationData = new VerificationData;
    verificationData->verificationId = id;
    verificationData->setVerificationResult(this);
    ownsData = true;
}

VerificationResult::~VerificationResult()
{
    if (ownsData)
        delete verificationData;
    // Every pointer in symbols is deleted, so a symbol must belong to only one result.
    qDeleteAll(symbols);
}

void VerificationResult::setJob(Job *resultJob)
{
    job = resultJob;
    jobId = resultJob->jobId;
}

VerificationData *VerificationResult::getVerificationData()
{
    if (verificationData)
        return verificationData;
    // A record is loaded only when none is held yet. When the row is missing, an empty record with
    // this id stands in, so Save can still insert a data row for it.
    verificationData = VerificationData::LoadById(verificationId);
    if (!verificationData) {
        verificationData = new VerificationData;
        verificationData->verificationId = verificationId;
    }
    // Whichever branch ran, the record now points back to this result, and the destructor deletes
    // it.
    verificationData->setVerificationResult(this);
    ownsData = true;
    return verificationData;
}

VerificationResult *VerificationResult::LoadById(const QString &id)
{
    // By position: the column order is part of the file format.
    std::optional<QSqlQuery> query =
        QuilmarkDatabase::prepare(QStringLiteral("SELECT * from verification_results WHERE verification_id = :id"));
    if (!query)
        return nullptr;
    query->bindValue(QStringLiteral(":id"), id);
    if (!QuilmarkDatabase::execLogged(*query, "VerificationResult::LoadById") || !query->next())
        return nullptr;
    auto *result = new VerificationResult;
    result->verificationId = query->value(0).toString();
    result->jobId = query->value(1).toString();
    result->verificationTime = query->value(2).toString();
    result->qmSoftwareVersion = query->value(3).toString();
    result->zeltoSoftwareVersion = query->value(4).toString();
    // Columns 10 and 15 are read as ints and 13 and 14 as bools. formalGrade, note,
    // acceptanceCriteria and bestGrade have no column and stay empty.
    result->grade = query->value(5).toString();
    result->valueGrade = query->value(6).toString();
    result->rawData = query->value(7).toString();
    result->symbologyType = query->value(8).toString();
    result->standard = query->value(9).toString();
    result->aperture = query->value(10).toInt();
    result->wavelength = query->value(11).toString();
    result->lighting = query->value(12).toString();
    result->hasGs1FormatCheck = query->value(13).toBool();
    result->isComposite = query->value(14).toBool();
    result->status = query->value(15).toInt();
    result->lastCalibrate = query->value(16).toString();
    return result;
}

bool VerificationResult::addStatusFlags(const QString &id, int flags, const char *operation)
{
    // A result both printed and exported keeps both marks, whichever came
    // first.
    try {
        // The OR is done in SQL, so marks are never lost. Example: a stored status of 1 (printed)
        // updated with flags 2 becomes 3, and applying flags 1 again leaves it at 3.
        std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(
            QStringLiteral("update verification_results set status = (status | :flags) where verification_id = :id"));
        if (!query)
            return false;
        query->bindValue(QStringLiteral(":flags"), flags);
        query->bindValue(QStringLiteral(":id"), id);
        return QuilmarkDatabase::execLogged(*query, operation);
    } catch (const QueryFailedException &failure) {
        Utilities::Log(QStringLiteral("%1: %2").arg(QLatin1String(operation), QString::fromUtf8(failure.what())));
        return false;
    }
}

bool VerificationResult::insertRow()
{
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "INSERT into verification_results ( verification_id, job_id, verification_time, "
        "qm_software_version, zelto_software_version, grade, value_grade, raw_data, "
        "symbology_type, standard, aperture, wavelength, lighting, has_gs1_format_check, "
        "is_composite, status, last_calibrate) VALUES ( :verification_id, :job_id, "
        ":verification_time, :qm_software_version, :zelto_software_version, :grade, "
        ":value_grade, :raw_data, :symbology_type, :standard, :aperture, :wavelength, "
        ":lighting, :has_gs1_format_check, :is_composite, :status, :last_calibrate)"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":verification_id"), verificationId);
    query->bindValue(QStringLiteral(":job_id"), jobId);
    // The verificationTime field is neither read nor updated here, so the object keeps its old
    // value after saving.
    query->bindValue(QStringLiteral(":verification_time"),
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    query->bindValue(QStringLiteral(":qm_software_version"), qmSoftwareVersion);
    query->bindValue(QStringLiteral(":zelto_software_version"), zeltoSoftwareVersion);
    // A symbol whose grading the engine does not give yet is stored without
    // a grade rather than lost.
    query->bindValue(QStringLiteral(":grade"), textOrEmpty(grade));
    query->bindValue(QStringLiteral(":value_grade"), valueGrade);
    query->bindValue(QStringLiteral(":raw_data"), rawData);
    query->bindValue(QStringLiteral(":symbology_type"), symbologyType);
    query->bindValue(QStringLiteral(":standard"), standard);
    query->bindValue(QStringLiteral(":aperture"), aperture);
    query->bindValue(QStringLiteral(":wavelength"), wavelength);
    query->bindValue(QStringLiteral(":lighting"), lighting);
    // Booleans are stored as 1 or 0; LoadById turns them back with toBool.
    query->bindValue(QStringLiteral(":has_gs1_format_check"), hasGs1FormatCheck ? 1 : 0);
    query->bindValue(QStringLiteral(":is_composite"), isComposite ? 1 : 0);
    query->bindValue(QStringLiteral(":status"), status);
    // A device never calibrated has no date yet; its results are stored all
    // the same.
    query->bindValue(QStringLiteral(":last_calibrate"),
                    textOrEmpty(Configuration::getInstance().LastCalibrationDate));
    return QuilmarkDatabase::execLogged(*query, "VerificationResult::Save");
}

bool VerificationResult::Save()
{
    QuilmarkDatabase *database = QuilmarkDatabase::getInstance();
    // A false return here comes before any transaction is opened, so nothing has been written.
    if (!database->checkConnection())
        return false;
    Transaction transaction(database->db());
    // The rows are written in order: result row, then data row (getVerificationData may load or
    // create it here), then the symbols. Any false return leaves the scope with the guard
    // uncommitted, which rolls back the rows already inserted.
    if (!transaction.isOpen() || !insertRow() || !getVerificationData()->Save())
        return false;
    for (Symbol *symbol : symbols) {
        if (!symbol->Save())
            return false;
    }
    return transaction.commit();
}

void VerificationResult::AddSymbol(Symbol *symbol, int index)
{
    // Named after the verification rather than the second of adding: results
    // saved within one second stay apart.
    symbol->symbolId = QStringLiteral("%1-%2").arg(verificationId).arg(index);
    symbol->verificationId = verificationId;
    symbol->setVerificationResult(this);
    symbols.append(symbol);
}

QString VerificationResult::getRawDataEscaped() const
{
    // Only the returned copy is escaped; the stored rawData is left as it is.
    return escapeRawData(rawData);
}
