#include "QuilmarkCore/RemoteInfo.h"

// pending: QuilmarkCore::SetRemoteInfo, which stores the camera kind here.
unsigned char isDPMCamera = 0;
