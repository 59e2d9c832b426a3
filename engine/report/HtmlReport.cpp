#include "engine/report/HtmlReport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/device/EngineFiles.h"

namespace {

// Blocks 1 to 11 of a report (opening line end, banner and the four header
// lines with their line ends) are replaced by the page head.
constexpr int kFirstTableRow = 12;
// Block that starts the second column.
constexpr int kSecondColumnRow = 160;
// Longest piece of a line written without a break.
constexpr size_t kPieceLength = 41;

const char kTableStart[] = "<table border=\"0\" cellpadding=\"0\" width=\"99%\">\n";
const char kRowStart[] = "<tr><td width=\"99%\">\n";
const char kParagraphStart[] =
    "<p style='TEXT-ALIGN:center;'><b><span style=\"FONT-SIZE:9pt;COLOR:black;FONT-FAMILY:'Lucida Console';\">";
const char kParagraphEnd[] = "</span></b></p>\n";
const char kColumnStart[] = "<td width=\"50%\"><pre>\n";

// Written under a temporary name, renamed over htmlPath when the page ends.
FILE *htmlFile = nullptr;
// Kept so the temporary file can later be committed or abandoned under the final name.
std::string htmlPath;
// Counts every block received since the page head, including "NewLine" and empty texts, because it
// decides where the table opens and where the column splits.
int row = 0;
// Only compared with 1 at block 160, so a change must come before that block to take effect.
int noOfCol = 2;
int boldOn = 0;
int hiliteOn = 0;
int doubleOn = 0;
int fontSize = 10;
const char *colorString = "black";
std::string currentFace = "Lucida Console";

void put(const char *text)
{
    std::fputs(text, htmlFile);
}

void put(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), htmlFile);
}

// Escapes the five HTML-special characters in exactly length bytes, so a cut piece of a line can
// be escaped alone. The 16 extra bytes reserved leave some room for the longer entities.
std::string escaped(const char *text, size_t length)
{
    std::string out;
    out.reserve(length + 16);
    for (size_t i = 0; i < length; ++i) {
        switch (text[i]) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += text[i]; break;
        }
    }
    return out;
}

std::string escaped(const char *text)
{
    return escaped(text, std::strlen(text));
}

// Style for the next text. When highlighted, the colour swaps roles: white letters on a background
// of colorString.
std::string spanStart()
{
    const std::string face = escaped(currentFace.c_str());
    const std::string size = std::to_string(fontSize);
    if (hiliteOn)
        return "<span style='font-size:" + size + "pt;font-family:\"" + face +
               "\";color:white;background-color:" + colorString + ";'>";
    return "<span style='font-size:" + size + "pt;font-family:\"" + face + "\";color:" + colorString + "'>";
}

}  // namespace

