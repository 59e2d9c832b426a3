/*
 * Checks that the spin box pads values below ten with a leading zero, showing 5 as "05", shows
 * longer values whole, showing 2024 as "2024", and keeps value() as the number.
 */
#include "app/shell/fixedLengthSpinBox.h"

#include <gtest/gtest.h>

namespace {

TEST(FixedLengthSpinBoxTest, ShowsItsValueWithAtLeastTwoDigits)
{
    const struct {
        int value;
        const char *text;
    } cases[] = {{0, "00"}, {5, "05"}, {9, "09"}, {12, "12"}, {59, "59"}, {100, "100"}, {2024, "2024"}};
    fixedLengthSpinBox spin(nullptr);
    spin.setRange(0, 9999);
    for (const auto &c : cases) {
        spin.setValue(c.value);
        EXPECT_EQ(spin.text(), QLatin1String(c.text)) << c.value;
        EXPECT_EQ(spin.value(), c.value);
    }
}

}  // namespace
