#pragma once

// The keypad of the older instruments. The device has none: it always answers
// "no key", and a caller that waits for a key goes on at once.

int debounce();
int waitrel(int key);
int keypressed();
