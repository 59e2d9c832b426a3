#pragma once

// What the report writers read of the last Aztec decode.

// Modules per side of the decoded symbol.
int AztecSize();
// Non-zero for a reader-initialisation symbol.
int IsReaderInitSymbol();
// Printed report body and serial record of the decoded Aztec symbol.
void print_aztec_report();
void send_aztec_results();
