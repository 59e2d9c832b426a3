#pragma once

// The result display of the older instruments (character display, keypad,
// VGA pages). This device has none of them; what the verification still
// reaches of it is kept: the message when a scan cannot be verified, which
// resets the accumulator, and the screen state the serial output saves.

// Current result screen and number of screens.
extern int subscreen;
extern int num_screens;
extern int fly_mode;

// Shows text on line 2 of the character display and clears the current
// accumulator for a new symbol.
void display_cant_verify_msg(const char *text);
void set_fly_mode(int value);
