/*
 * Holds the global Aztec decode record and the candidate and orientation tables, builds both
 * capacity tables from the layer geometry, and allocates and copies decode records.
 * Init_Aztec_params readies the global record. AllocAztecMem builds a separate working record from
 * the memory bank, with its own message buffer and with reference grids sized from the global
 * record's current size. SaveAztecDecodedData copies decoded state from one record into another,
 * buffer contents included.
 */
#include "engine/aztec/AztecSymbol.h"

#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/MemoryBank.h"

// Global decode record; AllocAztecMem reads its size and writes its numClkTracks.
AZTEC_SYMBOL AztecSymbol;
AZTEC_SYMBOL *AztecDPM_orig = nullptr;
BE_CANDIDATE bullseyes[AZTEC_MAX_CANDIDATES];
int16_t be_index = 0;
ORIENT_MARK orient_pat[4];

namespace {

// The capacities follow from the layout: every layer is a band two modules
// wide around the core (radius 5 compact, 7 full-range), a side of layer L
// holding 2 (core width + 4L) bits, i.e. (core bits + 16 L) L bits in all.
// Full-range symbols also carry a reference-grid line every 16 modules from
// the centre, which the bands step over. Codewords are 6 bits up to 2
// layers, 8 up to 8, 10 up to 22 and 12 beyond; any leftover bits stay unused.
constexpr uint16_t codewordBits(int layers)
{
    return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12;
}

// Grows the radius by two rings per layer from the core, stepping over each full-range radius that
// is a multiple of 16. Example: full-range with 1 layer goes from 7 to 9, giving side 19 and (112
// + 16) = 128 bits, or 21 six-bit codewords; with 5 layers the radius passes 16 and ends at 18,
// giving side 37. The entry holds layers, side, whole codewords and codeword bits.
constexpr AztecCapacity capacity(int layers, bool compact)
{
    int radius = compact ? 5 : 7;
    for (int l = 0; l < layers; ++l)
        for (int ring = 0; ring < 2; ++ring) {
            ++radius;
            if (!compact && radius % 16 == 0) ++radius;
        }
    const int coreBits = compact ? 88 : 112;
    const uint16_t cwBits = codewordBits(layers);
    const uint32_t bits = static_cast<uint32_t>((coreBits + 16 * layers) * layers);
    return AztecCapacity{static_cast<uint16_t>(layers), static_cast<uint16_t>(2 * radius + 1), bits / cwBits, cwBits};
}

// Row i of each table is the symbol of i + 1 layers.
constexpr AztecCapacity fullRange(int i) { return capacity(i + 1, false); }
constexpr AztecCapacity compactRow(int i) { return capacity(i + 1, true); }

// What a record starts each attempt with: no candidate tried, a full-range
// dark-on-light symbol, no error locations.
void resetRecord(AZTEC_SYMBOL *s)
{
    s->candidate = -1;
    s->compact = 0;
    s->inverted = 0;
    s->errorLocCount = 0;
    s->gridFollowed = 0;
}

// The buffers every record has of its own.
void allocBuffers(AZTEC_SYMBOL *s)
{
    // Every buffer comes from the process memory pool and may be null, and SaveAztecDecodedData
    // tests each pointer before copying. Only erasures, errorLocs and the append ID start cleared.
    s->bits = static_cast<uint8_t *>(AllocFromMemoryBank(AZTEC_MAX_BITS, PROCESS_MEMORY_POOL));
    const uint32_t words = AZTEC_MAX_CODEWORDS * sizeof(int32_t);
    s->cwds = static_cast<int32_t *>(AllocFromMemoryBank(words, PROCESS_MEMORY_POOL));
    s->readCwds = static_cast<int32_t *>(AllocFromMemoryBank(words, PROCESS_MEMORY_POOL));
    s->erasures = static_cast<int32_t *>(AllocFromMemoryBank(words, PROCESS_MEMORY_POOL));
    s->errorLocs = static_cast<MySignedPoint *>(
        AllocFromMemoryBank(AZTEC_MAX_CODEWORDS * sizeof(MySignedPoint), PROCESS_MEMORY_POOL));
    if (s->erasures) std::memset(s->erasures, 0, words);
    if (s->errorLocs) std::memset(s->errorLocs, 0, AZTEC_MAX_CODEWORDS * sizeof(MySignedPoint));
    s->modeBits = static_cast<uint8_t *>(AllocFromMemoryBank(AZTEC_MODE_BITS, PROCESS_MEMORY_POOL));
    s->modeCwds =
        static_cast<int32_t *>(AllocFromMemoryBank(AZTEC_MODE_CODEWORDS * sizeof(int32_t), PROCESS_MEMORY_POOL));
    s->appendMsgBuff = static_cast<char *>(AllocFromMemoryBank(AZTEC_APPEND_ID_SIZE, PROCESS_MEMORY_POOL));
    if (s->appendMsgBuff) s->appendMsgBuff[0] = '\0';
    // msgBuff is not allocated here: it points at the shared outMsgBuf until AllocAztecMem gives
    // its record a buffer of its own.
    s->msgBuff = reinterpret_cast<char *>(outMsgBuf);
}

// Grid lines 0 .. lines - 1 of size points each.
int gridLines(int size) { return ((size - 1) >> 4) | 1; }

}  // namespace

