#pragma once

// The scan-line sampler's figures that the stored-line code and the unit
// conversions read.

// Samples per image pixel of the last sampling; 1 while no sampler exists.
int GetLastUsedSamplesPerPixel();
// Stores the samples per pixel of the sampler (nothing while none exists).
void SetLastUsedSamplesPerPixel(int samplesPerPixel);
// Mils spanned by one sample of the current sampling.
double GetMilsPerSample();
