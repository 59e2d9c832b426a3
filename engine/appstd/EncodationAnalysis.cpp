#include "engine/appstd/EncodationAnalysis.h"

EncodationAnalysis *encodationAnalysis = nullptr;

// pending: the table of codeword interpretations and its rows.
EncodationAnalysis::EncodationAnalysis() = default;

EncodationAnalysis::~EncodationAnalysis() = default;

// pending: the codeword encodation analysis; until then no row is kept.
void EncodationAnalysis::InitEncodationAnalysis(int, bool) {}

// pending: the codeword encodation analysis; until then no row is kept.
void EncodationAnalysis::AddCodewordInterpretation(unsigned char, int, const char *) {}

// pending: the codeword encodation analysis; until then no row is kept.
void EncodationAnalysis::AddCodewordInterpretation(unsigned char, int, char, int) {}

// pending: the codeword encodation analysis; until then no row is kept.
void EncodationAnalysis::AddCodewordInterpretation(const unsigned char *, int, int, const char *) {}

// pending: the codeword encodation analysis; until then no row is kept.
void EncodationAnalysis::AddCodewordInterpretation(const char *, int, const char *, int) {}

// pending: the codeword encodation analysis; until then no row is kept.
void EncodationAnalysis::AddCodewordInterpretation(unsigned char, int, const char *, int) {}

// pending: the codeword encodation analysis; until then no row is kept.
void EncodationAnalysis::AddCodewordInterpretation(const int32_t *, int, int, const char *, int) {}
