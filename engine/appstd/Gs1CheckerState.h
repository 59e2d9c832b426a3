#pragma once

// What the parts of the GS1 report checker share: the state of the check in
// progress and the steps every field check is built from. The element-string
// walk lives in Gs1ReportChecker.cpp, the coupon and secondary-data fields in
// Gs1CouponFields.cpp, the other structured AIs in Gs1SpecialAiFields.cpp.

#include <string>

#include "engine/appstd/Gs1ReportChecker.h"

namespace gs1check {

constexpr char GS = 0x1D;
constexpr char RS = 0x1E;

// Bits of the status word.
constexpr int FLAG_FAILED = GS1_CHECK_FAILED;
constexpr int FLAG_NEW_AI = 0x0800;
constexpr int FLAG_CHECK_DIGIT = 0x0010;
constexpr int FLAG_COUPON_STEP = 0x000F;

extern const char *const PASS;
extern const char *const FAIL;

// The cursor into the text, the AI being checked and the check's words.
extern char *strToDecode;
extern AiTableEntry curr_ai;
extern int flag;
extern int errorFlag;
extern int checkDigit;
// The data of the last AI or field.
extern std::string print_field;
// The month and the year of the date being read, for the day range: 0 and
// -1 until a valid field gives them.
extern int month;
extern long dateYear;
// Step counters of the multi-part fields; deciPoint -1 while the decimal
// point of a measure is next.
extern int numIterations;
extern int gdtiState;
extern int gcnState;
extern int deciPoint;

bool is_digit(char c);
void consume(int n);
void fail();
void expect_new_ai();
// The step's line: data, field name, "PASS" or "FAIL".
void set_line(const std::string &data, const std::string &name, const char *status);
// Weights 3 and 1 from the rightmost digit.
int calc_check(const std::string &digits);
void verify_fixed_num_with_check(int length, bool skipFirst, const std::string &name, bool stayInField);
// Exactly digits digits whose value lies in [low, high].
bool verify_fixed_numeric(const std::string &part, int low, int high, size_t digits = 2);
// Up to n characters of the field into part, never past the end of the
// data; false when the data ends first.
bool get_dataField(size_t n, std::string &part);
// One part of a multi-part field: n digits in [low, high] under name.
bool fixed_part(size_t n, int low, int high, const std::string &name);
void verify_numeric(bool fixedLength, int length, const std::string &name);
void verify_alphanumeric(bool fixedLength, int length, const std::string &name);
bool IsValidChar(char c);
void separator_step();

// The coupon and secondary-data fields (AIs 5, 22, 8100 to 8102, 8110).
void verify_coupon_ai5();
void verify_ai_22();
void verify_coupon();
void verify_ai_8110();
// Their state at the start of a check, and at the start of an AI's field.
void reset_coupon_state();
void reset_coupon_field();

// The other structured AIs.
void verify_measurement();
void verify_ai_with_iso();
// Digits with their check digit, then a serial when data other than a GS
// follows: the document type (AI 253, a serial of up to 17 digits), the
// coupon reference (AI 255, up to 12 digits), the returnable asset (AI 8003,
// up to 16 characters).
void verify_ai_253();
void verify_ai_255();
void verify_ai_8003();
void verify_ai_8008(int length);
void verify_ai_8010();
void verify_ai_8011();
void verify_ai_8200(int length);

}  // namespace gs1check
