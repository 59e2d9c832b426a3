#pragma once

// The printed reports of PDF417, MicroPDF417 and composite symbols.

struct Quilmark;

// Report of the current accumulator's stacked symbol.
void print_pdf_report(Quilmark *record);
// Report of a composite symbol: linear and two-dimensional components.
void print_composite_report(Quilmark *record);
// Lines of a composite symbol whose component was announced but not found.
void print_failed_composite();
// Set while print_pdf_report prints the component of a failed composite.
extern unsigned char printing_composite;
