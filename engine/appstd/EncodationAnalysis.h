#pragma once

#include <cstdint>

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
    // what they mean; printable 1 keeps the meaning as it stands.
    void AddCodewordInterpretation(const char *codewords, int mode, const char *interpretation, int printable);
    void AddCodewordInterpretation(unsigned char codeword, int mode, const char *interpretation);
    void AddCodewordInterpretation(unsigned char codeword, int mode, char interpretation, int printable);
    void AddCodewordInterpretation(const unsigned char *codewords, int count, int mode, const char *interpretation);
    // PDF417: one codeword by its low eight bits, count codewords by value.
    void AddCodewordInterpretation(unsigned char codeword, int mode, const char *interpretation, int count);
    void AddCodewordInterpretation(const int32_t *codewords, int count, int mode, const char *interpretation,
                                   int printable = 0);
};

extern EncodationAnalysis *encodationAnalysis;
