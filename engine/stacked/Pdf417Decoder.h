#pragma once

#include <cstdint>

// PDF417 search and decode over the stored scan lines: the decoder record
// that the search, the codeword matrix and the high-level decoder share, and
// the decode flag of the current verification (the detection flag p_detected
// is with the report services).
extern char p_decoded;

constexpr int PDF_MAX_ROWS = 90;
// Votes each of the three row-indicator values needs to be elected.
constexpr int PDF_MIN_VOTES = 12;
constexpr int PDF_MATRIX_COLUMNS = 32;
constexpr int PDF_CANDIDATES = 6;
constexpr int PDF_STREAM_LEN = 929;
// Erased and corrected positions of one correction: up to 928 erasures and
// the errors found with them.
constexpr int PDF_ERASURE_LIST_LEN = 1024;
// Decoded data: the most a symbol of 928 codewords carries (numeric
// compaction) and the terminating zero.
constexpr int PDF_DATA_LEN = 2711;
constexpr int PDF_FILE_ID_LEN = 2775;
constexpr int PDF_SEGMENT_INDEX_LEN = 6;
// The two longest labels of one text codeword and the terminating zero.
constexpr int PDF_INTERPRET_LEN = 28;

class PDF417Decoder {
public:
    // The three values the row indicators carry (ISO/IEC 15438).
    enum MATRIX_PARAM { DATA_COLUMNS = 0, ROW_GROUPS = 1, LEVEL_AND_ROWS = 2 };
    enum PDFHighLevelDecodeMode { TEXT_COMPACTION = 0, BYTE_COMPACTION = 1, NUMERIC_COMPACTION = 2 };
    enum PDFHighLevelTextCompactionSubMode { ALPHA = 0, LOWER = 1, MIXED = 2, PUNCTUATION = 3, NO_SUB_MODE = 4 };

    struct RowIndicatorVote {
        int32_t value;
        int32_t count;
    };

    // Per matrix cell (row, column counting both row indicators): up to six
    // codeword values seen and their vote weights, -1 = empty slot.
    int32_t candidateValue[PDF_CANDIDATES][PDF_MAX_ROWS][PDF_MATRIX_COLUMNS];
    int32_t candidateWeight[PDF_CANDIDATES][PDF_MAX_ROWS][PDF_MATRIX_COLUMNS];
    // The winning candidate of each cell, -1 = none.
    int32_t votedMatrix[PDF_MAX_ROWS][PDF_MATRIX_COLUMNS];
    // Final codewords, rows x numCols row-major with both row indicators.
    int32_t codewordMatrix[1109];
    int32_t numRows;
    // Columns including both row indicators.
    int32_t numCols;
    // Codewords of cwStream given to the high-level decoder.
    int32_t streamLength;
    int32_t secLevel;
    int32_t startCount;
    int32_t stopCount;
    // Composite component (codeword 920 in the second place).
    char isCCC;
    char isTruncated;
    char hasControlBlock;
    // Macro PDF417 segment index (five digits) and file ID (three digits per
    // codeword), zero-terminated.
    char segmentIndexText[PDF_SEGMENT_INDEX_LEN];
    char fileIdText[PDF_FILE_ID_LEN];
    // Data-region codewords as voted (-1 not read) and after correction; the
    // first codeword is the symbol length descriptor.
    int32_t rawStream[PDF_STREAM_LEN];
    int32_t cwStream[PDF_STREAM_LEN];
    int32_t correctionCount;
    // Erasure positions, then the positions the correction changed.
    int32_t erasureList[PDF_ERASURE_LIST_LEN];
    int32_t erasureCount;
    int32_t eccCount;
    RowIndicatorVote rowIndicatorVotes[3][3];
    unsigned char dataBytes[PDF_DATA_LEN];
    int32_t dataLength;
    int32_t readIndex;
    PDFHighLevelDecodeMode compactionMode;
    PDFHighLevelTextCompactionSubMode textSubMode;
    // Sub-mode of a pending one-character shift, NO_SUB_MODE = none.
    PDFHighLevelTextCompactionSubMode shiftSubMode;
    // The mode codeword that started the current compaction mode.
    int32_t latchCodeword;
    int32_t cwCount;
    // Per line during grading.
    char touchesOuterRow;
    char columnGraded[PDF_MATRIX_COLUMNS];
    int32_t maxRowCrossing;
    // What the codeword being interpreted means, for the encodation analysis.
    char interpretText[PDF_INTERPRET_LEN];

    // Characters of the text compaction sub-modes for the values 0 .. 29.
    static const char textCompactionAlphaKey[30];
    static const char textCompactionLowerKey[30];
    static const char textCompactionMixedKey[30];
    static const char textCompactionPunctKey[30];

    // Empties the row indicator votes and the start and stop counts.
    void ClearVYZList();
    // Start and stop search on the current scan, stored line `line`: marks,
    // directions and row numbers into the store, row indicator votes.
    void PDFFind(int line);
    // A start or stop pattern of `kind` at element i of the current scan,
    // stored line `line`: counted, its row indicator's row and vote, and
    // during a tilt measurement its edge as a point. Returns the row, -1
    // when the indicator was not read.
    int CountPattern(int line, int i, int kind);
    // Kind of the eight elements of the current scan from index (total
    // width): 0 none, 1 start, 2 stop, 3 start and 4 stop read right to left.
    static int IsPDFMark(int index, uint32_t width);
    // Edge-to-similar-edge distance of two adjacent elements in modules of a
    // 17-module pattern of the given width.
    static int SingleTDist(uint32_t a, uint32_t b, uint32_t width, uint32_t half);
    // Row number of a row indicator into the line's store field and its vote;
    // returns the row, -1 for a value no indicator has.
    int ExtractRowIDInfo(int line, int kind, int value);
    void AddVYZ(int param, int value);
    // Elects rows, columns and level from the votes; 1 when a symbol whose
    // geometry a valid PDF417 can have was detected.
    int PDFRowIDCalculation();

