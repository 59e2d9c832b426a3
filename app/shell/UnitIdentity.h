#pragma once

#include <QString>

class Eeprom;

// The unit's serial and assembly numbers, kept as two text lines (each ended
// by a line feed) at the start of the identity EEPROM. Configuration reads
// them at start and its identity setters and writeSerialNumber use these
// checks and this format.
class UnitIdentity
{
public:
    static const int kMaxLength = 32;

    // At most 32 printable ASCII characters (0x20 to 0x7E): what fits one
    // line of the EEPROM and reads back unchanged.
    static bool isValidNumber(const QString &text);

    // Reads the two numbers. A line longer than 32 characters is taken in
    // pieces of 32, each piece counting as one line; the first byte that is
    // neither printable nor a line feed (an erased or never written memory)
    // ends what is read. False, with both numbers empty, when the EEPROM
    // cannot be read.
    static bool read(Eeprom &eeprom, QString &serialNumber, QString &assemblyNumber);

    // Writes both numbers as two lines. False when either number is not valid
    // or the EEPROM cannot be written; nothing is written for invalid numbers.
    static bool write(Eeprom &eeprom, const QString &serialNumber, const QString &assemblyNumber);
};
