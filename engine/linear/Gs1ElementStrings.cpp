/*
 * Tells whether a decoded text parses as GS1 element strings by walking it one identifier at a
 * time against kRules. gs1_element_strings skips one leading FNC1 and takes the first rule whose
 * prefix, plus the optional next character, matches. The data then runs to the next FNC1 or the
 * text's end, cut to the rule's length when that length is fixed. The data must fit the rule's
 * length range and character set. Any mismatch, an empty text or a lone FNC1 gives false.
 */
#include "engine/linear/Gs1ElementStrings.h"

#include <cstring>

namespace {

constexpr unsigned char kFnc1 = 129;

// Identifiers: the prefix, followed by one digit from `first` to `last`
// when first is set; the data's shortest and longest length (equal for a
// predefined length) and whether it is all digits.
struct AiRule {
    const char *prefix;
    char first;
    char last;
    // Lengths count only the data, without the identifier and without any FNC1 that ends it.
    unsigned char shortest;
    unsigned char longest;
    bool numeric;
};

constexpr bool N = true;
constexpr bool X = false;

// A prefix with a digit range covers several identifiers in one rule: "430" with '2' to '6' covers
// 4302 to 4306, each allowing 1 to 70 characters.
constexpr AiRule kRules[] = {
    {"00", 0, 0, 18, 18, N},     {"01", 0, 0, 14, 14, N},     {"02", 0, 0, 14, 14, N},     {"03", 0, 0, 14, 14, N},
    {"10", 0, 0, 1, 20, X},      {"11", 0, 0, 6, 6, N},       {"12", 0, 0, 6, 6, N},       {"13", 0, 0, 6, 6, N},
    {"15", 0, 0, 6, 6, N},       {"16", 0, 0, 6, 6, N},       {"17", 0, 0, 6, 6, N},       {"20", 0, 0, 2, 2, N},
    {"21", 0, 0, 1, 20, X},      {"22", 0, 0, 1, 20, X},      {"235", 0, 0, 1, 28, X},     {"240", 0, 0, 1, 30, X},
    {"241", 0, 0, 1, 30, X},     {"242", 0, 0, 1, 6, N},      {"243", 0, 0, 1, 20, X},     {"250", 0, 0, 1, 30, X},
    {"251", 0, 0, 1, 30, X},     {"253", 0, 0, 13, 30, X},    {"254", 0, 0, 1, 20, X},     {"255", 0, 0, 13, 25, N},
    {"30", 0, 0, 1, 8, N},       {"31", '0', '6', 7, 7, N},   {"32", '0', '9', 7, 7, N},   {"33", '0', '7', 7, 7, N},
    {"34", '0', '9', 7, 7, N},   {"35", '0', '7', 7, 7, N},   {"36", '0', '9', 7, 7, N},   {"37", 0, 0, 1, 8, N},
    {"390", 0, 0, 2, 16, N},     {"391", 0, 0, 5, 19, N},     {"392", 0, 0, 2, 16, N},     {"393", 0, 0, 5, 19, N},
    {"394", '0', '3', 4, 4, N},  {"395", '0', '5', 6, 6, N},  {"400", 0, 0, 1, 30, X},     {"401", 0, 0, 1, 30, X},
    {"402", 0, 0, 17, 17, N},    {"403", 0, 0, 1, 30, X},     {"41", '0', '7', 13, 13, N}, {"420", 0, 0, 1, 20, X},
    {"421", 0, 0, 4, 12, X},     {"422", 0, 0, 3, 3, N},      {"423", 0, 0, 3, 15, N},     {"424", 0, 0, 3, 3, N},
    {"425", 0, 0, 3, 15, N},     {"426", 0, 0, 3, 3, N},      {"427", 0, 0, 1, 3, X},      {"430", '0', '1', 1, 35, X},
    {"430", '2', '6', 1, 70, X}, {"4307", 0, 0, 2, 2, X},     {"4308", 0, 0, 1, 30, X},    {"4309", 0, 0, 20, 20, N},
    {"431", '0', '1', 1, 35, X}, {"431", '2', '6', 1, 70, X}, {"4317", 0, 0, 2, 2, X},     {"4318", 0, 0, 1, 20, X},
    {"4319", 0, 0, 1, 30, X},    {"4320", 0, 0, 1, 35, X},    {"432", '1', '3', 1, 1, N},  {"432", '4', '5', 10, 10, N},
    {"4326", 0, 0, 6, 6, N},     {"433", '0', '3', 6, 7, X},  {"7001", 0, 0, 13, 13, N},   {"7002", 0, 0, 1, 30, X},
    {"7003", 0, 0, 10, 10, N},   {"7004", 0, 0, 1, 4, N},     {"7005", 0, 0, 1, 12, X},    {"7006", 0, 0, 6, 6, N},
    {"7007", 0, 0, 6, 12, N},    {"7008", 0, 0, 1, 3, X},     {"7009", 0, 0, 1, 10, X},    {"7010", 0, 0, 1, 2, X},
    {"7011", 0, 0, 6, 10, N},    {"702", '0', '2', 1, 20, X}, {"7023", 0, 0, 1, 30, X},    {"703", '0', '9', 3, 30, X},
    {"7040", 0, 0, 4, 4, X},     {"7041", 0, 0, 1, 4, X},     {"71", '0', '6', 1, 20, X},  {"723", '0', '9', 2, 30, X},
    {"7240", 0, 0, 1, 20, X},    {"7241", 0, 0, 2, 2, N},     {"7242", 0, 0, 1, 25, X},    {"7250", 0, 0, 8, 8, N},
    {"7251", 0, 0, 12, 12, N},   {"7252", 0, 0, 1, 1, N},     {"7253", 0, 0, 1, 40, X},    {"7254", 0, 0, 1, 40, X},
    {"7255", 0, 0, 1, 10, X},    {"7256", 0, 0, 1, 90, X},    {"7257", 0, 0, 1, 70, X},    {"7258", 0, 0, 3, 3, X},
    {"7259", 0, 0, 1, 40, X},    {"8001", 0, 0, 14, 14, N},   {"8002", 0, 0, 1, 20, X},    {"8003", 0, 0, 14, 30, X},
    {"8004", 0, 0, 1, 30, X},    {"8005", 0, 0, 6, 6, N},     {"8006", 0, 0, 18, 18, N},   {"8007", 0, 0, 1, 34, X},
    {"8008", 0, 0, 8, 12, N},    {"8009", 0, 0, 1, 50, X},    {"8010", 0, 0, 1, 30, X},    {"8011", 0, 0, 1, 12, N},
    {"8012", 0, 0, 1, 20, X},    {"8013", 0, 0, 1, 25, X},    {"8014", 0, 0, 1, 25, X},    {"8017", 0, 0, 18, 18, N},
    {"8018", 0, 0, 18, 18, N},   {"8019", 0, 0, 1, 10, N},    {"8020", 0, 0, 1, 25, X},    {"8026", 0, 0, 18, 18, N},
    {"8030", 0, 0, 1, 90, X},    {"8100", 0, 0, 6, 6, N},     {"8101", 0, 0, 10, 10, N},   {"8102", 0, 0, 2, 2, N},
    {"8110", 0, 0, 1, 70, X},    {"8111", 0, 0, 4, 4, N},     {"8112", 0, 0, 1, 70, X},    {"8200", 0, 0, 1, 70, X},
    {"90", 0, 0, 1, 30, X},      {"9", '1', '9', 1, 90, X},
};

// The 82 characters GS1 allows in an identifier's data.
bool gs1_character(unsigned char c)
{
    // Allows letters, digits, ':' to '?', '!', '"', '%' to '/' and '_'; space, '#', '$' and '@'
    // fail.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '?') || c == '!' || c == '"' ||
           (c >= '%' && c <= '/') || c == '_';
}

// The rule of the identifier at text, with its length; null for none.
const AiRule *identifier(const unsigned char *text, int left, int &aiLength)
{
    // The first matching rule is returned, with aiLength set to the prefix length plus one when a
    // digit range applies.
    for (const AiRule &rule : kRules) {
        const int n = static_cast<int>(std::strlen(rule.prefix));
        const int whole = rule.first != 0 ? n + 1 : n;
        // A rule longer than the text left never matches, so memcmp and text[n] stay inside the
        // text.
        if (whole > left || std::memcmp(text, rule.prefix, static_cast<size_t>(n)) != 0)
            continue;
        if (rule.first != 0 && (text[n] < rule.first || text[n] > rule.last))
            continue;
        aiLength = whole;
        return &rule;
    }
    return nullptr;
}

}  // namespace

