#pragma once

// QR Code verification: non-null once the current verification decoded a QR
// Code or Micro QR symbol. A flag, not text: the message is GetQRMessage's.
extern char *q_decoded;
