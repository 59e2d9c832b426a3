#pragma once

// The serial result output of the verification results.

// Hands the ComPort setting to the serial protocol set-up at engine start.
void InitTransferProtocol();
