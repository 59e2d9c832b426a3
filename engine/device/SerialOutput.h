#pragma once

// The legacy serial result output, written to "serial.txt" in the working
// directory when the active setup's AutoSend byte is set. The file is
// re-created on every send until the first comma has been sent in this run,
// and appended to from then on.

constexpr const char *SERIAL_OUTPUT_FILE = "serial.txt";

// length -1 sends the text up to its NUL.
void rs232_send(const char *text, int length);
