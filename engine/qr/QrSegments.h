#pragma once

// QR Code and Micro QR data segments: the corrected data codewords (data)
// read as a bit string of mode indicators, character counts and data into
// the message of qrDec, with ECI, structured append and FNC1 recorded, the
// FNC1 characters flagged, the Kanji runs listed for the report writers, and
// every piece handed to the encodation analysis.

// Decodes the first dataCodewords entries of data; 1 when the message is
// complete, 0 on what no encoder writes: an invalid mode indicator (Micro QR
// included), a value outside its mode's range (a Kanji value that is no
// Shift JIS character, an ECI designator or FNC1 application indicator out
// of range), Structured Append after the first segment or FNC1 after data
// or twice, a segment that runs past the data bits, or a message without
// data.
int qrDecodeSegments(int dataCodewords);
