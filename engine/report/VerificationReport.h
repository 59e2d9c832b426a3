#pragma once

// The printed report of one verification pass: a banner, the header (date,
// software version, unit serial, calibration date, operator, company text),
// the body of the decoded symbology, a closing bar and a paper feed; or, when
// nothing decoded, the reason and the measured reflectance. Everything goes
// through the report sink, so it reaches "tsp.dat", "print.txt",
// "report.html" and the pages of guiResults.

struct Quilmark;

// Optional texts printed after the header: the company text
// (PrintCompanyInfo) or else the certificate text (PrintCertif).
constexpr const char *COMPANY_INFO_FILE = "compinfo.txt";
constexpr const char *CERTIFICATE_INFO_FILE = "coc.txt";

// Full report of the decoded symbology.
void print_verification_report(Quilmark *record);
// Report of a symbol that was not decoded (or of a cancelled verification);
// also fills the results record for it.
void print_non_decoded_report();

// The header lines.
void print_header_info();
void print_report_date();
void print_version_number();
void printUnitSerialNumber();
void printUnitLastCalDate();
// The bytes of a text file, each sent as a block of its own; nothing when the
// file cannot be opened.
void print_company_info(const char *path);
// The banner and the header, without the printer status reset and the line
// spacing of the verification report.
void PrintHeader();
// The closing bar and the paper feed.
void endPrintout();
// A short summary printout: the decoded Data Matrix with its overall grade
// and formal grade, or the reason nothing was decoded with the aperture (and
// the lighting under the direct-part-mark method).
void PrintOverallReport();

// The aperture, in tenths of a mil, a linear report of the record names: its
// symbol's, or for a linear report of no decode the one every report of the
// undecoded verification names (frame_read_aperture()), which may be a later
// pass's than the linear one.
int linear_report_aperture(const Quilmark *record);
// With the camera setting set, measures the grey extremes gtmax and gtmin of
// the image afresh for a symbol that did not decode.
void measure_undecoded_extremes();
