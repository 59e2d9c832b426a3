#pragma once

#include "app/records/Symbol.h"
#include "app/records/SymbolGrade.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"

#include <QDomDocument>
#include <QStringList>

#include <algorithm>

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

// A document as text in a form that does not hang on the order in which the
// DOM hands out an element's attributes (a hash's order, which can differ
// between two documents of the same content): attributes sorted by name,
// one node a line, indented by depth.
inline void appendDomText(const QDomNode &node, int depth, QString &out)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    if (node.isElement()) {
        const QDomNamedNodeMap map = node.attributes();
        QStringList attributes;
        for (int i = 0; i < map.count(); ++i) {
            const QDomAttr attribute = map.item(i).toAttr();
            attributes.append(attribute.name() + QStringLiteral("=\"") + attribute.value() + QLatin1Char('"'));
        }
        std::sort(attributes.begin(), attributes.end());
        out += indent + QLatin1Char('<') + node.nodeName();
        for (const QString &attribute : attributes)
            out += QLatin1Char(' ') + attribute;
        out += QStringLiteral(">\n");
    } else if (!node.isDocument()) {
        out += indent + QString::number(int(node.nodeType())) + QLatin1Char(':') + node.nodeName() +
               QLatin1Char(':') + node.nodeValue() + QLatin1Char('\n');
    }
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        appendDomText(child, depth + 1, out);
}

inline QString domText(const QDomNode &node)
{
    QString out;
    appendDomText(node, 0, out);
    return out;
}

// The same for a document's serialised text; a text that does not parse
// stands as itself, so that it never equals a document.
inline QString domText(const QString &xml)
{
    QDomDocument document;
    if (!document.setContent(xml))
        return QStringLiteral("unparsable: ") + xml;
    return domText(document);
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
    EXPECT_EQ(domText(stored.doc), domText(made.doc));
}

}  // namespace qmtest
