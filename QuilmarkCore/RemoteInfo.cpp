#include "QuilmarkCore/RemoteInfo.h"

// Set through QuilmarkCore::SetRemoteInfo; a standard camera until then.
unsigned char isDPMCamera = 0;
