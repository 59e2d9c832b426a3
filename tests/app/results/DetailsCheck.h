#pragma once

#include "app/records/Symbol.h"
#include "app/records/SymbolGrade.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace qmtest {

// A symbol's grades as "standard|grade|value", in their order.
inline QStringList gradeList(const Symbol *symbol)
{
    QStringList list;
    for (const SymbolGrade *grade : symbol->grades)
        list.append(grade->standard + "|" + grade->grade + "|" + grade->valueGrade);
    return list;
}

// A result rebuilt from the database equals the one made and saved: the
// record, its symbols with their grades, and the report.
inline void expectRebuiltEqual(const VerificationDetails &stored, const VerificationDetails &made)
{
    ASSERT_NE(stored.result, nullptr);
    EXPECT_TRUE(stored.initialised);
    const VerificationResult &a = *made.result;
    const VerificationResult &b = *stored.result;
    EXPECT_EQ(b.jobId, a.jobId);
    EXPECT_EQ(b.qmSoftwareVersion, a.qmSoftwareVersion);
    EXPECT_EQ(b.zeltoSoftwareVersion, a.zeltoSoftwareVersion);
    EXPECT_EQ(b.grade, a.grade);
    EXPECT_EQ(b.valueGrade, a.valueGrade);
    EXPECT_EQ(b.rawData, a.rawData);
    EXPECT_EQ(b.symbologyType, a.symbologyType);
    EXPECT_EQ(b.standard, a.standard);
    EXPECT_EQ(b.aperture, a.aperture);
    EXPECT_EQ(b.wavelength, a.wavelength);
    EXPECT_EQ(b.lighting, a.lighting);
    EXPECT_EQ(b.formalGrade, a.formalGrade);
    EXPECT_EQ(b.note, a.note);
    EXPECT_EQ(b.acceptanceCriteria, a.acceptanceCriteria);
    EXPECT_EQ(b.bestGrade, a.bestGrade);
    EXPECT_EQ(stored.symbolCount, made.symbolCount);
    EXPECT_EQ(stored.symbolKind, made.symbolKind);
    ASSERT_EQ(b.getSymbols().size(), a.getSymbols().size());
    for (int i = 0; i < a.getSymbols().size(); ++i) {
        const Symbol *x = a.getSymbols()[i];
        const Symbol *y = b.getSymbols()[i];
        EXPECT_EQ(y->symbologyType, x->symbologyType);
        EXPECT_EQ(y->rawData, x->rawData);
        EXPECT_EQ(y->grade, x->grade);
        EXPECT_EQ(y->valueGrade, x->valueGrade);
        EXPECT_EQ(y->standard, x->standard);
        EXPECT_EQ(gradeList(y), gradeList(x));
    }
    EXPECT_EQ(stored.doc.toString(1), made.doc.toString(1));
}

}  // namespace qmtest
