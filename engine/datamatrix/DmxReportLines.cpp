#include "engine/datamatrix/DmxReportLines.h"

#include <cstdio>
#include <cstring>

#include "SRP_Files/SRPExp.h"
#include "engine/aztec/AztecDriver.h"
#include "engine/aztec/AztecReportServices.h"
#include "engine/datamatrix/DmxAccessors.h"
#include "engine/datamatrix/DmxReportServices.h"
#include "engine/datamatrix/DmxResults.h"
#include "engine/datamatrix/DmxRun.h"
#include "engine/datamatrix/DotQuality.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/qr/QrDriver.h"
#include "engine/qr/QrOverlays.h"
#include "engine/qr/QrReportServices.h"
#include "engine/report/ReportText.h"
#include "engine/xmlreport/ReportStrings.h"

namespace {

constexpr int kBytesPerLine = 8;
// The function character of Data Matrix data, and the byte it is shown as.
constexpr unsigned char kFnc1 = 232;
constexpr unsigned kGroupSeparator = 29;
constexpr int kPhraseModulationValues = 73;
constexpr int kPhraseQuadrant = 260;
// The symbology of QR Code modules in the scan-reflectance-profile area.
constexpr int kQrSymbology = 2;
constexpr int kAztecSymbology = 1;

// Appends text to display_string at *at, never past its end.
void append(int *at, const char *text) {
    const int room = DISPLAY_STRING_SIZE - *at;
    if (room <= 1) return;
    const int n = std::snprintf(display_string + *at, size_t(room), "%s", text);
    *at += n < room ? n : room - 1;
}

// One module of a modulation line: its value x 100 (or "**" from 100 up),
// also stored with its grade and dark flag in the current profile area.
void append_module(int *at, bool first, int col, int row, float m, unsigned char dark, int symbology) {
    const int value = int(m * 100.0f);
    char cell[16];
    if (value >= 100)
        std::snprintf(cell, sizeof cell, "%s**", first ? "" : " ");
    else
        std::snprintf(cell, sizeof cell, "%s%02d", first ? "" : " ", value);
    append(at, cell);
    SetCurrentSRPAreaModulationValueToRow(col, row, value, dark, GetGradeFomMod(value), symbology);
}

// One grid row of a Data Matrix, columns first .. last.
char *modulation_row(int row, int first, int last) {
    TdmFinder *f = reported_finder();
    int at = 0;
    display_string[0] = '\0';
    for (int col = first; col <= last; ++col) {
        unsigned char dark = 0;
        const float m = f->ModofModule(errbitlocations, bit_errors, findererrbitlocations, num_finder_errors, row,
                                       col, &dark);
        append_module(&at, col == first, col, row, m, dark, 0);
    }
    return display_string;
}

// Symbol row line - 1 of a QR Code, every column; null past the symbol.
char *qr_modulation_line(int line) {
    const int size = GetQrSize(), row = line - 1;
    if (row < 0 || row >= size) return nullptr;
    int at = 0;
    display_string[0] = '\0';
    for (int col = 0; col < size; ++col) {
        char bit = 0;
        const float m = PrintModValues(row, col, &bit);
        append_module(&at, col == 0, col, row, m, static_cast<unsigned char>(bit), kQrSymbology);
    }
    return display_string;
}

// Symbol row line - 1 of an Aztec Code, rows and columns counted from the
// centre; the line ends before it would pass 499 characters.
char *aztec_modulation_line(int line) {
    constexpr size_t kLongestLine = 499;
    const int size = AztecSize(), h = size / 2, row = line - 1 - h;
    if (line < 1 || line > size) return nullptr;
    int at = 0;
    display_string[0] = '\0';
    for (int col = -h; col <= h; ++col) {
        if (static_cast<size_t>(at) + 3 > kLongestLine) break;
        unsigned char dark = 0;
        const float m = PrintAztecModValue(row, col, &dark);
        append_module(&at, col == -h, col, row, m, dark, kAztecSymbology);
    }
    return display_string;
}

// A Data Matrix region block: its heading line and its rows.
struct Block {
    int number;  // 1 .. 4; 0 for the whole symbol without a heading
    int firstRow, lastRow, firstCol, lastCol;
};

int data_matrix_blocks(Block *blocks) {
    const int NR = dmx_total_symbol_rows(0), NC = dmx_total_symbol_cols(0);
    const int n = reported_finder() != nullptr ? reported_finder()->multiDataRegions : 0;
    if (n == 2) {
        blocks[0] = Block{1, -1, NR, -1, NC / 2 - 1};
        blocks[1] = Block{2, -1, NR, NC / 2, NC};
        return 2;
    }
    if (n == 4) {
        blocks[0] = Block{1, -1, NR / 2 - 1, -1, NC / 2 - 1};
        blocks[1] = Block{2, -1, NR / 2 - 1, NC / 2, NC};
        blocks[2] = Block{3, NR / 2, NR, -1, NC / 2 - 1};
        blocks[3] = Block{4, NR / 2, NR, NC / 2, NC};
        return 4;
    }
    blocks[0] = Block{0, -1, NR, -1, NC};
    return 1;
}

char *data_matrix_modulation_line(int line) {
    if (reported_finder() == nullptr || reported_finder()->verifyInfo == nullptr) return nullptr;
    Block blocks[4];
    const int count = data_matrix_blocks(blocks);
    int k = line - 1;
    for (int b = 0; b < count; ++b) {
        const Block &block = blocks[b];
        if (block.number != 0) {
            if (k == 0) {
                std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s %d", report_phrase(kPhraseQuadrant, "Quadrant"),
                              block.number);
                return display_string;
            }
            --k;
        }
        const int rows = block.lastRow - block.firstRow + 1;
        if (k < rows) return modulation_row(block.firstRow + k, block.firstCol, block.lastCol);
        k -= rows;
    }
    return nullptr;
}

}  // namespace

