#pragma once

// The type number of the connected camera head, as the application reports
// it through the facade; it selects per-head optical corrections.

extern int typeOfRemote;

int getCameraType();
