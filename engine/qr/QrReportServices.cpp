#include "engine/qr/QrReportServices.h"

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
