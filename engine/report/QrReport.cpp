#include "engine/report/QrReport.h"

// pending: the QR Code report text.
void print_qr_report(Quilmark *) {}
