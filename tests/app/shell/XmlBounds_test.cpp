#include "app/shell/XmlBounds.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

TEST(XmlBounds, DepthCountsTheRootAsOne)
{
    QString why;
    EXPECT_TRUE(xmlWithinBounds(nested(3), 1000, 3, &why));
    EXPECT_TRUE(why.isEmpty());
    EXPECT_FALSE(xmlWithinBounds(nested(4), 1000, 3, &why));
    EXPECT_TRUE(why.contains(QLatin1String("deeper than 3"))) << why.toStdString();
    // Siblings do not add up: three levels however many elements there are.
    EXPECT_TRUE(xmlWithinBounds("<r><a><b/></a><a><b/></a><a><b/></a></r>", 1000, 3, nullptr));
}

TEST(XmlBounds, SizeLimitIsInclusive)
{
    const QByteArray text = "<r>12345</r>";  // 12 bytes
    QString why;
    EXPECT_TRUE(xmlWithinBounds(text, 12, 8, &why));
    EXPECT_FALSE(xmlWithinBounds(text, 11, 8, &why));
    EXPECT_TRUE(why.contains(QLatin1String("12 bytes"))) << why.toStdString();
}

TEST(XmlBounds, DeepDocumentIsRefusedWithoutReadingToItsEnd)
{
    // 100,000 open elements and no end: the scan stops at the first level too deep.
    const QByteArray deep = QByteArray("<a>").repeated(100000);
    QString why;
    EXPECT_FALSE(xmlWithinBounds(deep, deep.size(), 16, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(XmlBounds, MalformedTextWithinBoundsIsNoViolation)
{
    QString why;
    EXPECT_TRUE(xmlWithinBounds("<r><a></r>", 100, 8, &why));
    EXPECT_TRUE(xmlWithinBounds("not xml at all", 100, 8, &why));
    EXPECT_TRUE(xmlWithinBounds(QByteArray(), 100, 8, &why));
    EXPECT_TRUE(why.isEmpty());
}

}  // namespace
