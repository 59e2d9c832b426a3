#pragma once

// Trace points of the two-dimensional code. They print nothing on this device
// and return 0.
int debugprintf(const char *format);
int debugprintf(const char *format, int a);
int debugprintf(const char *format, double a);
int debugprintf(const char *format, int a, int b);
int debugprintf(const char *format, unsigned a);
int debugprintf(const char *format, unsigned a, unsigned b);
int debugprintf(const char *format, float a, float b);
int debugprintf(const char *format, int a, int b, float c, float d);