char *dm_ascii_text_lines(int line) {
    const unsigned char *data = nullptr;
    const unsigned char *flags = nullptr;
    int length = 0;
    if (d_decoded != nullptr) {
        data = dm_out();
        flags = dm_outFlags();
        length = dm_len();
    } else if (q_decoded != nullptr) {
        data = reinterpret_cast<const unsigned char *>(GetQRMessage());
        length = GetQRMessageLength();
    } else if (az_decoded != nullptr) {
        data = reinterpret_cast<const unsigned char *>(AztecMsg());
        flags = dm_outFlags();
        length = AztecMsgLen() < DM_OUT_FLAGS_SIZE ? AztecMsgLen() : DM_OUT_FLAGS_SIZE;
    }
    if (data == nullptr || line < 0) return nullptr;
    // Data that starts with FNC1 is shown from its second byte.
    if ((gs1FuncFlag & 1) != 0 && length > 0) {
        ++data;
        if (flags != nullptr) ++flags;
        --length;
    }
    const int first = kBytesPerLine * line;
    if (first > length) return nullptr;
    const int end = first + kBytesPerLine < length ? first + kBytesPerLine : length;
    int at = 0;
    display_string[0] = '\0';
    for (int k = first; k < end; ++k) {
        unsigned value = data[k];
        if (flags != nullptr && data[k] == kFnc1 && flags[k] == 1) value = kGroupSeparator;
        char cell[16];
        std::snprintf(cell, sizeof cell, "%s%03u", k == first ? "" : " ", value);
        append(&at, cell);
    }
    return display_string;
}

char *modValueTextLines(int line) {
    if (line < 0) return nullptr;
    if (line == 0) {
        std::snprintf(display_string, DISPLAY_STRING_SIZE, "%s",
                      report_phrase(kPhraseModulationValues, "Modulation Values"));
        return display_string;
    }
    if (d_decoded != nullptr) return data_matrix_modulation_line(line);
    if (q_decoded != nullptr) return qr_modulation_line(line);
    if (az_decoded != nullptr) return aztec_modulation_line(line);
    return nullptr;
}

char *PrepareAS9132AdvancedInfo(int side, int kind) {
    const ClockTrackDot *dots = clock_track_dots(side == 0 ? 0 : 1);
    const int kept = side == 0 ? left_ct_count : right_ct_count;
    const int half = (side == 0 ? dmx_total_symbol_cols(0) : dmx_total_symbol_rows(0)) / 2;
    // Only the dots this evaluation measured are printed.
    const int n = dots == nullptr ? 0 : half < kept ? half : kept;
    int at = 0;
    display_string[0] = '\0';
    for (int k = 0; k < n; ++k) {
        char cell[24];
        std::snprintf(cell, sizeof cell, "%.1f ", double(kind == 0 ? dots[k].width : dots[k].height));
        append(&at, cell);
    }
    return display_string;
}