const AztecCapacity SymbolCapacities[AZTEC_FULL_RANGE_LAYERS] = {
    fullRange(0),  fullRange(1),  fullRange(2),  fullRange(3),  fullRange(4),  fullRange(5),  fullRange(6),
    fullRange(7),  fullRange(8),  fullRange(9),  fullRange(10), fullRange(11), fullRange(12), fullRange(13),
    fullRange(14), fullRange(15), fullRange(16), fullRange(17), fullRange(18), fullRange(19), fullRange(20),
    fullRange(21), fullRange(22), fullRange(23), fullRange(24), fullRange(25), fullRange(26), fullRange(27),
    fullRange(28), fullRange(29), fullRange(30), fullRange(31)};

const AztecCapacity CompactSymbolCapacities[AZTEC_COMPACT_LAYERS] = {compactRow(0), compactRow(1), compactRow(2),
                                                                     compactRow(3)};

// Prepares the global record: reset flags, fresh buffers and an empty message in the shared
// outMsgBuf.
void Init_Aztec_params()
{
    AZTEC_SYMBOL *s = &AztecSymbol;
    resetRecord(s);
    allocBuffers(s);
    if (s->msgBuff) s->msgBuff[0] = '\0';
    s->msgLen = 0;
}

// Returns null if the record itself cannot be allocated; its buffers may still be null one by one.
AZTEC_SYMBOL *AllocAztecMem()
{
    auto *s = static_cast<AZTEC_SYMBOL *>(aligned_from_bank(sizeof(AZTEC_SYMBOL), PROCESS_MEMORY_POOL));
    if (!s) return nullptr;
    *s = AZTEC_SYMBOL{};
    resetRecord(s);
    allocBuffers(s);
    // The grids are sized from the global record's current side, so that size must be set before
    // the call; a side of 0 or less leaves both grids null.
    const int size = AztecSymbol.size;
    const int lines = gridLines(size);
    if (size > 0) {
        s->hGrid = AllocFloatPoints(static_cast<unsigned>(lines), static_cast<unsigned>(size));
        s->vGrid = AllocFloatPoints(static_cast<unsigned>(lines), static_cast<unsigned>(size));
    }
    // The line count is written to the global record, not to the new one.
    AztecSymbol.numClkTracks = lines;
    // Its own message buffer: the working record keeps the text while the
    // next attempt reads into the shared one.
    s->msgBuff = static_cast<char *>(AllocFromMemoryBank(OUT_MSG_BUF_SIZE, PROCESS_MEMORY_POOL));
    if (s->msgBuff) s->msgBuff[0] = '\0';
    return s;
}

