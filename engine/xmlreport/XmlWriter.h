#pragma once

// The streaming writer of "report.xml": start tags are closed lazily (their
// '>' comes with the next thing written), lines are indented by nesting
// depth, texts are escaped, byte blocks are written as base64 lines of 64
// characters, and the file is flushed after every end tag.
//
// Engine texts are Latin-1 bytes while the file declares UTF-8: the escaping
// writes bytes 0x80-0xFF in their two-byte UTF-8 form, and control bytes other
// than tab, line feed and carriage return as the text "<xHH>" (escaped), so
// the file stays well-formed whatever the decoded data holds. Carriage
// returns, and tabs and line feeds in attribute values, are written as
// character references so that a parser reads them back unchanged.

#include <cstdio>
#include <stack>
#include <string>

namespace BWXmlReport {

// The 64 base64 characters of RFC 4648.
extern const char cb64[65];

class XmlWriter {
public:
    // Opens path for writing (created or truncated, through the engine's file
    // layer) and writes the declaration and the comment line. When the file
    // cannot be opened or is refused every write is skipped, but depth, the
    // open start tag and the stack still follow the calls.
    explicit XmlWriter(const char *path);
    // Writes to a stream the caller opened and closes (null: every write is
    // skipped as above).
    explicit XmlWriter(std::FILE *stream);
    // Closes a file it opened; open elements are left unclosed.
    ~XmlWriter();
    XmlWriter(const XmlWriter &) = delete;
    XmlWriter &operator=(const XmlWriter &) = delete;

    void WriteStartElement(const char *name);
    // Must follow the start tag or another attribute directly.
    void WriteAttributeString(const char *name, const std::string &value);
    void WriteElementString(const char *name, const std::string &text);
    void WriteElementString(const wchar_t *name, const std::wstring &text);
    void WriteString(const std::string &text);
    void WriteEndElement();
    void WriteBase64(const unsigned char *data, int offset, int length);

    // Closes a file it opened (a caller's stream is flushed and left open);
    // true when there was a file and every byte reached it.
    bool Close();
    int Depth() const { return depth; }

    static void ConvertSpecialCharacters(const std::string &text, std::string *out);
    static void ConvertSpecialCharacters(const std::wstring &text, std::string *out);
    // Four base64 characters of count (1-3) input bytes.
    static void B64EncodeBlock(const unsigned char *in, unsigned char *out, int count);
    // The base64 text of length bytes: 4 characters per started group of 3.
    static void B64EncodeArray(const unsigned char *in, unsigned char *out, int length);
    // Three bytes of four 6-bit values.
    static void B64DecodeBlock(const unsigned char *in, unsigned char *out);

private:
    void closeStartTag();
    void putIndent();
    void put(const char *text);
    void put(const std::string &text);
    void flush();

    std::FILE *file;
    bool ownsFile;
    // The file's name when the writer opened it, for the file layer's report.
    std::string path;
    int depth;
    bool startTagOpen;
    bool failed;
    std::stack<std::string> openElements;
};

}  // namespace BWXmlReport
