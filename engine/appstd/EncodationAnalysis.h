#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One interpreted codeword or codeword group of the encodation table.
struct EncodationRow {
    std::string codewords;
    std::string mode;
    std::string interpretation;
    // 1: the interpretation is shown as stored; otherwise made printable.
    int printable = 0;
};

// The codeword-by-codeword encodation table of the decoders that the reports
// print; one instance, created at engine start.
class EncodationAnalysis {
public:
    EncodationAnalysis();
    ~EncodationAnalysis();
    EncodationAnalysis(const EncodationAnalysis &) = delete;
    EncodationAnalysis &operator=(const EncodationAnalysis &) = delete;

    // Empties the table for a new symbol: symbology 20 Data Matrix, 22 QR
    // Code, 15 PDF417, 0 none; formatCodewords when the table formats the
    // codeword values itself.
    void InitEncodationAnalysis(int symbology, bool formatCodewords);
    // Appends one row: the codewords, the encodation mode (0-26) in force and
    // what they mean; printable 1 keeps the meaning as it stands. Byte-string
    // codewords are the decoder's own text when the table does not format.
    void AddCodewordInterpretation(const char *codewords, int mode, char interpretation);
    void AddCodewordInterpretation(const unsigned char *codewords, int count, int mode, const char *interpretation);
    void AddCodewordInterpretation(const char *codewords, int mode, const char *interpretation, int printable);
    void AddCodewordInterpretation(const char *codewords, int mode, const char *interpretation);
    void AddCodewordInterpretation(unsigned char codeword, int mode, const char *interpretation, int printable);
    void AddCodewordInterpretation(unsigned char codeword, int mode, const char *interpretation);
    void AddCodewordInterpretation(unsigned char codeword, int mode, char interpretation, int printable);
    // Codeword values of the int forms are always formatted.
    void AddCodewordInterpretation(const int32_t *codewords, int count, int mode, const char *interpretation,
                                   int printable);
    void AddCodewordInterpretation(const int32_t *codewords, int count, int mode, const char *interpretation);
    void AddCodewordInterpretation(int codeword, int mode, const char *interpretation);

    // Row *cursor (zero-based) into destination (size bytes, NUL-terminated):
    // its codeword text, mode text, or interpretation (printable unless the
    // row says otherwise). A cursor outside the table becomes -1 and the
    // destination is left as it is.
    void GetCodeword(int *cursor, char *destination, size_t size) const;
    void GetMode(int *cursor, char *destination, size_t size) const;
    void GetResult(int *cursor, char *destination, size_t size) const;
    bool HasCodewords() const { return !rows.empty(); }

    // The name of an encodation mode; empty outside 0-26. The text stays
    // valid until the next lookup.
    const char *ModeToString(int mode);
    // Printable form: 33-126 as they stand, 0-32 as "<NU>".."<SP>", others
    // as "<xHH>".
    static std::string CreatePrintableString(const std::string &text);

private:
    void SetupCw(const unsigned char *codewords, int count);
    void SetupCw(const int32_t *codewords, int count);
    void SetCodewordText(const char *codewords);
    void Append(int mode, std::string interpretation, int printable);
    const EncodationRow *Row(int *cursor) const;

    int symbology = 0;
    std::string modeText;
    EncodationRow current;
    std::vector<EncodationRow> rows;
    bool formatCodewords = true;
};

extern EncodationAnalysis *encodationAnalysis;
