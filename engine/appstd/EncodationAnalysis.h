#pragma once

// The codeword-by-codeword encodation table of the decoders that the reports
// print; one instance, created at engine start.
class EncodationAnalysis {
public:
    EncodationAnalysis();
    ~EncodationAnalysis();
    EncodationAnalysis(const EncodationAnalysis &) = delete;
    EncodationAnalysis &operator=(const EncodationAnalysis &) = delete;

    // Empties the table for the symbol of symbologyCode; formatCodewords false
    // means the decoder passes its codewords as its own text.
    void InitEncodationAnalysis(int symbologyCode, bool formatCodewords);
    // Appends a row: codewords, mode number, what they mean; printable 1 shows
    // the interpretation as stored.
    void AddCodewordInterpretation(const char *codewords, int mode, const char *interpretation, int printable);
};

extern EncodationAnalysis *encodationAnalysis;
