#pragma once

// The Data Matrix finder object and its camera constants.

// Aperture reduction of the camera in pixels.
float GetApertureReductionAmount();
