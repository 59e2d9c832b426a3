#include "engine/device/CameraType.h"

// pending: QuilmarkCore::SetRemoteInfo, which stores the head type here; until
// then no known head (0).
int typeOfRemote = 0;

int getCameraType() { return typeOfRemote; }
