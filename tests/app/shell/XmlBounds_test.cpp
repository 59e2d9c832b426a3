#include "app/shell/XmlBounds.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

TEST(XmlBoundsTest, NestingIsCountedFromTheRootElement)
{
    const struct {
        QByteArray text;
        int maxDepth;
        bool within;
    } cases[] = {
        {nested(1), 1, true},
        {nested(2), 1, false},
        {nested(5), 5, true},
        {nested(6), 5, false},
        // Siblings do not add up: depth is the deepest path only.
        {"<r><s><k>1</k><k>2</k></s><s><k/></s></r>", 3, true},
        {"<r><s><k>1<x/></k></s></r>", 3, false},
        // Text, comments and instructions are not elements.
        {"<?xml version=\"1.0\"?><!--c--><r><?p x?>text</r>", 1, true},
    };
    for (const auto &c : cases) {
        QString why;
        EXPECT_EQ(xmlWithinBounds(c.text, 1 << 20, c.maxDepth, &why), c.within) << c.text.constData();
        EXPECT_EQ(why.isEmpty(), c.within) << why.toStdString();
    }
}

TEST(XmlBoundsTest, SizeIsBoundedInBytes)
{
    const QByteArray text = "<r>" + QByteArray(93, 'x') + "</r>";  // 100 bytes
    QString why;
    EXPECT_TRUE(xmlWithinBounds(text, 100, 1, &why));
    EXPECT_FALSE(xmlWithinBounds(text, 99, 1, &why));
    EXPECT_EQ(why, "100 bytes, more than the 99 allowed");
    EXPECT_FALSE(xmlWithinBounds(text, 99, 1, nullptr));
}

// 100,000 nested elements (700 kB) are refused at once instead of keeping a
// DOM parser busy for minutes; the test's time limit catches a slow scan.
TEST(XmlBoundsTest, DeepDocumentIsRefusedAtItsFirstExcessLevel)
{
    const QByteArray text = nested(100000);
    QString why;
    EXPECT_FALSE(xmlWithinBounds(text, 1 << 20, 5, &why));
    EXPECT_EQ(why, "elements nested deeper than 5 levels (line 1)");
}

// Well-formedness is the parser's to report; the scan stops at the error.
TEST(XmlBoundsTest, TextThatIsNotWellFormedIsLeftToTheParser)
{
    EXPECT_TRUE(xmlWithinBounds("<r><s>", 100, 2, nullptr));
    EXPECT_TRUE(xmlWithinBounds("<r></s></r>", 100, 2, nullptr));
    EXPECT_TRUE(xmlWithinBounds("", 100, 2, nullptr));
    // A nesting error past the first violation still counts the violation.
    EXPECT_FALSE(xmlWithinBounds("<r><s><t><u></r>", 100, 3, nullptr));
}

// The DOM parse after the check reads "x:y" as a plain name; so does the
// count, which goes on past a prefix that no element declares.
TEST(XmlBoundsTest, AnUndeclaredPrefixDoesNotEndTheCount)
{
    QString why;
    EXPECT_FALSE(xmlWithinBounds("<r><x:y/>" + nested(10) + "</r>", 1 << 20, 5, &why));
    EXPECT_EQ(why, "elements nested deeper than 5 levels (line 1)");
    EXPECT_FALSE(xmlWithinBounds("<r x:a=\"1\">" + nested(10) + "</r>", 1 << 20, 5, nullptr));
    EXPECT_TRUE(xmlWithinBounds("<r><x:y/>" + nested(4) + "</r>", 1 << 20, 5, nullptr));
}

}  // namespace
