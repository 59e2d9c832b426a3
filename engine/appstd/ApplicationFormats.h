#pragma once

// The table-driven check of a linear symbol's data against fixed application
// formats (the health-industry primary and secondary formats, their GS1-128
// forms and a few GS1 product-number layouts), and the report lines of the
// format it matches, or matches furthest.

constexpr int APPLICATION_DOMAIN_COUNT = 3;
extern const char *const ApplicationDomainName[APPLICATION_DOMAIN_COUNT];

// Field types of a format.
enum ApplicationFieldType {
    FIELD_RANGE = 2,
    FIELD_NUMBERS = 3,
    FIELD_ALPHA = 4,
    FIELD_ALPHANUM = 5,
    FIELD_HIBC_CHARS = 6,
    FIELD_STRING = 7,
    FIELD_CHAR = 8,
    FIELD_MOD43 = 9,
    FIELD_MOD10 = 10,
    FIELD_MOD10_AFTER_THREE = 11,
};

struct ApplicationField {
    const char *name;
    int type;
    // 0: the rest of the text.
    unsigned char length;
    const char *expected;
    unsigned char expectedChar;
    int minimum;
    int maximum;
};

constexpr int APPLICATION_MAX_FIELDS = 10;
constexpr int APPLICATION_MAX_SYMBOLOGIES = 3;

struct ApplicationFormat {
    int domain;
    const char *name;
    unsigned char fieldCount;
    ApplicationField fields[APPLICATION_MAX_FIELDS];
    // Ended by 0.
    int symbologies[APPLICATION_MAX_SYMBOLOGIES];
};

constexpr int HIBC_FORMAT_COUNT = 15;
extern const ApplicationFormat HIBC_Formats[HIBC_FORMAT_COUNT];

// Checks text (FNC1 markers become '#' in place) of symbology code; 1 when a
// format matches whole, with the summary line in display_string. With a GS1
// data-format setting the printed GS1 report runs instead (not while the XML
// report is built) and its result is returned.
int check_applications(char *text, int symbologyCode);
// display_string with report line n of the last check: the format's name,
// the column header, then the field lines; null after the last.
char *ReportLines(int n);
// The format choice over count formats: 1 on a full match.
int CheckFormats(char *text, int symbologyCode, const ApplicationFormat *formats, int count);
// Fields of one format tested against text: the field count on a full
// match, the index of the first failing field, the field count + 1 when text
// is left over, -1 when the format does not take the symbology.
int CheckFields(const ApplicationFormat &format, const char *text, int symbologyCode);
// Whether the settings enable the domain; otherwise for an unknown domain.
int ApplicationEnabled(int domain, int otherwise);

// Field tests: 0 on pass, 1 on failure.
int test_numbers_only_field(const char *field);
int test_alpha_chars(const char *field);
int test_alphanum_chars(const char *field);
int test_hibc_chars(const char *field);
// The last character is the modulo-43 sum of the others' set positions.
int test_hibc_check(const char *text);
// Thirteen digits weighted 3, 1, 3, ... from the first, against the 14th.
int test_itf14_check(const char *text);
// Position of c in the 43-character health-industry set; -1 outside it.
int hibc_value(char c);
