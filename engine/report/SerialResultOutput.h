#pragma once

// The serial result output: each verification's result as one record of
// comma-separated "name:value" fields, as older instruments sent it to a PC
// over their serial port. On this device the port writes "serial.txt" in the
// working directory, and only when the settings' AutoSend byte is set.

struct Quilmark;

// Records are built only for these ComPort values (op_settings1).
constexpr int SERIAL_FIRST_PORT = 1;
constexpr int SERIAL_LAST_PORT = 6;
// The firmware number every record ends with.
constexpr const char *SERIAL_FIRMWARE = "3503";

// Hands the ComPort setting to the serial protocol set-up at engine start.
void InitTransferProtocol();
// Builds and sends the record of the current verification.
void send_results(Quilmark *record);
// One record each; flag goes to the general-information lines.
void send_linear_results(Quilmark *record, int flag);
void send_pdf_results(Quilmark *record, int flag);
void send_dmx_results();
void send_qr_results();
void send_non_decoded_info();
// Characters announced by the block data form: mode 0 counts 3 per byte
// below 100 and 4 per other byte, mode 1 counts 3 for NUL, tab, comma and
// slash, 1 for other bytes above 31 and 0 for other control bytes; any other
// mode or a length of 0 gives 0.
int count_chars_send(const unsigned char *data, int mode, int length);
// File transfer over the port; nothing on this device.
void send_file(const char *name);

// The pieces every record is made of, for the records built beside their
// symbology's decoder.
namespace serial_record {
// The text up to its NUL.
void send(const char *text);
// A field and its separator ", " in one piece: the port truncates
// "serial.txt" on every piece until the first comma of the run has been sent.
void send_field(const char *text);
// Date and time of the record, each followed by end, in the C locale's form
// whatever locale the program runs in.
void send_date_time(const char *end);
// V0 and V1, the black and white references (bytes 34 and 32), as fields.
void send_references();
// The firmware field, the port filled up to fill characters when fill is
// above 0, and the record's CR LF.
void send_firmware(int fill = 0);
}  // namespace serial_record
