#include "engine/report/SerialResultOutput.h"

// pending: the serial protocol set-up with the ComPort setting.
void InitTransferProtocol() {}
