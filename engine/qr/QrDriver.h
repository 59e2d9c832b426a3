#pragma once

// The QR Code and Micro QR verification run: aperture choice, image
// preparation, the two search passes, the automatic-aperture, stick-size and
// direct-part-marking aperture ladders, and the application-standard check
// of the decoded message.

#include <cstdint>

#include "QuilmarkCore/Geometry.h"

// QR Code verification: non-null once the current verification decoded a QR
// Code or Micro QR symbol. A flag, not text: the message is GetQRMessage's.
extern char *q_decoded;
// The direct-part-marking decodes at 50 % and 80 % of X and their partial
// overall grades.
extern intptr_t q_decoded_fifty;
extern intptr_t q_decoded_eighty;
extern int32_t q_decoded_fifty_grade;
extern int32_t q_decoded_eighty_grade;
// A cancel was seen while the dot-peen image was prepared.
extern int16_t exitflag;

// One decode attempt at the current aperture: image preparation and two
// search passes; the decoded flag (also left in q_decoded).
char *DecodeQR();
// One pass of finder search and decoding; 1 when the symbol decoded.
int qr_decode(const Aline *searchLine, int pass);
// Snapshot and restore of the decode state of the aperture passes.
void SaveQRDecodedData();
void RestoreQRDecodedData();
// Nominal X dimension of the decoded symbol, hundredths of a mil, from the
// measured module pitch.
int qr_nominal_x();
