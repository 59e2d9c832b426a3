#pragma once

#include <QList>
#include <QString>

class SymbolGrade;
class VerificationResult;

// One decoded symbol of a verification, a row of the table "symbols". Written
// once with its result, never read back: a stored result's symbols are
// rebuilt from its XML report.
class Symbol
{
public:
    Symbol() = default;
    // Deletes its grades.
    virtual ~Symbol();

    Symbol(const Symbol &) = delete;
    Symbol &operator=(const Symbol &) = delete;

    // Back-pointer to the owning result; never owned.
    void setVerificationResult(VerificationResult *owner) { result = owner; }
    // Takes ownership: the grade gets this symbol's id and back-pointer.
    void AddSymbolGrade(SymbolGrade *symbolGrade);
    // Inserts the row: false when the insert fails (or the connection check
    // says to fail quietly); throws QueryFailedException when there is no
    // database.
    bool Save();
    QString getRawDataEscaped() const;
    // Writes the symbol and its grades to the debug output of the category
    // "zelto.records", which is silent unless its debug messages are
    // switched on (QT_LOGGING_RULES="zelto.records.debug=true").
    void dump() const;

    void setSymbologyType(const QString &text) { symbologyType = text; }
    void setRawData(const QString &text) { rawData = text; }
    void setSymbolContrast(const QString &text) { symbolContrast = text; }
    void setModulation(const QString &text) { modulation = text; }
    void setDecodability(const QString &text) { decodability = text; }
    void setDefect(const QString &text) { defect = text; }
    void setReflectanceMargin(const QString &text) { reflectanceMargin = text; }
    void setGridNonuniformity(const QString &text) { gridNonuniformity = text; }
    void setAxialNonuniformity(const QString &text) { axialNonuniformity = text; }
    void setFinderPatternDamage(const QString &text) { finderPatternDamage = text; }

    QString symbolId;
    QString verificationId;
    bool isSecondary = false;
    QString symbologyType;
    QString grade;
    QString valueGrade;
    QString standard;
    QString rawData;
    QString symbolContrast;
    QString modulation;
    QString decodability;
    QString defect;
    QString unusedErrorCorrection;
    QString reflectanceMargin;
    QString gridNonuniformity;
    QString axialNonuniformity;
    QString finderPatternDamage;
    VerificationResult *result = nullptr;
    QList<SymbolGrade *> grades;
};
