/*
 * Holds the stored scan lines and moves them to and from the working sample buffer real_samples,
 * flipping them for negative images and reading each line's direction from bit 0 of its last
 * sample. It also hands out scan rows from the memory-bank slots, clips display images to a
 * saturation level and writes or reads sample lines in WID files. get_image_samples and
 * set_image_samples copy in opposite directions, both clamped to the stored row capacity. The WID
 * and element writers are driven by step numbers: 0 opens, 1 writes or reads one record, 2 closes.
 */
#include "engine/linear/ScanMemory.h"

#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/FacadeGlobals.h"
#include "QuilmarkCore/MemoryBank.h"
#include "QuilmarkCore/Settings.h"
#include "engine/device/EngineFiles.h"
#include "engine/linear/CurrentScan.h"
#include "engine/stacked/MultiScanStore.h"

// Stored scan lines, one per row; a null row is treated as absent by every accessor here.
unsigned char *image_scans[IMAGE_SCANS_LEN];
int scan_len[IMAGE_SCANS_LEN];
int scan_trim[IMAGE_SCANS_LEN];
int left_trim;
int scan_count;

// Direction of the current line, 0 or 1; the stored form of a line keeps it in bit 0 of its last
// sample.
uint8_t this_scan_dir;
int quimaster_sample_len;

unsigned char *memory_bank[MEM_BANK_SLOTS];
int availableMem[MEM_BANK_SLOTS];
int memScanAllocated;
int mem_scan_num;
int basic_mem_scan;
int currentScan;
int scanSizeLeft;
unsigned char *allocAddress;
int ImageScansAlloc;
int alloc_available;
int alloc_scan_num;

int save_to_file;
int save_one_scan_wid;
int save_image_text;
int get_from_file;
int save_dbp;