// Copies the decoded state field by field. Buffer contents go into to's own buffers, each only
// when both pointers exist; pointers are never reassigned.
void SaveAztecDecodedData(AZTEC_SYMBOL *from, AZTEC_SYMBOL *to)
{
    to->hLine = from->hLine;
    to->vLine = from->vLine;
    to->candidate = from->candidate;
    to->moduleSize = from->moduleSize;
    to->inverted = from->inverted;
    to->compact = from->compact;
    std::memcpy(to->ringCenters, from->ringCenters, 4 * sizeof(MyFloatPoint));
    to->center = from->center;
    std::memcpy(to->corners, from->corners, sizeof to->corners);

    if (from->modeBits && to->modeBits) std::memcpy(to->modeBits, from->modeBits, AZTEC_MODE_BITS);
    if (from->modeCwds && to->modeCwds)
        std::memcpy(to->modeCwds, from->modeCwds, AZTEC_MODE_CODEWORDS * sizeof(int32_t));
    to->modeBitCount = from->modeBitCount;
    to->modeDataCwds = from->modeDataCwds;
    to->modeEccCwds = from->modeEccCwds;
    to->modeGaloisField = from->modeGaloisField;
    to->modePrimePoly = from->modePrimePoly;
    to->layers = from->layers;
    to->aztecDataCwds = from->aztecDataCwds;
    to->capLayers = from->capLayers;
    to->size = from->size;
    to->aztecCwds = from->aztecCwds;
    to->cwBits = from->cwBits;

    // Both records' grids hold at least the lines of the symbol copied.
    if (from->compact == 0 && from->size > 0 && from->hGrid && from->vGrid && to->hGrid && to->vGrid) {
        const int lines = 2 * ((from->size - 1) / 32) + 1;
        for (int k = 0; k < lines; ++k) {
            std::memcpy(to->hGrid[k], from->hGrid[k], from->size * sizeof(MyFloatPoint));
            std::memcpy(to->vGrid[k], from->vGrid[k], from->size * sizeof(MyFloatPoint));
        }
    }

    to->vLineType = from->vLineType;
    to->hLineType = from->hLineType;
    to->centerClkTrack = from->centerClkTrack;
    to->gridFollowed = from->gridFollowed;
    // The bits are copied only when bitCount is within AZTEC_MAX_BITS; otherwise to's bits keep
    // their old contents, while bitCount is still copied.
    if (from->bits && to->bits && from->bitCount <= static_cast<uint32_t>(AZTEC_MAX_BITS))
        std::memcpy(to->bits, from->bits, from->bitCount);
    const uint32_t words = AZTEC_MAX_CODEWORDS * sizeof(int32_t);
    if (from->cwds && to->cwds) std::memcpy(to->cwds, from->cwds, words);
    if (from->readCwds && to->readCwds) std::memcpy(to->readCwds, from->readCwds, words);
    if (from->erasures && to->erasures) std::memcpy(to->erasures, from->erasures, words);
    if (from->errorLocs && to->errorLocs)
        std::memcpy(to->errorLocs, from->errorLocs, AZTEC_MAX_CODEWORDS * sizeof(MySignedPoint));

    to->bitCount = from->bitCount;
    to->aztecEccCwds = from->aztecEccCwds;
    to->reservedCwds = from->reservedCwds;
    to->galoisField = from->galoisField;
    to->primePoly = from->primePoly;
    to->modeErrorsCorrected = from->modeErrorsCorrected;
    to->errorsCorrected = from->errorsCorrected;
    to->errorLocCount = from->errorLocCount;
    to->erasuresCorrected = from->erasuresCorrected;
    to->msgLen = from->msgLen;
    // The text is skipped when both records share one buffer, since it is already there, or when
    // the length is out of range; msgLen is set either way.
    if (from->msgBuff && to->msgBuff && from->msgBuff != to->msgBuff && from->msgLen > 0 &&
        from->msgLen <= OUT_MSG_BUF_SIZE)
        std::memcpy(to->msgBuff, from->msgBuff, static_cast<size_t>(from->msgLen));
    if (from->appendMsgBuff && to->appendMsgBuff) std::memcpy(to->appendMsgBuff, from->appendMsgBuff, AZTEC_APPEND_ID_SIZE);
    to->appendMsgLen = from->appendMsgLen;
    to->appendPosition = from->appendPosition;
    to->appendTotal = from->appendTotal;
    to->appendTerm = from->appendTerm;
    to->readerInit = from->readerInit;
    to->decodeState = from->decodeState;
    std::memcpy(to->anuCorners, from->anuCorners, sizeof to->anuCorners);
    std::memcpy(to->growthPoints, from->growthPoints, sizeof to->growthPoints);
    to->growthPass = from->growthPass;
    to->segmentAGrade = from->segmentAGrade;
    to->segmentBGrade = from->segmentBGrade;
    to->fpdGrade = from->fpdGrade;
    to->orientErrors = from->orientErrors;
    std::memcpy(to->modArray, from->modArray, sizeof to->modArray);
    to->decodeAperture = from->decodeAperture;
    to->decodeStickSize = from->decodeStickSize;
}
