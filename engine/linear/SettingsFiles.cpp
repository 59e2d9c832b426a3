/*
 * Loads and saves up to four scanner Settings records and their calibration texts, with the file
 * names taken from the engine record. Each loop starts at record 1 and then asks
 * settings_record_exists, given the MuxSystem byte of record 1, whether the next index exists. It
 * stops at the first missing record or failing file. A binary record is accepted only at exactly
 * SETTINGS_RECORD_SIZE bytes and is then completed by complete_record. Writes go through
 * begin_file_replacement and commit_file_replacement, so each file is replaced whole. A
 * calibration text that does not open leaves its record with DEFAULT_BOARD_VALUE.
 */
#include "engine/linear/SettingsFiles.h"

#include <cstdio>

#include "QuilmarkCore/Quilmark.h"
#include "engine/device/Board.h"
#include "engine/device/EngineFiles.h"

namespace {

constexpr int RECORD_COUNT = 4;

// Maps a 0-based index to its settings file name. The index must lie in 0..RECORD_COUNT-1, which
// every caller's loop bound or range check keeps.
const char* setup_file(const Quilmark* q, int index)
{
    const char* const names[RECORD_COUNT] = {q->setup_file_1, q->setup_file_2, q->setup_file_3, q->setup_file_4};
    return names[index];
}

const char* cal_file(const Quilmark* q, int index)
{
    const char* const names[RECORD_COUNT] = {q->cal_file_1, q->cal_file_2, q->cal_file_3, q->cal_file_4};
    return names[index];
}

// The loops call this on every step, so after read_contrast2 reads record 1, the MuxSystem of the
// new record 1 decides which further records are read.
int record_1_mux(const Quilmark* q) { return static_cast<uint8_t>(q->settings[0]->MuxSystem()); }

// Fixes applied to every record read: positions of the laser centres follow
// the scan centres, in sixteenths of a sample.
void complete_record(Settings* record)
{
    // Password texts in the clear from older files are not kept.
    record->ClearPasswords();
    // A zero reverse centre counts as unset, and the forward centre is used instead. Example:
    // Center 300 and ReverseCenter 0 give ReverseCenter 300, Lfcenter 4800 and Lrcenter 4800.
    if (record->ReverseCenter() == 0)
        record->SetReverseCenter(static_cast<int16_t>(record->Center()));
    record->SetLfcenter(static_cast<uint32_t>(record->Center()) * 16u);
    record->SetLrcenter(static_cast<uint32_t>(static_cast<int32_t>(record->ReverseCenter()) * 16));
}

void set_default_board_values(Settings* record)
{
    record->SetPotSettings0(DEFAULT_BOARD_VALUE);
    record->SetPotSettings1(DEFAULT_BOARD_VALUE);
    record->SetPotSettings2(DEFAULT_BOARD_VALUE);
    record->SetPotSettings3(DEFAULT_BOARD_VALUE);
}

// Reads one calibration text into record. Record 1 keeps the board values
// read before a malformed entry; the others take them only from a whole text.
// Levels are taken only from a whole text with both levels non-zero.
bool read_calibration_text(const char* path, Settings* record, bool firstRecord)
{
    // A missing text leaves the record with default board values; the false return stops the
    // caller's loop.
    FILE* f = open_engine_file(path, "r");
    if (f == nullptr) {
        set_default_board_values(record);
        return false;
    }
    int v0 = 0;
    int v1 = 0;
    // Pre-filled with the current values, so the fields fscanf does not reach keep them when
    // record 1 takes a partial read.
    long board[4] = {record->PotSettings0(), record->PotSettings1(), record->PotSettings2(),
                     record->PotSettings3()};
    // read is the number of fields converted: 6 for a whole text, fewer or EOF (-1) for a short or
    // malformed one.
    const int read = std::fscanf(f, "%d %d %ld %ld %ld %ld", &v0, &v1, &board[0], &board[1], &board[2], &board[3]);
    std::fclose(f);
    // Example: a text of only "40 220 1900" gives read 3. Record 1 then sets its first board value
    // to 1900 and keeps the other three, while records 2..4 keep all four.
    if (read == 6 || firstRecord) {
        record->SetPotSettings0(static_cast<uint32_t>(board[0]));
        record->SetPotSettings1(static_cast<uint32_t>(board[1]));
        record->SetPotSettings2(static_cast<uint32_t>(board[2]));
        record->SetPotSettings3(static_cast<uint32_t>(board[3]));
    }
    // Zero levels are refused, so a text with unset levels cannot overwrite calibrated ones.
    if (read == 6 && v0 != 0 && v1 != 0) {
        record->SetV0(static_cast<int16_t>(v0));
        record->SetV1(static_cast<int16_t>(v1));
    }
    if (read != 6)
        std::fprintf(stderr, "%s: expected two levels and four board values\n", path);
    // True means only that the file opened, even when its contents were refused, so read_reflect2
    // goes on to the next record.
    return true;
}

}  // namespace

