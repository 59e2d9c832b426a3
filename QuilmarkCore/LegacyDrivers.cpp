/*
 * Passes the global Quilmark to send_results for the serial report.
 */
#include "QuilmarkCore/LegacyDrivers.h"

#include "QuilmarkCore/Quilmark.h"
#include "engine/report/SerialResultOutput.h"

void SendResults()
{
    send_results(&qm);
}
