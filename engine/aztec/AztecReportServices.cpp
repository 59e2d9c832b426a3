#include "engine/aztec/AztecReportServices.h"

// pending: the Aztec symbol record's size.
int AztecSize()
{
    return 0;
}

// pending: the Aztec report body.
void print_aztec_report() {}

// pending: the Aztec serial record.
void send_aztec_results() {}