namespace {

// Bytes a stored row can hold: the rows are samplesPerScan long.
unsigned stored_row_capacity()
{
    // A negative samplesPerScan counts as no capacity, so every copy it bounds is empty.
    return samplesPerScan > 0 ? unsigned(samplesPerScan) : 0u;
}

// Bounds a length to both the stored row and real_samples; zero or negative lengths give 0.
unsigned clamp_length(long length)
{
    if (length <= 0)
        return 0;
    unsigned n = unsigned(length);
    const unsigned capacity = stored_row_capacity();
    if (n > capacity)
        n = capacity;
    if (n > unsigned(REAL_SAMPLES_LEN))
        n = REAL_SAMPLES_LEN;
    return n;
}

bool negative_image()
{
    const Settings *s = currentSystemSetup;
    return s->NegativeMode() == 1 || s->InvertImage() == 1;
}

// Mirrors the whole words of one stored line about e = V0 + V1 and turns the
// direction bit of the last whole word's last byte.
void mirror_line(int row, int e)
{
    if (row < 0 || row >= IMAGE_SCANS_LEN || image_scans[row] == nullptr)
        return;
    // Rounded down to a multiple of four, so a line of 10 samples mirrors 8 and flips bit 0 of
    // sample 7.
    unsigned n = clamp_length(scan_len[row]) & ~3u;
    if (n == 0)
        return;
    unsigned char *line = image_scans[row];
    for (unsigned k = 0; k < n; ++k) {
        const int x = line[k];
        // Levels at or above e become 0; with e = 200, a sample of 50 becomes 150.
        line[k] = static_cast<unsigned char>(x < e ? e - x : 0);
    }
    line[n - 1] ^= 1u;
}

int mirror_level()
{
    const Settings *s = currentSystemSetup;
    return s->V0() + s->V1();
}

constexpr const char *kWidTextFile = "widtxt.txt";
constexpr const char *kElementsFile = "bcels.dbp";

FILE *wid_file;
char wid_file_name[40];
FILE *wid_text_file;
FILE *wid_read_file;
char wid_read_file_name[40];

void put_u32_le(FILE *f, uint32_t v)
{
    // Least significant byte first: 300 is written as 0x2C, 0x01, 0x00, 0x00.
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void close_file(FILE *&f, const char *name)
{
    if (f != nullptr) {
        close_engine_file(f, name);
        f = nullptr;
    }
}

}  // namespace

unsigned get_image_samples(int row)
{
    if (row < 0 || row >= IMAGE_SCANS_LEN || image_scans[row] == nullptr) {
        sample_len = 0;
        return 0;
    }
    long length;
    // With a camera setup the length comes from the image object; otherwise the stored length is
    // used and the line's trim becomes the current left_trim.
    if (currentSystemSetup->Camera() != 0) {
        length = the_image->line_samples[row];
    } else {
        length = scan_len[row];
        left_trim = scan_trim[row];
    }
    const unsigned n = clamp_length(length);
    std::memcpy(real_samples, image_scans[row], n);
    sample_len = n;
    // The direction is taken only when at least one sample was copied; an empty line leaves
    // this_scan_dir as it was.
    if (n > 0)
        set_this_scan_dir(real_samples[n - 1] & 1);
    return sample_len;
}

void set_image_samples(int row)
{
    if (row < 0 || row >= IMAGE_SCANS_LEN || image_scans[row] == nullptr)
        return;
    // Only whole groups of four samples are written back, matching the span that mirror_line
    // rewrites.
    std::memcpy(image_scans[row], real_samples, clamp_length(long(sample_len)) & ~3u);
}

// Returns value unchanged in every case; the work is the side effect on the stored lines.
int invert_image_samples(int value)
{
    if (!negative_image())
        return value;
    if (currentSystemSetup->QuiMaster() != 0) {
        // Complements every stored sample from index 1 up to quimaster_sample_len; index 0 is left
        // as it is.
        for (int i = 1; i < quimaster_sample_len; ++i)
            set_quimaster_sample(i, ~quimaster_sample(i));
        return value;
    }
    const int e = mirror_level();
    // At most IMAGE_SCANS_LEN lines are mirrored, however large scan_count is.
    const int lines = scan_count < IMAGE_SCANS_LEN ? scan_count : IMAGE_SCANS_LEN;
    for (int row = 0; row < lines; ++row)
        mirror_line(row, e);
    return value;
}

void invert_scan_sample(int row)
{
    if (negative_image())
        mirror_line(row, mirror_level());
}

void set_this_scan_dir(int direction)
{
    this_scan_dir = static_cast<uint8_t>(direction);
}

int show_this_scan_dir()
{
    return this_scan_dir;
}

void scan_dir_needed(int d)
{
    // -2 asks for the direction opposite to the current line's; any other value is stored as
    // given.
    if (d == -2)
        needed_scan_dir = this_scan_dir == 0 ? 1 : 0;
    else
        needed_scan_dir = d;
}

int this_scan_is_fwd()
{
    // An empty line, or a length beyond the buffer, counts as not forward.
    if (sample_len == 0 || sample_len > unsigned(REAL_SAMPLES_LEN))
        return 0;
    return real_samples[sample_len - 1] & 1;
}

int this_scan_fwd_dir()
{
    return currentSystemSetup->ForwardSos() == this_scan_dir ? 1 : 0;
}

int quimaster_sample(int i)
{
    if (i < 0)
        return 0;
    // The QuiMaster samples form one flat run split into rows of QUIMASTER_ROW_LEN; index
    // QUIMASTER_ROW_LEN + 5 is row 1, column 5.
    const int row = i / QUIMASTER_ROW_LEN;
    const int column = i % QUIMASTER_ROW_LEN;
    if (row >= IMAGE_SCANS_LEN || image_scans[row] == nullptr || column >= int(stored_row_capacity()))
        return 0;
    return image_scans[row][column];
}

int set_quimaster_sample(int i, int value)
{
    if (i >= 0) {
        const int row = i / QUIMASTER_ROW_LEN;
        const int column = i % QUIMASTER_ROW_LEN;
        if (row < IMAGE_SCANS_LEN && image_scans[row] != nullptr && column < int(stored_row_capacity()))
            image_scans[row][column] = static_cast<unsigned char>(value);
    }
    // The low byte of value is returned whether or not the position existed and was written.
    return value & 0xFF;
}

unsigned char **setup_image_rows(unsigned char **rows)
{
    for (int i = 0; i < IMAGE_ROWS_LEN; ++i) {
        // Each row is IMAGE_ROWS_LEN bytes long; on a failed allocation the rows already taken
        // stay in rows and null is returned.
        rows[i] = static_cast<unsigned char *>(AllocFromMemoryBank(IMAGE_ROWS_LEN, GLOBAL_MEMORY_POOL));
        if (rows[i] == nullptr)
            return nullptr;
    }
    return rows;
}

void InitAllocScanMem()
{
    alloc_available = 0;
    alloc_scan_num = 0;
    mem_scan_num = 0;
}

int SetBasicMemAllocated(int p)
{
    basic_mem_scan = currentScan;
    return p;
}

void SetImageScansAllocated(int n)
{
    ImageScansAlloc = n;
}

int CheckImageScans()
{
    return ImageScansAlloc == IMAGE_SCANS_LEN ? 1 : 0;
}

int CheckMemoryScans()
{
    return memScanAllocated == MEM_BANK_SLOTS ? 1 : 0;
}

int InitMemScan(int v)
{
    mem_scan_num = basic_mem_scan;
    return v;
}

void InitMemAvailable()
{
    // Only slots that were allocated are reset to a full MEM_SLOT_SIZE, starting from
    // mem_scan_num; allocation then resumes at the start of that slot.
    const int last = memScanAllocated < MEM_BANK_SLOTS ? memScanAllocated : MEM_BANK_SLOTS;
    for (int i = mem_scan_num < 0 ? 0 : mem_scan_num; i < last; ++i)
        availableMem[i] = MEM_SLOT_SIZE;
    currentScan = mem_scan_num;
    scanSizeLeft = MEM_SLOT_SIZE;
    allocAddress = (mem_scan_num >= 0 && mem_scan_num < MEM_BANK_SLOTS) ? memory_bank[mem_scan_num] : nullptr;
}

int GetLastAllocatedScan()
{
    const int last = memScanAllocated < MEM_BANK_SLOTS ? memScanAllocated : MEM_BANK_SLOTS;
    // The first slot still fully free is returned; when none is, the answer is memScanAllocated.
    mem_scan_num = memScanAllocated;
    for (int i = 0; i < last; ++i) {
        if (availableMem[i] == MEM_SLOT_SIZE) {
            mem_scan_num = i;
            break;
        }
    }
    return mem_scan_num;
}

void InitMemoryBankVars()
{
    InitAllocScanMem();
    for (int &left : availableMem)
        left = MEM_SLOT_SIZE;
}

unsigned char *alloc_from_scan_mem(int size)
{
    if (size <= 0 || size > QUIMASTER_ROW_LEN || alloc_scan_num >= IMAGE_SCANS_LEN)
        return nullptr;
    // A row already present in image_scans is handed back as it is; only a missing row is carved
    // from the current slot. Either way the next call moves to the next row.
    unsigned char *block = image_scans[alloc_scan_num];
    if (block == nullptr) {
        // A slot with too little left fails the call and does not move on to another slot.
        if (allocAddress == nullptr || scanSizeLeft < size)
            return nullptr;
        block = allocAddress;
        allocAddress += size;
        scanSizeLeft -= size;
        if (currentScan >= 0 && currentScan < MEM_BANK_SLOTS)
            availableMem[currentScan] = scanSizeLeft;
    }
    ++alloc_scan_num;
    return block;
}

unsigned char **make_display_image(unsigned char **image, unsigned char **)
{
    return image;
}

unsigned char **make_display_image_mmx(unsigned char **image)
{
    if (currentSystemSetup->DoBlur() != 0 && bmp != nullptr)
        return bmp->blurredRows;
    return image;
}

void saturate_image(unsigned char **rows, int low, int high)
{
    int level;
    // With low 30 and high 180, mode 2 clips at 105, mode 3 at 80, and any other mode at 130.
    switch (currentSystemSetup->UseSaturatedImage()) {
    case 2:
        level = low + (high - low) / 2;
        break;
    case 3:
        level = low + (high - low) / 3;
        break;
    default:
        level = high - (high - low) / 3;
        break;
    }
    // Pixels are only ever lowered to the level, never raised.
    if (level < 0)
        level = 0;
    for (int r = 0; r < imageHeight; ++r)
        for (int c = 0; c < imageWidth; ++c)
            if (rows[r][c] > level)
                rows[r][c] = static_cast<unsigned char>(level);
}

int save_image_data(const char *name, int step)
{
    const bool wanted =
        currentSystemSetup->SaveWidMode() != 0 || save_to_file != 0 || save_one_scan_wid != 0;
    const bool quimaster = currentSystemSetup->QuiMaster() != 0;
    switch (step) {
    case 0: {
        close_file(wid_file, wid_file_name);
        close_file(wid_text_file, kWidTextFile);
        // Any open files are closed before this check, so step 0 without saving wanted leaves
        // nothing open.
        if (!wanted)
            return 0;
        std::snprintf(wid_file_name, sizeof wid_file_name, "%s",
                      (name != nullptr && name[0] != '\0') ? name : "BCIMAGE.WID");
        wid_file = open_engine_file(wid_file_name, "wb");
        if (wid_file == nullptr)
            return 0;
        // Two-byte header; each record after it is a four-byte little-endian count followed by
        // that many sample bytes.
        std::fwrite("WT", 1, 2, wid_file);
        if (save_image_text)
            wid_text_file = open_engine_file(kWidTextFile, "wb");
        return 1;
    }
    case 1:
        if (wid_file == nullptr)
            return 0;
        // A QuiMaster record holds the flat sample run; any other holds real_samples up to
        // sample_len, capped at the buffer.
        if (quimaster) {
            const int n = quimaster_sample_len > 0 ? quimaster_sample_len : 0;
            put_u32_le(wid_file, uint32_t(n));
            for (int i = 0; i < n; ++i) {
                const unsigned v = unsigned(quimaster_sample(i));
                std::fputc(int(v), wid_file);
                if (wid_text_file != nullptr)
                    std::fprintf(wid_text_file, "%u\r\n", v);
            }
        } else {
            const unsigned n = sample_len <= unsigned(REAL_SAMPLES_LEN) ? sample_len : unsigned(REAL_SAMPLES_LEN);
            put_u32_le(wid_file, n);
            std::fwrite(real_samples, 1, n, wid_file);
            if (wid_text_file != nullptr)
                for (unsigned i = 0; i < n; ++i)
                    std::fprintf(wid_text_file, "%u\t", unsigned(real_samples[i]));
        }
        if (wid_text_file != nullptr)
            std::fputs("\r\n", wid_text_file);
        return 1;
    case 2:
        close_file(wid_file, wid_file_name);
        close_file(wid_text_file, kWidTextFile);
        return 1;
    default:
        return 0;
    }
}

int get_image_data(const char *name, int step)
{
    if (!get_from_file)
        return 0;
    switch (step) {
    case 0: {
        close_file(wid_read_file, wid_read_file_name);
        std::snprintf(wid_read_file_name, sizeof wid_read_file_name, "%s", name != nullptr ? name : "");
        wid_read_file = open_engine_file(wid_read_file_name, "rb");
        if (wid_read_file == nullptr)
            return -1;
        char header[2];
        if (std::fread(header, 1, 2, wid_read_file) != 2 || header[0] != 'W' ||
            (header[1] != 'T' && header[1] != 'I')) {
            close_file(wid_read_file, wid_read_file_name);
            return -1;
        }
        return 1;
    }
    case 1: {
        if (wid_read_file == nullptr)
            return 0;
        unsigned char b[4];
        if (std::fread(b, 1, 4, wid_read_file) != 4)
            return 0;
        uint32_t count = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        // A count larger than real_samples is cut to the buffer's size.
        if (count > uint32_t(REAL_SAMPLES_LEN))
            count = REAL_SAMPLES_LEN;
        const size_t got = std::fread(real_samples, 1, count, wid_read_file);
        // A short read sets sample_len to the bytes that actually arrived.
        sample_len = unsigned(got);
        return int(got);
    }
    case 2:
        close_file(wid_read_file, wid_read_file_name);
        return 1;
    default:
        return 0;
    }
}

int save_load(int n)
{
    if (!save_dbp)
        return n;
    FILE *f = open_engine_file(kElementsFile, "ab");
    if (f == nullptr)
        return n;
    // Up to MAX_ELEMENTS values are appended, each on its own line five characters wide, and a 0
    // line ends the group; n is returned unchanged.
    const int count = n < MAX_ELEMENTS ? n : MAX_ELEMENTS;
    for (int i = 0; i < count; ++i)
        std::fprintf(f, "%5lu\r\n", static_cast<unsigned long>(load_buf[i]));
    std::fprintf(f, "%5u\r\n", 0u);
    close_engine_file(f, kElementsFile);
    return n;
}

int scan_pos[IMAGE_SCANS_LEN];
// -1 until scan_dir_needed stores a direction.
int needed_scan_dir = -1;
