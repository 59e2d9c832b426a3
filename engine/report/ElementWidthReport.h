#pragma once

// Element width report text.

// 1 while the character element lines print deviations and add each one to
// the traditional statistics.
extern unsigned char doTradParams;