bool gs1_element_strings(const unsigned char *text, int length)
{
    // Empty text, or a lone FNC1, holds no element string.
    int at = length > 0 && text[0] == kFnc1 ? 1 : 0;
    if (at >= length)
        return false;
    while (at < length) {
        int aiLength = 0;
        const AiRule *rule = identifier(text + at, length - at, aiLength);
        if (rule == nullptr)
            return false;
        at += aiLength;
        int end = at;
        // A variable field not ended by FNC1 takes the rest of the text: "10ABC21X" gives AI 10
        // the data "ABC21X", with no AI 21.
        while (end < length && text[end] != kFnc1)
            ++end;
        const int data = end - at;
        const bool predefined = rule->shortest == rule->longest;
        // A predefined length needs no FNC1 after it, and the next
        // identifier may follow at once.
        if (predefined && data > rule->longest)
            end = at + rule->longest;
        // Example: "0112345678901231" followed by "10ABC": the 19 characters after AI 01 are cut
        // to 14, and "10" follows at once with data "ABC", whose length 3 lies within 1 to 20.
        if (end - at < rule->shortest || end - at > rule->longest)
            return false;
        for (int k = at; k < end; ++k) {
            // Numeric rules take only '0' to '9'; all other rules take any gs1_character.
            if (rule->numeric ? (text[k] < '0' || text[k] > '9') : !gs1_character(text[k]))
                return false;
        }
        at = end;
        // One FNC1 after a field is skipped; a second in a row matches no identifier, so the check
        // fails.
        if (at < length && text[at] == kFnc1)
            ++at;
    }
    return true;
}
