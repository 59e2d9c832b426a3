#include <gtest/gtest.h>

#include <string>

#include "engine/linear/Fnc1Marks.h"

namespace {

std::string marks(int symbology, const std::string &text)
{
    std::string flags(text.size(), '\x7');
    linear_fnc1_marks(symbology, reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()),
                      reinterpret_cast<unsigned char *>(&flags[0]));
    return flags;
}

TEST(Fnc1MarksTest, MarksFnc1Bytes)
{
    // Code 128: an FNC1 byte is marked, the data byte 0x81 after an FNC4 is not.
    EXPECT_EQ(marks(6, "\x81" "10A\x81" "21"), std::string("\1\0\0\0\1\0\0", 7));
    EXPECT_EQ(marks(6, "A\x84\x81" "B"), std::string("\0\0\0\0", 4));
    // DataBar Expanded and composite components: every 0x81.
    EXPECT_EQ(marks(14, "10A\x81" "21"), std::string("\0\0\0\1\0\0", 6));
    EXPECT_EQ(marks(17, "\x84\x81"), std::string("\0\1", 2));
    // PDF417 and MicroPDF417 carry FNC1 as the byte 0x81.
    EXPECT_EQ(marks(15, "\x81" "10A"), std::string("\1\0\0\0", 4));
    EXPECT_EQ(marks(16, "10A\x81" "21"), std::string("\0\0\0\1\0\0", 6));
    // Other symbologies carry no FNC1 byte.
    EXPECT_EQ(marks(5, "\x81" "A"), std::string("\0\0", 2));
    EXPECT_EQ(marks(20, "\x81"), std::string("\0", 1));
}

}  // namespace
