/*
 * Checks GS1 AIs whose data has inner parts, one report step per call, reading strToDecode and
 * marking failures with fail() and errorFlag. A finished field calls expect_new_ai so that the
 * next step reads a new AI. Multi-step AIs keep their place between calls in module counters
 * (deciPoint, numIterations, gdtiState, gcnState). Their steps therefore run only through repeated
 * calls made in order.
 */
#include "engine/appstd/Gs1CheckerState.h"
#include "engine/appstd/MonthDays.h"

#include <cstdlib>
#include <cstring>

namespace gs1check {

namespace {

bool part_id_char(char c)
{
    return (c >= 'A' && c <= 'Z') || is_digit(c) || c == '#' || c == '-' || c == '/';
}

// Digits with a check digit, then a serial when data other than a GS
// follows; *state counts the steps. A GS there closes the field with its
// separator line.
void verify_digits_check_serial(int *state, int digits, const std::string &name, bool alphanumericSerial,
                                int serialLength)
{
    // Counter values 0 and 1 both run the digits-with-check step, so two calls pass before the
    // serial. The third call resets the counter to 0 and reads either the serial or the closing
    // GS.
    if (*state < 2) {
        verify_fixed_num_with_check(digits, false, name, true);
        ++*state;
        return;
    }
    *state = 0;
    // A GS straight after the check digit means the field has no serial.
    if (*strToDecode == GS) {
        expect_new_ai();
        separator_step();
        return;
    }
    if (alphanumericSerial)
        verify_alphanumeric(false, serialLength, "Serial");
    else
        verify_numeric(false, serialLength, "Serial");
}

}  // namespace

void verify_measurement()
{
    // Below 0 means the one-digit decimal point (0 to 6) is still to be read. It is stored only
    // when fixed_part accepts it.
    if (deciPoint < 0) {
        if (fixed_part(1, 0, 6, "DEC. PT."))
            deciPoint = print_field[0] - '0';
        return;
    }
    // Reset first, so that the next measurement AI starts at its decimal point.
    deciPoint = -1;
    if (fixed_part(6, 0, 999999, curr_ai.title))
        expect_new_ai();
}

void verify_ai_with_iso()
{
    const int ai = curr_ai.ai;
    // 421 and 423 have no leading digit and start at the ISO code. 390 and 392 skip the ISO code
    // and go from the leading digit straight to the value.
    if (numIterations == 0 && (ai == 421 || ai == 423))
        numIterations = 1;
    if (numIterations == 1 && (ai == 390 || ai == 392))
        numIterations = 2;
    if (numIterations == 0) {
        fixed_part(1, 0, 15, ai == 703 ? "Processing Loc." : "Decimal Point");
        numIterations = 1;
    } else if (numIterations == 1) {
        fixed_part(3, 0, 999, ai == 391 || ai == 393 ? "ISO Currency Code" : "ISO Country Code");
        numIterations = 2;
    } else {
        // Back to 0 before the value, so that the next AI starts at its first step.
        numIterations = 0;
        if (curr_ai.type == 2)
            verify_alphanumeric(curr_ai.fixedLength != 0, curr_ai.length, curr_ai.title);
        else
            verify_numeric(curr_ai.fixedLength != 0, curr_ai.length, curr_ai.title);
    }
}

void verify_ai_253()
{
    verify_digits_check_serial(&gdtiState, 13, "Doc. Type", false, 17);
}

void verify_ai_255()
{
    verify_digits_check_serial(&gcnState, 13, "Coupon Ref.", false, 12);
}

void verify_ai_8003()
{
    // The counter here is numIterations, which verify_ai_with_iso also uses.
    verify_digits_check_serial(&numIterations, 14, curr_ai.title, true, 16);
}

void verify_ai_8008(int length)
{
    std::string shown;
    bool ok = true;
    int i = 0;
    // Everything up to GS or the end is consumed, but only the first length characters are shown.
    // Extra characters fail with GS1_ERROR_TOO_LONG, and a non-digit fails without stopping the
    // scan.
    for (; strToDecode[i] != '\0' && strToDecode[i] != GS; ++i) {
        if (!is_digit(strToDecode[i]))
            ok = false;
        if (i >= length) {
            ok = false;
            errorFlag |= GS1_ERROR_TOO_LONG;
            continue;
        }
        shown += strToDecode[i];
    }
    consume(i);
    const int count = i;
    // YY, MM, DD, HH, minutes, seconds as their pairs complete.
    bool monthOk = false;
    int mm = 0;
    long year = -1;
    // Only complete pairs are checked, six at most, and checking stops at the first failure. For
    // "24013115" the year comes from 24, month 1 passes, day 31 is tested against days_in_month
    // for that year and month, then hour 15.
    for (int pair = 0; ok && 2 * pair + 1 < static_cast<int>(shown.size()) && pair < 6; ++pair) {
        const std::string two = shown.substr(static_cast<size_t>(2 * pair), 2);
        switch (pair) {
        case 0:
            ok = verify_fixed_numeric(two, 0, 99);
            year = year_of_field(two);
            break;
        case 1:
            monthOk = verify_fixed_numeric(two, 1, 12);
            ok = monthOk;
            mm = std::atoi(two.c_str());
            break;
        case 2:
            if (monthOk)
                ok = verify_fixed_numeric(two, 1, days_in_month(year, mm));
            break;
        case 3: ok = verify_fixed_numeric(two, 0, 23); break;
        default: ok = verify_fixed_numeric(two, 0, 59); break;
        }
    }
    // count includes characters past length. An odd count or fewer than 8 fails, so YYMMDDHH is
    // the shortest text accepted.
    if (count % 2 != 0 || count < 8)
        ok = false;
    print_field = shown;
    set_line(shown, curr_ai.title, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

void verify_ai_8010()
{
    std::string data;
    bool ok = true;
    std::string name = curr_ai.title;
    for (int i = 0; strToDecode[i] != '\0' && strToDecode[i] != GS && strToDecode[i] != RS; ++i) {
        const char c = strToDecode[i];
        if (i > curr_ai.length) {
            ok = false;
            errorFlag |= GS1_ERROR_TOO_LONG;
            break;
        }
        data += c;
        // A non-digit among the first four characters renames the line "Comp. Prefix". That
        // character is shown and consumed, and whatever follows it is left in strToDecode.
        if (i < 4 && !is_digit(c)) {
            ok = false;
            name = "Comp. Prefix";
            break;
        }
        if (!part_id_char(c)) {
            ok = false;
            break;
        }
    }
    consume(static_cast<int>(data.size()));
    print_field = data;
    set_line(data, name, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

void verify_ai_8011()
{
    std::string data;
    bool ok = true;
    for (int i = 0; strToDecode[i] != '\0' && strToDecode[i] != GS && strToDecode[i] != RS; ++i) {
        if (i > curr_ai.length) {
            ok = false;
            errorFlag |= GS1_ERROR_TOO_LONG;
            break;
        }
        data += strToDecode[i];
        if (!is_digit(strToDecode[i])) {
            ok = false;
            break;
        }
    }
    consume(static_cast<int>(data.size()));
    // "0" alone passes, but a longer number starting with 0, such as "05", fails with
    // GS1_ERROR_LEADING_ZERO.
    if (ok && data.size() >= 2 && data[0] == '0') {
        ok = false;
        errorFlag |= GS1_ERROR_LEADING_ZERO;
    }
    print_field = data;
    set_line(data, curr_ai.title, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

void verify_ai_8200(int length)
{
    std::string data;
    bool ok = true;
    // Only GS or the end closes this field, not RS. The first character IsValidChar rejects, or
    // the one past length, stops the scan and is not consumed.
    for (int i = 0; strToDecode[i] != '\0' && strToDecode[i] != GS; ++i) {
        if (!IsValidChar(strToDecode[i]) || i >= length) {
            ok = false;
            break;
        }
        data += strToDecode[i];
    }
    consume(static_cast<int>(data.size()));
    print_field = data;
    set_line(data, curr_ai.title, ok ? PASS : FAIL);
    if (!ok)
        fail();
    expect_new_ai();
}

}  // namespace gs1check
