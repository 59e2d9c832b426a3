#include "engine/appstd/EncodationAnalysis.h"

EncodationAnalysis *encodationAnalysis = nullptr;

// pending: the table of codeword interpretations and its rows.
EncodationAnalysis::EncodationAnalysis() = default;

EncodationAnalysis::~EncodationAnalysis() = default;
