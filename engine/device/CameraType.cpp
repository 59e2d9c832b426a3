#include "engine/device/CameraType.h"

// Set through QuilmarkCore::SetRemoteInfo; no known head (0) until then.
int typeOfRemote = 0;

int getCameraType() { return typeOfRemote; }
