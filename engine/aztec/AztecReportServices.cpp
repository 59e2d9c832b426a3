#include "engine/aztec/AztecReportServices.h"

#include "engine/aztec/AztecSymbol.h"

int AztecSize()
{
    return AztecSymbol.size;
}

int IsReaderInitSymbol()
{
    return AztecSymbol.readerInit;
}

// pending: the Aztec report body.
void print_aztec_report() {}

// pending: the Aztec serial record.
void send_aztec_results() {}
