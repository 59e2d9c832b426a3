#pragma once

// MicroPDF417 and composite line decoding: the detection and decode flags of
// the current verification.
extern char u_detected;
extern char u_decoded;