void htmlPrinterInit(const char *path, const char *subtitle)
{
    // fontSize is not among the values reset here, so a size set for one report carries into the
    // next.
    row = 0;
    noOfCol = 2;
    boldOn = 0;
    hiliteOn = 0;
    doubleOn = 0;
    colorString = "black";
    currentFace = "Lucida Console";
    // A page that was never ended is not a report: the last whole one stays.
    if (htmlFile != nullptr) {
        std::fprintf(stderr, "Report \"%s\" was not completed; the previous one is kept\n", htmlPath.c_str());
        abandon_file_replacement(htmlFile, htmlPath.c_str());
    }
    // A null path leaves htmlFile null, and every later call returns at once.
    htmlPath = path != nullptr ? path : "";
    htmlFile = path != nullptr ? begin_file_replacement(path) : nullptr;
    if (htmlFile == nullptr)
        return;
    put("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">\n");
    put("<html>\n");
    put("<body lang=EN-US style='tab-interval:.5in'>\n");
    put("<title>Brenwix QuilmarkUSB Verification Report</title>\n");
    put(kTableStart);
    put(kRowStart);
    put("<p style='TEXT-ALIGN:center;'><b><span style=\"FONT-SIZE:16pt;COLOR:black;FONT-FAMILY:'Lucida Console';\">"
        "Brenwix QuilmarkUSB Verification Report</span></b></p>\n");
    put("</td></tr>\n");
    put(kRowStart);
    put(kParagraphStart);
    put(escaped(subtitle != nullptr ? subtitle : ""));
    put(kParagraphEnd);
    put("</td></tr>\n");
    put(kRowStart);
    put(kParagraphStart);
    put("Software Version: 3.01.00");
    put(kParagraphEnd);
    put(kParagraphStart);
    put(kParagraphEnd);
    put("</td></tr>\n</table>");
    // Each write ends with a flush, so the temporary file holds everything passed so far.
    std::fflush(htmlFile);
}

void htmlPrinterPrintString(const char *text)
{
    if (htmlFile == nullptr || text == nullptr)
        return;
    // The counter rises before the check. Blocks 1 to 11 are dropped, and block 12 is the first
    // one written.
    ++row;
    if (row < kFirstTableRow)
        return;
    // The table and the first column open only once, on block 12; fewer blocks leave the page with
    // the head alone.
    if (row == kFirstTableRow) {
        put("\n");
        put(kTableStart);
        put("<tr>");
        put(kColumnStart);
    }
    // At block 160 the first column closes and the second opens. With noOfCol at 1 the whole
    // report stays in one column.
    if (noOfCol > 1 && row == kSecondColumnRow) {
        put("</pre></td>\n");
        put(kColumnStart);
    }
    // An empty text writes nothing but has still taken a row number.
    if (std::strcmp(text, "NewLine") == 0) {
        put("<br>");
    } else if (text[0] != '\0') {
        if (boldOn)
            put("<b>");
        put(spanStart());
        // Pieces are cut from the text as received, so an escape is never split.
        const size_t length = std::strlen(text);
        put(escaped(text, length < kPieceLength ? length : kPieceLength));
        // A text of 100 characters becomes pieces of 41, 41 and 18 characters, joined by "<br>".
        for (size_t at = kPieceLength; at < length; at += kPieceLength) {
            const size_t piece = length - at < kPieceLength ? length - at : kPieceLength;
            put("<br>");
            put(escaped(text + at, piece));
        }
        // The closing tags mirror the opening ones, so bold must not change between them.
        put(boldOn ? "</span></b>\n" : "</span>\n");
    }
    std::fflush(htmlFile);
}

void htmlPrinterBold(int on)
{
    // Any value other than 0 or 1 is ignored, as is a repeat of the current state.
    if ((on == 1 && boldOn == 0) || (on == 0 && boldOn == 1))
        boldOn = on;
}

void htmlPrinterHilite(int on)
{
    if ((on == 1 && hiliteOn == 0) || (on == 0 && hiliteOn == 1))
        hiliteOn = on;
}

void htmlPrinterDoubleHeight(int on)
{
    int size = fontSize;
    if (on == 1 && doubleOn == 0) {
        size = 12;
        doubleOn = 1;
    } else if (on == 0 && doubleOn == 1) {
        size = 10;
        doubleOn = 0;
    }
    // The size is applied even without a change, so a size set earlier by htmlPrinterSetHeight is
    // kept.
    htmlPrinterSetHeight(size);
}

void htmlPrinterSetHeight(int points)
{
    // Takes effect from the next span onward; text already written keeps its size.
    fontSize = points;
}

void htmlPrinterSetColor(int n)
{
    switch (n) {
    case 0: colorString = "red"; break;
    case 1: colorString = "green"; break;
    case 2: colorString = "yellow"; break;
    default: colorString = "black"; break;
    }
}

void htmlPrinterSetFont(const char *face)
{
    if (face != nullptr)
        currentFace = face;
}

void htmlPrinterSetColumn(int n)
{
    noOfCol = n;
}

void htmlPrinterFileClose(const char *picture)
{
    if (htmlFile == nullptr)
        return;
    // The picture name is escaped and ".jpeg" is appended to it.
    put("<div><br><img src=\"");
    put(escaped(picture != nullptr ? picture : ""));
    put(".jpeg\" width=300 height=225></div>");
    put("\n</pre>\n</td>\n</tr>\n</table>");
    put("\n</body>\n</html>");
    commit_file_replacement(htmlFile, htmlPath.c_str());
    // Clearing the handle means the next htmlPrinterInit finds no unfinished page to abandon.
    htmlFile = nullptr;
}
