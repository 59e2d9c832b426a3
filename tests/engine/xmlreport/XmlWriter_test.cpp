/*
 * Checks the exact bytes XmlWriter writes and its static converters return: indentation by depth,
 * start tags closed by what follows, escaping, Latin-1 and wide text as UTF-8, base64 line layout
 * and alphabet, and a file that cannot be opened. File cases go through written, whose inner block
 * ends the writer before the file is read back and its two head lines are checked and cut off.
 */
#include "engine/xmlreport/XmlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

using BWXmlReport::XmlWriter;

namespace {

// The two head lines every written file must open with, byte for byte and in this order.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!--Quilmark report XML file (www.brenwix.example)-->\n";

// Runs steps on a writer of "out.xml" and returns what follows the two head
// lines.
template <typename Steps>
std::string written(const qmtest::TempDir &dir, Steps steps)
{
    {
        XmlWriter writer(dir.file("out.xml").c_str());
        steps(writer);
    }
    const std::string file = qmtest::readFile(dir.file("out.xml"));
    // EXPECT rather than ASSERT: a wrong head is reported, and the text after kHead.size() bytes
    // is still returned for the case's own check.
    EXPECT_EQ(file.substr(0, kHead.size()), kHead);
    return file.substr(kHead.size());
}

std::string escaped(const std::string &text)
{
    std::string out;
    XmlWriter::ConvertSpecialCharacters(text, &out);
    return out;
}

}  // namespace

TEST(XmlWriter, IndentsByDepthWithOneBlankAtTheRoot)
{
    qmtest::TempDir dir;
    const std::string body = written(dir, [](XmlWriter &w) {
        w.WriteStartElement("Root");
        w.WriteStartElement("Child");
        w.WriteElementString("Leaf", "x");
        w.WriteStartElement("Deeper");
        w.WriteString("free");
        w.WriteEndElement();
        w.WriteEndElement();
        w.WriteEndElement();
        EXPECT_EQ(w.Depth(), 0);
    });
    // The root sits one blank in and each level below it four more: Child 4, Leaf 8, Deeper's free
    // text 12, each text on its own line at its element's content depth.
    EXPECT_EQ(body,
              " <Root>\n"
              "    <Child>\n"
              "        <Leaf>x</Leaf>\n"
              "        <Deeper>\n"
              "            free\n"
              "        </Deeper>\n"
              "    </Child>\n"
              " </Root>\n");
}

TEST(XmlWriter, StartTagIsClosedByWhatFollowsItNeverSelfClosed)
{
    qmtest::TempDir dir;
    const std::string body = written(dir, [](XmlWriter &w) {
        w.WriteStartElement("Root");
        w.WriteStartElement("Empty");
        w.WriteAttributeString("a", "1");
        w.WriteAttributeString("b", "");
        w.WriteEndElement();
        w.WriteEndElement();
        // An end with nothing open writes nothing.
        w.WriteEndElement();
    });
    // The start tag, the empty b among its attributes, ends with ">" and its end tag takes its own
    // line; no "/>" form appears.
    EXPECT_EQ(body,
              " <Root>\n"
              "    <Empty a=\"1\" b=\"\">\n"
              "    </Empty>\n"
              " </Root>\n");
}

TEST(XmlWriter, EscapesTheFiveCharactersOnceInTextsAndAttributes)
{
    qmtest::TempDir dir;
    const std::string body = written(dir, [](XmlWriter &w) {
        w.WriteStartElement("R");
        w.WriteAttributeString("v", "a&b<c>d\"e'f");
        w.WriteAttributeString("w", "1\t2\n3\r\x01");
        w.WriteElementString("T", "&amp; <&>");
        w.WriteEndElement();
    });
    // Each of the five characters becomes its entity, and an entity already in the text is escaped
    // again ("&amp;" gives "&amp;amp;"). In attributes, tab, line feed and carriage return become
    // numeric references, and 0x01 takes the bracketed hex form.
    EXPECT_EQ(body,
              " <R v=\"a&amp;b&lt;c&gt;d&quot;e&apos;f\" w=\"1&#9;2&#10;3&#13;&lt;x01&gt;\">\n"
              "    <T>&amp;amp; &lt;&amp;&gt;</T>\n"
              " </R>\n");
}

