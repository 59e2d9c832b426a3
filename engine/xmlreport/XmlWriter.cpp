/*
 * Writes an XML report as a stream of text. Each Write call first closes any start tag still
 * waiting for its '>', then writes indented lines. Every byte goes through put, which records a
 * short write in failed instead of stopping. WriteStartElement pushes the element's name on
 * openElements and raises depth; WriteEndElement lowers depth, pops the name so the end tag lines
 * up with its start tag, and flushes the stream. Texts pass through appendEscaped, which turns one
 * code value into an entity, a character reference or UTF-8 bytes, byte blocks become base64
 * through the static block encoder, and Close reports whether every byte reached the file.
 */
#include "engine/xmlreport/XmlWriter.h"

#include <cstring>
#include <vector>

#include "engine/device/EngineFiles.h"

namespace BWXmlReport {

// Indexed by a 6-bit value 0-63; the 65th byte holds the string's terminating zero.
const char cb64[65] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// A whole line of 64 characters encodes 48 input bytes.
constexpr int kBase64LineLength = 64;

// One character of text as the file holds it: the five entities, the UTF-8
// form of a Latin-1 letter, the bracketed form of a control byte. A carriage
// return is written as a character reference, which a parser keeps (a plain
// one reads back as a line feed); in an attribute value tab and line feed
// are references too, which attribute normalisation would turn into blanks.
void appendEscaped(unsigned long c, std::string *out, bool attribute)
{
    // Example: '\r' becomes "&#13;", and in an attribute '\t' becomes "&#9;". These checks must
    // come before the control-byte branch, which would otherwise write a tab or line feed as
    // itself.
    if (c == '\r' || (attribute && (c == '\t' || c == '\n'))) {
        *out += "&#" + std::to_string(c) + ";";
        return;
    }
    switch (c) {
    case '<': *out += "&lt;"; return;
    case '>': *out += "&gt;"; return;
    case '\'': *out += "&apos;"; return;
    case '&': *out += "&amp;"; return;
    case '"': *out += "&quot;"; return;
    default: break;
    }
    // Other bytes below 0x20 are not XML characters even as references, so they become visible
    // text: byte 0x1B is written as "&lt;x1B&gt;". Past this test a Latin-1 byte such as 0xE9
    // takes the two-byte branch: 0xC0 | (0xE9 >> 6) = 0xC3 and 0x80 | (0xE9 & 0x3F) = 0xA9.
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
        static const char hex[] = "0123456789ABCDEF";
        *out += "&lt;x";
        *out += hex[c >> 4];
        *out += hex[c & 0xF];
        *out += "&gt;";
    } else if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Surrogates and the two non-characters are not XML characters.
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
            c = 0xFFFD;
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        // Only wide text reaches the three- and four-byte branches, since a byte from a
        // std::string is at most 0xFF after the unsigned char cast.
        if (c > 0x10FFFF)
            c = 0xFFFD;
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Delegates to the stream constructor, which writes the declaration and sets ownsFile false;
// ownership is taken only afterwards, so Close closes the file through the engine layer and passes
// path for its report. A null path gives a null file, and every later write is skipped.
XmlWriter::XmlWriter(const char *path)
    : XmlWriter(path != nullptr ? open_engine_file(path, "wb") : nullptr)
{
    ownsFile = true;
    this->path = path != nullptr ? path : "";
}

XmlWriter::XmlWriter(std::FILE *stream) : file(stream), ownsFile(false), depth(0), startTagOpen(false), failed(false)
{
    if (file == nullptr)
        return;
    put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    put("<!--Quilmark report XML file (www.brenwix.example)-->\n");
}

XmlWriter::~XmlWriter()
{
    // Close sets file to null, so a writer the caller already closed does nothing more here.
    Close();
}

bool XmlWriter::Close()
{
    if (file == nullptr)
        return false;
    // The error flag is read before the stream is closed, since it cannot be queried afterwards; a
    // write error that put did not catch still counts as failure.
    if (std::ferror(file) != 0)
        failed = true;
    // A caller's stream is only flushed and stays open for the caller to close.
    if (ownsFile ? !close_engine_file(file, path.c_str()) : std::fflush(file) != 0)
        failed = true;
    // With file null, later writes, flushes and Close calls do nothing, and a second Close returns
    // false.
    file = nullptr;
    return !failed;
}

void XmlWriter::put(const char *text)
{
    put(std::string(text));
}

void XmlWriter::put(const std::string &text)
{
    // A short write only sets failed; writing goes on, and the failure surfaces in Close's result.
    if (file != nullptr && std::fwrite(text.data(), 1, text.size(), file) != text.size())
        failed = true;
}

void XmlWriter::flush()
{
    if (file != nullptr && std::fflush(file) != 0)
        failed = true;
}

// Depth 0 is one blank; every deeper level four blanks more.
void XmlWriter::putIndent()
{
    // Example: depth 2 gives 8 blanks, depth 3 gives 12.
    put(depth == 0 ? std::string(1, ' ') : std::string(static_cast<size_t>(4 * depth), ' '));
}

void XmlWriter::closeStartTag()
{
    if (!startTagOpen)
        return;
    // The '>' and line end are written only here, so attributes can still be added until the next
    // element, text or end tag. An element with no content is therefore written as a start tag and
    // an end tag on separate lines, never as an empty-element tag.
    put(">\n");
    startTagOpen = false;
}

void XmlWriter::WriteStartElement(const char *name)
{
    closeStartTag();
    // The name is kept for the matching WriteEndElement; it is written unescaped.
    openElements.push(name);
    putIndent();
    put("<");
    put(name);
    startTagOpen = true;
    // Depth rises after the indent, so the start tag sits at the parent's indent and its content
    // one level deeper.
    ++depth;
}

void XmlWriter::WriteAttributeString(const char *name, const std::string &value)
{
    // Attribute values also escape tab and line feed, unlike element text. Nothing checks that a
    // start tag is still open, so any other call order puts the attribute after whatever was
    // written last.
    std::string escaped;
    escaped.reserve(value.size());
    for (const char ch : value)
        appendEscaped(static_cast<unsigned char>(ch), &escaped, true);
    put(" ");
    put(name);
    put("=\"");
    put(escaped);
    put("\"");
}

void XmlWriter::WriteElementString(const char *name, const std::string &text)
{
    std::string escaped;
    ConvertSpecialCharacters(text, &escaped);
    closeStartTag();
    putIndent();
    // The whole element is one line at the current depth; the name is not escaped, unlike in the
    // wide overload.
    put(std::string("<") + name + ">" + escaped + "</" + name + ">\n");
}

void XmlWriter::WriteElementString(const wchar_t *name, const std::wstring &text)
{
    std::string tag;
    // The wide tag name goes through the same escaping, so letters above 0x7F in it are written in
    // UTF-8.
    ConvertSpecialCharacters(std::wstring(name), &tag);
    std::string escaped;
    ConvertSpecialCharacters(text, &escaped);
    closeStartTag();
    putIndent();
    put("<" + tag + ">" + escaped + "</" + tag + ">\n");
}

void XmlWriter::WriteString(const std::string &text)
{
    std::string escaped;
    ConvertSpecialCharacters(text, &escaped);
    closeStartTag();
    putIndent();
    // The text becomes its own indented line, so the content carries a leading indent and a
    // trailing line end.
    put(escaped + "\n");
}

void XmlWriter::WriteEndElement()
{
    closeStartTag();
    // With nothing open, only the pending start tag is closed and the stream flushed; depth is not
    // lowered.
    if (!openElements.empty()) {
        // Lowered before the indent so the end tag lines up with its start tag.
        --depth;
        putIndent();
        put("</" + openElements.top() + ">\n");
        openElements.pop();
    }
    // Flushing after every end tag leaves the file complete up to the last closed element if
    // writing stops later.
    flush();
}

void XmlWriter::WriteBase64(const unsigned char *data, int offset, int length)
{
    // Four characters per started group of three bytes: length 5 gives 4 * (7 / 3) = 8. A zero or
    // negative length writes nothing.
    const int encodedLength = length > 0 ? 4 * ((length + 2) / 3) : 0;
    std::vector<unsigned char> encoded(static_cast<size_t>(encodedLength));
    // Reads length bytes from data + offset; offset is not checked against the buffer.
    if (encodedLength > 0)
        B64EncodeArray(data + offset, encoded.data(), length);
    closeStartTag();
    // Each line is indented at the current depth; the last holds the remainder, e.g. 100 bytes
    // give 136 characters in lines of 64, 64 and 8.
    for (int at = 0; at < encodedLength; at += kBase64LineLength) {
        const int n = encodedLength - at < kBase64LineLength ? encodedLength - at : kBase64LineLength;
        putIndent();
        put(std::string(reinterpret_cast<const char *>(encoded.data()) + at, static_cast<size_t>(n)) + "\n");
    }
    flush();
}

void XmlWriter::ConvertSpecialCharacters(const std::string &text, std::string *out)
{
    out->clear();
    // Room for a quarter more than the input, since escapes and two-byte letters lengthen it.
    out->reserve(text.size() + text.size() / 4);
    for (const char ch : text)
        appendEscaped(static_cast<unsigned char>(ch), out, false);
}

void XmlWriter::ConvertSpecialCharacters(const std::wstring &text, std::string *out)
{
    out->clear();
    // Each wide character is taken as one code value, so where wchar_t is 16 bits each half of a
    // surrogate pair is written as U+FFFD.
    for (const wchar_t ch : text)
        appendEscaped(static_cast<unsigned long>(ch), out, false);
}

void XmlWriter::B64EncodeBlock(const unsigned char *in, unsigned char *out, int count)
{
    // Missing bytes of a short group read as zero, and their characters are replaced by '='.
    // Example: the single byte 0x4D gives indices 19 and 16, hence "TQ==".
    const unsigned b0 = in[0];
    const unsigned b1 = count > 1 ? in[1] : 0;
    const unsigned b2 = count > 2 ? in[2] : 0;
    out[0] = static_cast<unsigned char>(cb64[b0 >> 2]);
    out[1] = static_cast<unsigned char>(cb64[((b0 & 0x03) << 4) | (b1 >> 4)]);
    out[2] = static_cast<unsigned char>(count > 1 ? cb64[((b1 & 0x0F) << 2) | (b2 >> 6)] : '=');
    out[3] = static_cast<unsigned char>(count > 2 ? cb64[b2 & 0x3F] : '=');
}

void XmlWriter::B64EncodeArray(const unsigned char *in, unsigned char *out, int length)
{
    // Whole groups first, then one padded block for the 1 or 2 bytes left: length 7 gives two full
    // blocks and one of count 1, 12 characters.
    const int groups = length / 3;
    for (int g = 0; g < groups; ++g)
        B64EncodeBlock(in + 3 * g, out + 4 * g, 3);
    const int rest = length - 3 * groups;
    if (rest > 0)
        B64EncodeBlock(in + 3 * groups, out + 4 * groups, rest);
}

void XmlWriter::B64DecodeBlock(const unsigned char *in, unsigned char *out)
{
    // Inputs are 6-bit values, not base64 characters; the cast to unsigned char drops bits shifted
    // above bit 7. Example: 19, 16, 0, 0 give (19 << 2) | 1 = 0x4D, then 0 and 0.
    out[0] = static_cast<unsigned char>((in[0] << 2) | (in[1] >> 4));
    out[1] = static_cast<unsigned char>((in[1] << 4) | (in[2] >> 2));
    out[2] = static_cast<unsigned char>(((in[2] << 6) & 0xC0) | in[3]);
}

}  // namespace BWXmlReport
