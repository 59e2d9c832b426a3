#pragma once

// "report.html": the printed report of one verification as an HTML page, a
// title block and the report lines in two monospaced table columns. Every
// inserted text is HTML-escaped.

// Opens path (through a temporary name, renamed over path by
// htmlPrinterFileClose) and writes the page head with the subtitle (the
// verification's date and time). When the file cannot be created every later
// call does nothing.
void htmlPrinterInit(const char *path, const char *subtitle);
// Adds one block; the word "NewLine" stands for a line end.
void htmlPrinterPrintString(const char *text);
// Switch bold / highlight; only a change 0->1 or 1->0 is taken.
void htmlPrinterBold(int on);
void htmlPrinterHilite(int on);
// 1 while off: 12 pt and on; 0 while on: 10 pt and off.
void htmlPrinterDoubleHeight(int on);
void htmlPrinterSetHeight(int points);
// 0 red, 1 green, 2 yellow, any other black.
void htmlPrinterSetColor(int n);
void htmlPrinterSetFont(const char *face);
void htmlPrinterSetColumn(int n);
// Writes the picture tag (picture + ".jpeg") and the page end, closes the file.
void htmlPrinterFileClose(const char *picture);
