#pragma once

// The length of a month, leap years counted (the Gregorian rule), for the
// date fields of the data checks.

#include <string>

// Days in month (1 to 12) of year; 31 for a month that is not one. A year
// below 0 is not known (not read yet, or not a number): February then has
// 29.
inline int days_in_month(long year, long month)
{
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    if (month != 2)
        return 31;
    if (year < 0)
        return 29;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return leap ? 29 : 28;
}

// The value of a two-digit field, or -1 when it is not two digits.
inline long two_digits(const std::string &field)
{
    if (field.size() != 2 || field[0] < '0' || field[0] > '9' || field[1] < '0' || field[1] > '9')
        return -1;
    return (field[0] - '0') * 10 + (field[1] - '0');
}

// The year a two-digit year field names, or -1 when it is not two digits.
// The years two digits name lie within 50 years of today (1951 to 2050 at
// the latest); read from 2000, each of them is leap exactly when the real
// one is.
inline long year_of_field(const std::string &yy)
{
    const long value = two_digits(yy);
    return value < 0 ? -1 : 2000 + value;
}
