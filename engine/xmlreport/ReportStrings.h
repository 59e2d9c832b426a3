#pragma once

// The report phrase table: 305 fixed English phrases read by index by every
// report writer. The texts are plain text, never formats.

#include "QuilmarkCore/FacadeGlobals.h"

// Fills table[0..304] (each a buffer of kReportStringSize bytes) with the
// phrases. Inside QuilmarkCore members call it as ::SetReportStrings(table).
void SetReportStrings(char **table);

// Replaces entry index with text, each "%%" becoming one '%'. Refuses (returns
// 0, table unchanged) an index outside 0..304, a null text, a text of
// kReportStringSize characters or more, or a text with any other '%'.
int SetInputReportStrings(char **table, int index, const char *text);

// Entry index of the phrase table in use, or fallback when the table or the
// entry is missing.
const char *report_phrase(int index, const char *fallback = "");
// The built-in English text of entry index; null outside 0..304.
const char *english_report_phrase(int index);
