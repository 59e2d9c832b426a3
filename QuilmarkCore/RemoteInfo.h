#pragma once

// Camera kind set through the facade: 0 standard camera, 1 direct-part-marking
// camera, 3 the further kind whose calibration text is marked "D1".
extern unsigned char isDPMCamera;
