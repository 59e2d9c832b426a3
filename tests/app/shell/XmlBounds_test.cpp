#include "app/shell/XmlBounds.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>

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
        // An empty element is an element: it counts, and ends where it stands.
        {"<r><s/><s/></r>", 2, true},
        {"<r><s><t/></s></r>", 2, false},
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

// The guard's caller parses the text as it stands: entities declared in a
// document type declaration could nest elements the count never sees.
TEST(XmlBoundsTest, ADocumentTypeDeclarationIsRefused)
{
    const QByteArray text = "<!DOCTYPE r [<!ENTITY e \"<a><a><a><a><a><a></a></a></a></a></a></a>\">]><r>&e;</r>";
    QString why;
    EXPECT_FALSE(xmlWithinBounds(text, 1 << 20, 5, &why));
    EXPECT_EQ(why, "a document type declaration");
}

TEST(XmlBoundsTest, StartTagsAreCutToTheirFirstAttributes)
{
    const struct {
        QByteArray text;
        QString kept;
        QList<BoundedXml::Cut> cuts;
    } cases[] = {
        {"<r a=\"1\" b=\"2\"/>", "<r a=\"1\" b=\"2\"/>", {}},
        {"<r a=\"1\" b=\"2\" c=\"3\"/>", "<r a=\"1\" b=\"2\"/>", {{"r", 1, 3}}},
        // Values may hold ">" and the other quote; blanks may stand around
        // "=". Line breaks left out stay, so that the parser's faults name
        // the file's lines.
        {"<r a='x>\"' b = \"/>\"\n c=\"3\">t</r>", "<r a='x>\"' b = \"/>\"\n>t</r>", {{"r", 1, 3}}},
        {"<r><s a=\"1\" b=\"2\" c=\"3\"/><s a=\"1\" b=\"2\" c=\"3\" d=\"4\"></s><t a=\"1\" b=\"2\" c=\"3\"/></r>",
         "<r><s a=\"1\" b=\"2\"/><s a=\"1\" b=\"2\"></s><t a=\"1\" b=\"2\"/></r>",
         {{"s", 2, 4}, {"t", 1, 3}}},
        // What only looks like a start tag is not one.
        {"<r><!-- <s a=\"1\" b=\"2\" c=\"3\"> --><![CDATA[<s a=\"1\" b=\"2\" c=\"3\">]]>"
         "<?p <s a=\"1\" b=\"2\" c=\"3\">?></r>",
         "<r><!-- <s a=\"1\" b=\"2\" c=\"3\"> --><![CDATA[<s a=\"1\" b=\"2\" c=\"3\">]]>"
         "<?p <s a=\"1\" b=\"2\" c=\"3\">?></r>",
         {}},
        // Where the text stops being well formed the scan stops, and the
        // parse after it reports the fault.
        {"<r a=\"1\" b=\"2\" c=\"3\" d=\"4><s a=\"1\" b=\"2\" c=\"3\"/></r>",
         "<r a=\"1\" b=\"2\" c=\"3\" d=\"4><s a=\"1\" b=\"2\" c=\"3\"/></r>", {}},
    };
    for (const auto &c : cases) {
        BoundedXml bounded;
        QString why;
        ASSERT_TRUE(boundedXml(c.text, 2, 5, &bounded, &why)) << c.text.constData() << ": " << why.toStdString();
        EXPECT_EQ(bounded.text, c.kept) << c.text.constData();
        EXPECT_FALSE(bounded.documentTypeLeftOut);
        ASSERT_EQ(bounded.cuts.size(), c.cuts.size()) << c.text.constData();
        for (qsizetype i = 0; i < c.cuts.size(); ++i) {
            EXPECT_EQ(bounded.cuts[i].element, c.cuts[i].element);
            EXPECT_EQ(bounded.cuts[i].elements, c.cuts[i].elements);
            EXPECT_EQ(bounded.cuts[i].mostAttributes, c.cuts[i].mostAttributes);
        }
    }
}

// A name given twice is a fault the parser reports; it is reported when it
// stands in the attributes left out too.
TEST(XmlBoundsTest, AnAttributeNamedTwiceInATagToBeCutIsRefused)
{
    BoundedXml bounded;
    QString why;
    EXPECT_FALSE(boundedXml("<r>\n<s a=\"1\" b=\"2\" c=\"3\" a=\"4\"/></r>", 2, 5, &bounded, &why));
    EXPECT_EQ(why, "line 2, column 0: Attribute 'a' redefined.");
}

// Attribute defaults and entities declared there would add to what the
// parser builds, out of sight of the cut: the declaration is left out.
TEST(XmlBoundsTest, TheDocumentTypeDeclarationIsLeftOut)
{
    const QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"r.dtd\" [\n"
                            "  <!ENTITY e \"<s a='1' b='2' c='3'/>]>\">\n"
                            "  <!-- ]> --><?p ]>?>\n"
                            "  <!ATTLIST s a CDATA '1' b CDATA '2' c CDATA '3'>\n"
                            "]>\n<r><s/></r>";
    BoundedXml bounded;
    QString why;
    ASSERT_TRUE(boundedXml(text, 2, 5, &bounded, &why)) << why.toStdString();
    EXPECT_TRUE(bounded.documentTypeLeftOut);
    // Its line breaks stay, so that a fault after it is found on its line.
    EXPECT_EQ(bounded.text, "<?xml version=\"1.0\"?>\n\n\n\n\n\n<r><s/></r>");
    EXPECT_TRUE(bounded.cuts.isEmpty());
}

TEST(XmlBoundsTest, TextIsDecodedAsTheFileDeclaresIt)
{
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QString accented = QStringLiteral("<r a=\"caf\u00e9\" b=\"2\" c=\"3\"/>");
    // "<", ">", "=" and the quote written in UTF-7's base64 form.
    const QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>"
                            "+ADw-r a+AD0AIg-1+ACI- b+AD0AIg-2+ACI- c+AD0AIg-3+ACI-/+AD4-";
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"<r a=\"caf\xc3\xa9\" b=\"2\" c=\"3\"/>", "<r a=\"caf\u00e9\" b=\"2\"/>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"caf\xe9\" b=\"2\" c=\"3\"/>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"caf\u00e9\" b=\"2\"/>"},
        {utf16(accented), "<r a=\"caf\u00e9\" b=\"2\"/>"},
        // Markup that only the declared encoding shows is found.
        {utf7, "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r a=\"1\" b=\"2\"/>"},
    };
    for (const auto &c : cases) {
        BoundedXml bounded;
        QString why;
        ASSERT_TRUE(boundedXml(c.bytes, 2, 5, &bounded, &why)) << why.toStdString();
        EXPECT_EQ(bounded.text, c.text);
    }
}

TEST(XmlBoundsTest, BytesThatCannotBeDecodedAsDeclaredAreRefused)
{
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const struct {
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"<r>\n<s>caf\xe9</s></r>", "line 2, column 6: Encountered incorrectly encoded content."},
        {"<?xml version=\"1.0\" encoding=\"EBCDIC-XX\"?><r/>", "encoding EBCDIC-XX is unsupported"},
        {utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>")),
         "written in UTF-16LE but declared as UTF-8"},
    };
    for (const auto &c : cases) {
        BoundedXml bounded;
        QString why;
        EXPECT_FALSE(boundedXml(c.bytes, 2, 5, &bounded, &why));
        EXPECT_EQ(why, c.why);
    }
}
