#pragma once

// The verification report of one verification, written to the report sinks
// the pre-scan opened.

struct Quilmark;

// Full report of the decoded symbology.
void print_verification_report(Quilmark *q);
// Report of a symbol that was not decoded (or of a cancelled verification).
void print_non_decoded_report();
