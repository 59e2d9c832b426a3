#pragma once

// The printed report of a QR Code or Micro QR symbol.

struct Quilmark;

void print_qr_report(Quilmark *record);
