/*
 * Writes one decoded symbol as a row of "symbols", owns and links its grade objects, and gives its
 * data escaped for output and as a debug dump. Set symbolId before adding grades, because each
 * grade copies the id when it is added. Save binds every field by name into one insert on the
 * calling thread's connection.
 */
#include "app/records/Symbol.h"

#include "app/records/QuilmarkDatabase.h"
#include "app/records/RawDataText.h"
#include "app/records/RecordText.h"
#include "app/records/SymbolGrade.h"

#include <QLoggingCategory>
#include <QSqlQuery>

#include <optional>

Q_LOGGING_CATEGORY(recordsLog, "zelto.records", QtInfoMsg)

Symbol::~Symbol()
{
    // The grades must be heap objects that nothing else deletes, since every pointer in the list
    // is deleted here.
    qDeleteAll(grades);
}

void Symbol::AddSymbolGrade(SymbolGrade *symbolGrade)
{
    // The id is copied now: changing symbolId later does not reach grades that were already added.
    symbolGrade->symbolId = symbolId;
    symbolGrade->setSymbol(this);
    grades.append(symbolGrade);
}

bool Symbol::Save()
{
    // An exception from the connection check passes straight out of Save; only the quiet failure
    // gives an empty optional.
    std::optional<QSqlQuery> query = QuilmarkDatabase::prepare(QStringLiteral(
        "INSERT into symbols ( symbol_id, verification_id, is_secondary, symbology_type, grade, "
        "value_grade, standard, raw_data, symbol_contrast, modulation, decodability, defect, "
        "unused_error_correction, reflectance_margin, grid_nonuniformity, axial_nonuniformity, "
        "finder_pattern_damage ) VALUES ( :symbol_id, :verification_id, :is_secondary, "
        ":symbology_type, :grade, :value_grade, :standard, :raw_data, :symbol_contrast, "
        ":modulation, :decodability, :defect, :unused_error_correction, :reflectance_margin, "
        ":grid_nonuniformity, :axial_nonuniformity, :finder_pattern_damage )"));
    // The connection check said to fail quietly, so the row is not written and Save reports
    // failure.
    if (!query)
        return false;
    query->bindValue(QStringLiteral(":symbol_id"), symbolId);
    query->bindValue(QStringLiteral(":verification_id"), verificationId);
    query->bindValue(QStringLiteral(":is_secondary"), isSecondary);
    query->bindValue(QStringLiteral(":symbology_type"), symbologyType);
    // Only grade goes through textOrEmpty, so an unset grade is stored as empty text while the
    // other unset texts bind NULL.
    query->bindValue(QStringLiteral(":grade"), textOrEmpty(grade));
    query->bindValue(QStringLiteral(":value_grade"), valueGrade);
    query->bindValue(QStringLiteral(":standard"), standard);
    // The data is stored as decoded and is not escaped; escaping happens only on output through
    // getRawDataEscaped.
    query->bindValue(QStringLiteral(":raw_data"), rawData);
    query->bindValue(QStringLiteral(":symbol_contrast"), symbolContrast);
    query->bindValue(QStringLiteral(":modulation"), modulation);
    query->bindValue(QStringLiteral(":decodability"), decodability);
    query->bindValue(QStringLiteral(":defect"), defect);
    query->bindValue(QStringLiteral(":unused_error_correction"), unusedErrorCorrection);
    query->bindValue(QStringLiteral(":reflectance_margin"), reflectanceMargin);
    query->bindValue(QStringLiteral(":grid_nonuniformity"), gridNonuniformity);
    query->bindValue(QStringLiteral(":axial_nonuniformity"), axialNonuniformity);
    query->bindValue(QStringLiteral(":finder_pattern_damage"), finderPatternDamage);
    // A failed insert is logged under "Symbol::Save" and returns false.
    return QuilmarkDatabase::execLogged(*query, "Symbol::Save");
}

QString Symbol::getRawDataEscaped() const
{
    return escapeRawData(rawData);
}

void Symbol::dump() const
{
    // noquote prints the texts without quotes, and the data goes through the same escaping as the
    // reports.
    qCDebug(recordsLog).noquote() << "Symbol" << symbolId << "of" << verificationId
                                  << (isSecondary ? "(secondary)" : "(primary)") << symbologyType << "grade" << grade
                                  << valueGrade << standard << "data" << getRawDataEscaped();
    // Each grade goes on its own indented line after the symbol.
    for (const SymbolGrade *g : grades)
        qCDebug(recordsLog).noquote() << "  grade" << g->standard << g->grade << g->valueGrade;
}