    // Votes the stored lines' rows into the matrix and corrects the stream;
    // 1 when the stream is (now) a codeword.
    int AssembleCWStream();
    // One pass over the stored lines: voting, or grading the codewords that
    // equal the corrected matrix.
    void PDFDecodeRows(bool grading);
    void DecodeRow(int first, uint32_t width, int step, int orientation, bool grading);
    void PutRowIntoMatrix(int *codewords, int *clusters, int *positions, bool grading);
    void PDFVoteCodeWord(int value, int weight, int row, int column);
    static int GetCWWeight(int column, const int *codewords, const int *clusters, int columns);
    // Truncation, grade matrices and the grading pass.
    void EvaluateGeneralCharacteristics();
    // Grades the codeword read at element `element` into cell (row, column).
    void GradeCodeword(int row, int column, int element);

    // The codeword value (cluster x 929 + codeword) of eight element widths
    // in scan order, read right to left when reverse is set; -1 when they
    // are no codeword.
    static int DecodePDFCodeWord(const uint32_t *elements, int reverse);

    // Decodes cwStream up to its symbol length descriptor into dataBytes.
    void PDFHighLevelDecode();
    // Each consumes one group of data codewords from readIndex.
    void TextCompaction();
    void ByteCompaction();
    void NumericCompaction();
    // One text value 0 .. 29 in a sub-mode.
    void TextCompactionSub(int value, PDFHighLevelTextCompactionSubMode subMode);
    // The Macro PDF417 fields after codeword 928.
    void ReadControlBlock();
    // Interpretation mode of the encodation analysis.
    static int GetEncodationMode(int mode, int subMode);
    // Decodes count codewords (the first the symbol length descriptor) into
    // out, zero-terminated; returns the data length. out holds PDF_DATA_LEN.
    int PerformHighLevelDecode(const int32_t *codewords, int count, char *out);

    // The left and right row-indicator codeword of a row of the last
    // assembled matrix; -1 for a row the symbol does not have or an
    // indicator no line read.
    int GetLeftIndicator(int row) const;
    int GetRightIndicator(int row) const;

    // The results of the last decode that the GetPDF... wrappers report.
    int GetCWCount() const { return cwCount; }
    int GetIsTruncated() const { return isTruncated; }
    int GetIsCCC() const { return isCCC; }
    const unsigned char *GetDataBuffer() const { return dataBytes; }
    int GetDataBufferLength() const { return dataLength; }
    const int32_t *GetCWBuffer() const { return codewordMatrix; }
    int GetNumRows() const { return numRows; }
    // Columns with both row indicators.
    int GetNumCols() const { return numCols; }
    int GetSecLevel() const { return secLevel; }
    int GetEccCWCount() const { return eccCount; }
    int GetErasureCount() const { return erasureCount; }
    const int32_t *GetErasureList() const { return erasureList; }
    // Corrections over all positions, the erasures among them included.
    int GetErrorCount() const { return correctionCount; }
    int GetHasControlBlock() const { return hasControlBlock; }
    const char *GetSegmentIndex() const { return segmentIndexText; }
    const char *GetFileID() const { return fileIdText; }

private:
    int DataEnd() const;
    void AppendByte(int byte);
    void Note(int32_t codeword, int mode, const char *text) const;
    void NoteGroup(int first, int count, int mode, const char *text) const;
    void ConsumeEciParameters(int count);
};

// The one decoder record, created by the first InitPDF and kept for the
// process.
extern PDF417Decoder *pdfDecoder;

// Creates pdfDecoder when needed and empties its votes.
void InitPDF();
// The search on the current scan, stored line `line`.
void FindPDF(int line);
// The election; sets p_detected and returns it.
int RunPDF();
// 1 when the search saw start or stop patterns on enough lines for their
// side to give the tilt, whether or not the row indicators elected a symbol.
int PDFPatternsSeen();
// Codeword matrix, correction, high-level decode and grading; sets p_decoded.
void VerifyPDF();

// Results of the last PDF417 decode (0 or null without a decoder record).
int GetPDFCodewordCount();
int GetIsTruncated();
const unsigned char *GetPDFDataBuffer();
int GetPDFDataBufferLength();
const int32_t *GetPDFCWBuffer();
int GetPDFRowCount();
// Columns with both row indicators.
int GetPDFColCount();
int GetPDFSecLevel();
int GetPDFEccCWCount();
int GetPDFErasureCount();
const int32_t *GetPDFErasureList();
int GetPDFErrorCount();
int GetPDFHasControlBlock();
const char *GetPDFSegmentIndex();
const char *GetPDFFileID();
// InitPDF, then PerformHighLevelDecode on pdfDecoder; 0 and an empty text
// when no record could be made.
int PerformPDFHighLevelDecode(const int32_t *codewords, int count, char *out);
// Appends a character to an interpretation text of PDF_INTERPRET_LEN bytes, a
// space as "<Space>".
void AddChar(char *text, char character);

// The row indicators of pdfDecoder (-1 without a decoder record).
int GetPDFLeftIndicator(int row);
int GetPDFRightIndicator(int row);