// Engine texts are Latin-1; the file is UTF-8 and holds no control byte but
// tab and line feed (a carriage return is a character reference, which a
// parser keeps).
TEST(XmlWriter, WritesLatin1AsUtf8AndControlBytesInBracketedForm)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Bytes 0x80 to 0xFF become two UTF-8 bytes (0xE9 gives C3 A9) and 0x7F stays. Bytes below
    // 0x20 other than tab and line feed take upper-case hex between &lt; and &gt;, and a carriage
    // return becomes a numeric reference.
    const Case cases[] = {
        {"plain", "plain"},
        {"\t\n", "\t\n"},
        {"a\r\nb", "a&#13;\nb"},
        {std::string("\x00", 1), "&lt;x00&gt;"},
        {"\x01\x1b\x1f", "&lt;x01&gt;&lt;x1B&gt;&lt;x1F&gt;"},
        {"\x7f", "\x7f"},
        {"\x80", "\xc2\x80"},
        {"\xe9t\xe9", "\xc3\xa9t\xc3\xa9"},
        {"\xff", "\xc3\xbf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(escaped(c.in), c.out) << c.out;
}

TEST(XmlWriter, WideTextIsUtf8Too)
{
    std::string out;
    // Wide characters take as many UTF-8 bytes as their value needs: U+00E9 takes two, U+20AC
    // three (E2 82 AC). U+0001 takes the same bracketed form as a narrow control byte.
    XmlWriter::ConvertSpecialCharacters(std::wstring(L"a<\x00e9\x20ac\x0001"), &out);
    EXPECT_EQ(out, "a&lt;\xc3\xa9\xe2\x82\xac&lt;x01&gt;");
}

TEST(XmlWriter, Base64LinesOf64CharactersIndentedOneDeeper)
{
    struct Case {
        int length;
        std::vector<size_t> lineLengths;
        std::string lastLineEnd;
    };
    // Every 3 bytes give 4 characters and a line holds 64, so 48 bytes fill one line, and 49 add a
    // line of 4 ending "==". An empty lastLineEnd compares an empty tail, which any line matches.
    const Case cases[] = {
        {0, {}, ""},
        {1, {4}, "=="},
        {2, {4}, "="},
        {48, {64}, ""},
        {49, {64, 4}, "=="},
        {96, {64, 64}, ""},
        {100, {64, 64, 8}, ""},
    };
    for (const Case &c : cases) {
        qmtest::TempDir dir;
        const std::vector<unsigned char> data(static_cast<size_t>(c.length), 0xA5);
        const std::string body = written(dir, [&](XmlWriter &w) {
            w.WriteStartElement("A");
            w.WriteStartElement("B");
            w.WriteStartElement("C");
            w.WriteStartElement("D");
            w.WriteBase64(data.data(), 0, c.length);
            w.WriteEndElement();
            w.WriteEndElement();
            w.WriteEndElement();
            w.WriteEndElement();
        });
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < body.size()) {
            const size_t end = body.find('\n', at);
            lines.push_back(body.substr(at, end - at));
            at = end + 1;
        }
        // A, B, C, D start tags, the base64 lines, then four end tags.
        ASSERT_EQ(lines.size(), 8 + c.lineLengths.size()) << c.length;
        EXPECT_EQ(lines[3], "            <D>");
        for (size_t i = 0; i < c.lineLengths.size(); ++i) {
            const std::string &line = lines[4 + i];
            EXPECT_EQ(line.substr(0, 16), std::string(16, ' ')) << c.length;
            EXPECT_EQ(line.size() - 16, c.lineLengths[i]) << c.length;
        }
        if (!c.lineLengths.empty()) {
            const std::string &last = lines[3 + c.lineLengths.size()];
            EXPECT_EQ(last.substr(last.size() - c.lastLineEnd.size()), c.lastLineEnd) << c.length;
        }
        EXPECT_EQ(lines[4 + c.lineLengths.size()], "            </D>");
    }
}

TEST(XmlWriter, Base64BlocksFollowTheStandardAlphabet)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // RFC 4648 test vectors, and the two last characters of the alphabet.
    const Case cases[] = {{"f", "Zg=="},     {"fo", "Zm8="},         {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
                          {"\xfb\xff", "+/8="}};
    for (const Case &c : cases) {
        // Sized for one 4-character block per started group of 3 bytes ("fooba": 5 bytes, 2
        // blocks, 8 characters); the '?' fill shows any position the encoder leaves unwritten.
        std::string out(4 * ((c.in.size() + 2) / 3), '?');
        XmlWriter::B64EncodeArray(reinterpret_cast<const unsigned char *>(c.in.data()),
                                  reinterpret_cast<unsigned char *>(&out[0]), static_cast<int>(c.in.size()));
        EXPECT_EQ(out, c.out);
    }
    // Decoding takes 6-bit values: "Zm9v" is 25 38 61 47.
    const unsigned char values[4] = {25, 38, 61, 47};
    unsigned char bytes[3];
    XmlWriter::B64DecodeBlock(values, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(bytes), 3), "foo");
}

TEST(XmlWriter, AFileThatCannotBeOpenedIsSkippedAndReported)
{
    qmtest::TempDir dir;
    // The folder "missing" is never made, so the open fails. The writer still keeps its depth
    // through starts and ends, Close returns false, and no file appears.
    XmlWriter writer(dir.file("missing/out.xml").c_str());
    writer.WriteStartElement("A");
    writer.WriteElementString("B", "x");
    EXPECT_EQ(writer.Depth(), 1);
    writer.WriteEndElement();
    EXPECT_EQ(writer.Depth(), 0);
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(qmtest::fileExists(dir.file("missing/out.xml")));
}
