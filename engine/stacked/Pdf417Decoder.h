#pragma once

// PDF417 search and decode over the stored scan lines: the decode flag of the
// current verification (the detection flag p_detected is with the report
// services).
extern char p_decoded;
