#include "engine/linear/StoredScanDigitiser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QuilmarkCore/Settings.h"

CorrectionStruct correction;
uint16_t forward_flag;
uint16_t reverse_flag;
uint16_t forward_file;
uint16_t reverse_file;
uint16_t forward_file_written;
uint16_t reverse_file_written;
int deriv_thresh;

char nativeSerialNumber[NATIVE_SERIAL_SIZE];
char nativeWorkingDir[NATIVE_WORKING_DIR_SIZE];

namespace {

// The serial becomes part of a file name: only a plain word may, so that no
// serial can name a file outside the working folder.
bool serial_is_word(const char* serial)
{
    if (serial[0] == '\0')
        return false;
    for (const char* c = serial; *c != '\0'; ++c) {
        const bool word = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                          *c == '_' || *c == '-';
        if (!word)
            return false;
    }
    return true;
}

// One line holding exactly `wanted` decimal integers (and blanks); false for
// anything else, an over-long line or the end of the file.
bool read_numbers(FILE* f, int wanted, long* out)
{
    char line[64];
    if (std::fgets(line, sizeof line, f) == nullptr)
        return false;
    const size_t length = std::strlen(line);
    if (length == sizeof line - 1 && line[length - 1] != '\n')
        return false;
    const char* p = line;
    for (int i = 0; i < wanted; ++i) {
        char* end = nullptr;
        out[i] = std::strtol(p, &end, 10);
        if (end == p || out[i] < -0x7FFFFFFFL || out[i] > 0x7FFFFFFFL)
            return false;
        p = end;
    }
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    return *p == '\0';
}

}  // namespace

int correction_entries(int count)
{
    return count > 2 ? (count - 1) / 2 : 0;
}

int correction_file_name(int forward, char* out, size_t size)
{
    if (size == 0)
        return 0;
    out[0] = '\0';
    int written = -1;
    switch (currentSystemSetup->CameraPort()) {
    case 0: {
        if (!serial_is_word(nativeSerialNumber))
            return 0;
        const size_t dirLength = std::strlen(nativeWorkingDir);
        const char* separator = dirLength > 0 && nativeWorkingDir[dirLength - 1] != '/' ? "/" : "";
        written = std::snprintf(out, size, "%s%s%s%s", nativeWorkingDir, separator, nativeSerialNumber,
                                forward ? "_f.dat" : "_r.dat");
        break;
    }
    case 1:
        written = std::snprintf(out, size, "%s", forward ? "forport1.txt" : "revport1.txt");
        break;
    default:
        return 0;
    }
    if (written < 0 || static_cast<size_t>(written) >= size) {
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int LoadDist(const char* path, CorrectionRecord* record)
{
    std::memset(record, 0, sizeof *record);
    FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return 0;
    CorrectionRecord read{};
    long v[2];
    int32_t* const heads[7] = {&read.max_position,  &read.max_value,  &read.first_position, &read.first_value,
                               &read.last_position, &read.last_value, &read.count};
    bool ok = true;
    for (int32_t* head : heads) {
        if (!read_numbers(f, 1, v)) {
            ok = false;
            break;
        }
        *head = static_cast<int32_t>(v[0]);
    }
    ok = ok && read.count >= 0 && read.count <= CORRECTION_MAX_ELEMENTS;
    const int entries = ok ? correction_entries(read.count) : 0;
    for (int k = 0; ok && k < entries; ++k) {
        ok = read_numbers(f, 2, v);
        read.value[k] = static_cast<int32_t>(v[0]);
        read.position[k] = static_cast<int32_t>(v[1]);
    }
    std::fclose(f);
    if (!ok)
        return 0;
    *record = read;
    return 1;
}

int SaveDist(const char* path, const CorrectionRecord* record)
{
    if (record->count < 0 || record->count > CORRECTION_MAX_ELEMENTS)
        return 0;
    FILE* f = std::fopen(path, "w");
    if (f == nullptr)
        return 0;
    std::fprintf(f, "%d\n%d\n%d\n%d\n%d\n%d\n%d\n", record->max_position, record->max_value,
                 record->first_position, record->first_value, record->last_position, record->last_value,
                 record->count);
    const int entries = correction_entries(record->count);
    for (int k = 0; k < entries; ++k)
        std::fprintf(f, "%d    %d\n", record->value[k], record->position[k]);
    return std::fclose(f) == 0 ? 1 : 0;
}

void PlotCorrectedSRP(unsigned char*, int forward)
{
    if ((forward ? forward_file : reverse_file) == 0)
        return;
    // pending: the distance correction and aperture emulation of a stored
    // laser line (CorrectData, SimApr); until then a profile stays as measured.
}
