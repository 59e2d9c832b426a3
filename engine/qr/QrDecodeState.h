#pragma once

// The decode state of the QR Code reader: one process-wide record of the
// symbol being decoded, the codeword buffers of the error correction and the
// list of modules read in error. Every decode attempt rewrites it; after the
// QR run it describes the reported decode.

#include <cstdint>

// Largest symbol: version 40, 177 modules a side, 3,706 codewords of which
// at most 2,956 carry data, in at most 81 blocks.
constexpr int QR_MAX_CODEWORDS = 3706;
constexpr int QR_MAX_DATA_CODEWORDS = 2956;
constexpr int QR_MAX_BLOCKS = 81;
constexpr int QR_TIMING_WIDTHS = 161;
// Entries of the list of modules in error.
constexpr int QR_ERROR_MODULES = 1976;

struct qrDecArgs {
    unsigned char *moduleBits;   // sampled modules, one bit each, row-major, MSB first (inBuf)
    unsigned char *messageText;  // decoded message, NUL-terminated (outMsgBuf)
    int32_t messageLength;       // bytes in messageText
    int32_t numCodewords;        // data and error-correction codewords of the symbol
    int32_t numDataCodewords;    // data codewords delivered by the error correction
    int32_t eccPerBlock;         // error-correction codewords per block
    int32_t numBlocks;           // Reed-Solomon blocks
    int32_t version;             // 1-40, or 1-4 for Micro QR M1-M4
    int32_t symbolSize;          // modules per side
    int32_t infoVersion;         // version from the version information; -1 unreadable
    int32_t eccLevel;            // 0 L, 1 M, 2 Q, 3 H
    int32_t eccMargin;           // least over the blocks of eccPerBlock - 2 x errors
    int32_t saCount;             // structured append: symbols in the set (1 without a header)
    int32_t saPosition;          // structured append: this symbol's position from 1
    uint8_t saParity;            // structured append: parity byte
    float hTimingWidths[QR_TIMING_WIDTHS];  // timing-pattern module widths
    float vTimingWidths[QR_TIMING_WIDTHS];
    float topSlope, leftSlope;
    float microPitchAcross, microPitchDown;
    int16_t isMicro;             // non-zero: the symbol is a Micro QR symbol
    uint16_t alignRows, alignCols;
    int32_t savedAperture;       // aperture and stick size of the decode that started
    int32_t savedStickSize;      //   the direct-part-marking aperture passes
    int32_t maskPattern;         // 0-7, Micro QR 0-3
    float apertureDiam;          // aperture of the reported decode
    int8_t model1;               // a QR Code Model 1 symbol was seen (and refused)
    int8_t outsideFov;           // a sampled module centre lay on or beyond the image border
    int32_t eci;                 // Extended Channel Interpretation; 3 without one
};

extern qrDecArgs qrDec;

// Nominal modules per side of the symbol being decoded: 21 + 4 (version - 1),
// or 11, 13, 15, 17 for Micro QR.
extern int32_t intqrsize;

// Codewords in reading (interleaved) order as read and after correction, the
// data codewords of all blocks block after block, the errors corrected per
// block, and the index in datapos of each codeword's first bit.
extern int32_t cw[QR_MAX_CODEWORDS];
extern int32_t corrcw[QR_MAX_CODEWORDS];
extern int32_t data[QR_MAX_DATA_CODEWORDS];
extern int32_t numErrorInBlock[QR_MAX_BLOCKS];
extern int32_t cwStartBitPos[QR_MAX_CODEWORDS];

// Modules in error (row, column) in the order found, and their count. The
// grading reads them; the driver empties the list before each attempt.
struct QrModule {
    int16_t row;
    int16_t column;
};
extern QrModule errormods[QR_ERROR_MODULES];
extern int nummoderrors;

// Appends a module to the list; a full list keeps what it holds.
void qr_mark_error_module(int row, int column);

// The module of data bit index (an entry of the placement walk in datapos);
// false when the index lies outside the walk's buffer.
bool qr_data_module(int index, QrModule *module);

// Modules per side of the symbol being decoded (intqrsize).
int GetQrSize();
int GetQRSize2();
