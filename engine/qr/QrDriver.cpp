#include "engine/qr/QrDriver.h"

char *q_decoded = nullptr;

// pending: the QR Code decoder's Model 1 flag.
int IsQRModel1()
{
    return 0;
}
