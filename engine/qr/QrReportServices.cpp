#include "engine/qr/QrReportServices.h"

// pending: set by the QR Code verification driver.
intptr_t q_decoded = 0;

// pending: the QR decode state's message text.
char *GetQRMessage()
{
    static char empty[1] = {'\0'};
    return empty;
}

// pending: the QR decode state's message length.
int GetQRMessageLength()
{
    return 0;
}
