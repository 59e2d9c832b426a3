// Receipts of stored results on the receipt printer.

#include "app/shell/Utilities.h"

// pending: results leave the device (the stored receipt written to the
// receipt printer with the scan reflectance profile option off).
bool Utilities::Print(VerificationDetails *)
{
    return false;
}
