/*
 * Stores and reads rows of "verification_data" through QuilmarkDatabase's prepare and execLogged.
 * Save binds the five fields to one insert and turns the image bytes into Base64 text. LoadById
 * reads the row back by column position, decodes the image, and returns a new record.
 */
#include "app/records/VerificationData.h"

#include "app/records/QuilmarkDatabase.h"

#include <QSqlQuery>

#include <optional>

bool VerificationData::Save()
{
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "INSERT into verification_data ( verification_id, settings, image, xml, report_text ) "
        "VALUES ( :verification_id, :settings, :image, :xml, :report_text )"));
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":verification_id"), verificationId);
    query->bindValue(QStringLiteral(":settings"), settings);
    // LoadById decodes this with fromBase64, so a saved image reads back byte for byte.
    query->bindValue(QStringLiteral(":image"), image.toBase64());
    query->bindValue(QStringLiteral(":xml"), xml);
    query->bindValue(QStringLiteral(":report_text"), reportText);
    return QuilmarkDatabase::execLogged(*query, "VerificationData::Save");
}

VerificationData *VerificationData::LoadById(const QString &verificationId)
{
    std::optional<QSqlQuery> query =
        QuilmarkDatabase::prepare(QStringLiteral("SELECT * from verification_data WHERE verification_id = :id"));
    if (!query)
        return nullptr;
    query->bindValue(QStringLiteral(":id"), verificationId);
    // A failed query and a missing row both give null, and the caller cannot tell them apart.
    if (!QuilmarkDatabase::execLogged(*query, "VerificationData::LoadById") || !query->next())
        return nullptr;
    auto *data = new VerificationData;
    data->verificationId = query->value(0).toString();
    data->settings = query->value(1).toString();
    data->image = QByteArray::fromBase64(query->value(2).toByteArray());
    data->xml = query->value(3).toString();
    data->reportText = query->value(4).toString();
    return data;
}
