/*
 * Holds the result-screen state and shows the cannot-verify message; set_fly_mode only stores its
 * argument in fly_mode.
 */
#include "engine/report/LegacyResultDisplay.h"

#include "engine/device/CharacterDisplay.h"
#include "engine/linear/Accumulator.h"

int subscreen = 0;
int num_screens = 0;
int fly_mode = 0;

void display_cant_verify_msg(const char *text)
{
    lcd_puts_at(text, 1, 0);
    new_symbol();
}

void set_fly_mode(int value)
{
    fly_mode = value;
}
