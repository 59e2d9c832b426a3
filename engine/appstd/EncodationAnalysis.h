#pragma once

// The codeword-by-codeword encodation table of the decoders that the reports
// print; one instance, created at engine start.
class EncodationAnalysis {
public:
    EncodationAnalysis();
    ~EncodationAnalysis();
    EncodationAnalysis(const EncodationAnalysis &) = delete;
    EncodationAnalysis &operator=(const EncodationAnalysis &) = delete;
};

extern EncodationAnalysis *encodationAnalysis;
