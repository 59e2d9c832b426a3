// GS1 element strings told from texts that are none, on element strings
// written by hand from the GS1 Application Identifier table.

#include "engine/linear/Gs1ElementStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    const char *name;
    std::string text;
    bool valid;
};

class ElementStrings : public ::testing::TestWithParam<TextCase> {};

TEST_P(ElementStrings, AreKnownIdentifiersWithDataOfTheirLengthAndCharacters)
{
    const std::string &t = GetParam().text;
    EXPECT_EQ(gs1_element_strings(reinterpret_cast<const unsigned char *>(t.data()), static_cast<int>(t.size())),
              GetParam().valid);
}

// "\x81" is the FNC1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ElementStrings,
    ::testing::Values(
        TextCase{"Gtin", "0198898765432106", true},
        // Predefined lengths follow one another without an FNC1, or with one.
        TextCase{"PredefinedLengthsBackToBack", "01988987654321061599123131030017501012A", true},
        TextCase{"Fnc1AfterAPredefinedLength", "0198898765432106\x81" "3103001750", true},
        TextCase{"VariableLengthsEndedByFnc1", "10ABC123\x81" "422123\x81" "21123456\x81" "423012345678901", true},
        TextCase{"LeadingFnc1", "\x81" "0109501101530003", true},
        TextCase{"FourDigitIdentifierWithDecimalPoint", "392" "1" "1234\x81" "8008" "12345678", true},
        TextCase{"InternalCompanyCode", "99!\"%&'()*+,-./:;<=>?_az", true},
        // The tail of bits read with a latch their encoder did not write.
        TextCase{"LettersWhereAnIdentifierStands", "1012A\x81" "W2U2Q50mRZ405s69&", false},
        TextCase{"NoIdentifierStartsWith04", "04123456", false},
        TextCase{"PredefinedLengthCutShort", "01988987654321", false},
        TextCase{"FixedNumericFieldWithALetter", "01988987654321A6", false},
        TextCase{"NumericVariableFieldWithALetter", "30" "12A", false},
        TextCase{"VariableLengthTooLong", "10" "ABCDEFGHIJKLMNOPQRSTU", false},
        TextCase{"VariableLengthEmpty", "10\x81" "21A", false},
        TextCase{"SpaceIsNoGs1Character", "21AB C", false},
        TextCase{"TwoFnc1", "10A\x81\x81" "21B", false},
        TextCase{"MeasureDecimalPointOutOfRange", "317" "0001750", false},
        TextCase{"Empty", "", false}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

}  // namespace