bool settings_record_exists(int index, int muxSystem)
{
    // Example: MuxSystem 9 gives low3 1 and low4 9, so index 1 exists but 2 and 3 do not.
    // MuxSystem 3 gives low3 3, so indices 1 and 2 exist.
    const int low3 = muxSystem & 7;
    const int low4 = muxSystem & 15;
    switch (index) {
    case 0:
        return true;
    case 1:
        return low3 != 0 || low4 >= 9;
    case 2:
        return low3 >= 3 || low4 >= 10;
    case 3:
        return low3 >= 4 || low4 >= 11;
    default:
        return false;
    }
}

int read_contrast2_for_one(const char* path, Settings* record)
{
    FILE* f = open_engine_file(path, "rb");
    if (f == nullptr)
        return 0;
    // One byte larger than a record, so a longer file reads SETTINGS_RECORD_SIZE+1 bytes and is
    // refused.
    uint8_t bytes[SETTINGS_RECORD_SIZE + 1];
    const size_t length = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    // A shorter or longer file is not a record of this layout: taking part of
    // it would mix its bytes with the ones already in the record.
    if (length != SETTINGS_RECORD_SIZE) {
        std::fprintf(stderr, "%s is not a settings record of %d bytes; its settings were not loaded\n", path,
                     SETTINGS_RECORD_SIZE);
        return 0;
    }
    // The record is overwritten only after the whole file has been read and its length checked.
    std::memcpy(record->bytes, bytes, SETTINGS_RECORD_SIZE);
    complete_record(record);
    return 1;
}

int read_contrast2(Quilmark* q)
{
    int count = 0;
    for (int i = 0; i < RECORD_COUNT; ++i) {
        // Index 0 is never checked, so record 1 is always attempted.
        if (i > 0 && !settings_record_exists(i, record_1_mux(q)))
            break;
        if (!read_contrast2_for_one(setup_file(q, i), q->settings[i]))
            break;
        ++count;
    }
    return count;
}

int write_contrast2(Quilmark* q, int records)
{
    int count = 0;
    for (int i = 0; i < RECORD_COUNT && i < records; ++i) {
        if (i > 0 && !settings_record_exists(i, record_1_mux(q)))
            break;
        FILE* f = begin_file_replacement(setup_file(q, i));
        if (f == nullptr)
            break;
        // A copy is written, so clearing the passwords leaves the live record untouched.
        Settings record = *q->settings[i];
        record.ClearPasswords();
        std::fwrite(record.bytes, 1, SETTINGS_RECORD_SIZE, f);
        // A failed commit stops the loop; the files of earlier records stay written and counted.
        if (!commit_file_replacement(f, setup_file(q, i)))
            break;
        ++count;
    }
    return count;
}

void read_reflect2(Quilmark* q)
{
    for (int i = 0; i < RECORD_COUNT; ++i) {
        if (i > 0 && !settings_record_exists(i, record_1_mux(q)))
            break;
        const bool opened = read_calibration_text(cal_file(q, i), q->settings[i], i == 0);
        // The board follows the analog settings of the active record.
        setup_current_scanner(0);
        if (!opened)
            break;
    }
}

int read_calfile(Quilmark* q, char digit)
{
    // '1' maps to index 0. Any character outside '1'..'4' returns 0 without touching a record.
    const int index = digit - '1';
    if (index < 0 || index >= RECORD_COUNT)
        return 0;
    return read_calibration_text(cal_file(q, index), q->settings[index], index == 0) ? 1 : 0;
}

int write_reflect2(Quilmark* q)
{
    int count = 0;
    for (int i = 0; i < RECORD_COUNT; ++i) {
        if (i > 0 && !settings_record_exists(i, record_1_mux(q)))
            break;
        FILE* f = begin_file_replacement(cal_file(q, i));
        if (f == nullptr)
            break;
        const Settings* record = q->settings[i];
        // Board values are printed as signed 32-bit numbers, the form read_calibration_text parses
        // with %ld and casts back to uint32_t.
        std::fprintf(f, "%d %d \n%ld %ld %ld %ld\n", record->V0(), record->V1(),
                     static_cast<long>(static_cast<int32_t>(record->PotSettings0())),
                     static_cast<long>(static_cast<int32_t>(record->PotSettings1())),
                     static_cast<long>(static_cast<int32_t>(record->PotSettings2())),
                     static_cast<long>(static_cast<int32_t>(record->PotSettings3())));
        if (!commit_file_replacement(f, cal_file(q, i)))
            break;
        ++count;
    }
    return count;
}
