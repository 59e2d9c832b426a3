#pragma once

#include <QByteArray>
#include <QString>

class VerificationResult;

// The bulky part of one verification, a row of "verification_data": the
// camera image as a JPEG file, the XML report, the receipt text and the
// configuration in force.
class VerificationData
{
public:
    VerificationData() = default;
    virtual ~VerificationData() = default;

    VerificationData(const VerificationData &) = delete;
    VerificationData &operator=(const VerificationData &) = delete;

    // Back-pointer to the result; never owned.
    void setVerificationResult(VerificationResult *owner) { result = owner; }
    // Inserts the row; the image is stored as the Base64 text of its bytes.
    // False when the insert fails or the connection check says to fail
    // quietly; throws QueryFailedException when there is no database.
    bool Save();
    // The row of that verification, or null; the caller owns it.
    static VerificationData *LoadById(const QString &verificationId);

    QString verificationId;
    QString settings;
    QByteArray image;
    QString xml;
    QString reportText;
    VerificationResult *result = nullptr;
};
