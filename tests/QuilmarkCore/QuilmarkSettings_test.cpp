/*
 * Checks the settings record's defaults and setters. A QuilmarkSettings holder owns one system
 * block and two context blocks, reached through its pointers or through context(n). The tests
 * cover the system and context defaults, and show that a write to one context leaves the other
 * alone. They also cover how the ladder orientation shares the camera value and how password texts
 * are clipped and terminated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/QuilmarkSettings.h"

TEST(QuilmarkSettings, DefaultsOfTheSystemBlock)
{
    QuilmarkSettings holder;
    const QuilmarkSystemSettings& s = *holder.systemSettings;
    EXPECT_EQ(s.GetSystemVersion(), 0u);
    EXPECT_EQ(s.GetSystemMid_Zone(), 500u);
    EXPECT_EQ(s.GetSystemElementNoiseThresh(), 2);
    EXPECT_EQ(s.GetSystemTraverseLength(), 117);
    EXPECT_EQ(s.GetSystemWhiteRef(), 85);
    EXPECT_EQ(s.GetSystemBlackRef(), 5);
    EXPECT_EQ(s.GetSystemMilFactor(), 570u);
    EXPECT_EQ(s.GetSystemV0(), 0);
    EXPECT_EQ(s.GetSystemV1(), 255);
    EXPECT_EQ(s.GetSystemMagFactor(), 1000u);
    EXPECT_EQ(s.GetSystemCamera(), 1);
    EXPECT_EQ(s.GetSystemLfcenter(), 64000);
    EXPECT_EQ(s.GetSystemPixelMil(), 200);
    EXPECT_EQ(s.GetSystemLiveOn(), 1);
    EXPECT_EQ(s.GetSystemUseContinuousGrading(), 0);
    EXPECT_EQ(s.GetSystemWhiteRefMeasured(), 0);
    // No built-in password.
    EXPECT_STREQ(s.GetSystemAdminPassword(), "");
    EXPECT_STREQ(s.GetSystemAdvancedPassword(), "");
}

TEST(QuilmarkSettings, DefaultsOfTheContextBlocks)
{
    QuilmarkSettings holder;
    // Both context blocks start from the same defaults; the loop runs the same checks on each.
    for (const QuilmarkContextSettings* c : {holder.contextSettings1, holder.contextSettings2}) {
        EXPECT_EQ(c->GetContextIncludeNd(), 1);
        EXPECT_EQ(c->GetContextAutoPrint(), 1);
        EXPECT_EQ(c->GetContextSpotSize(), 6);
        EXPECT_EQ(c->GetContextWavelength(), 660);
        EXPECT_EQ(c->GetContextImageAperture(), 60);
        EXPECT_EQ(c->GetContextDoBlur(), 1);
        EXPECT_EQ(c->GetContextDmxAperture(), 50);
        EXPECT_EQ(c->GetContextMaxiAperture(), 50);
        EXPECT_EQ(c->GetContextNumericPassGrade(), 0.0f);
        EXPECT_EQ(c->GetContextNumScans(), 10);
        EXPECT_EQ(c->GetContextUnicodeData(), 0);
    }
}

TEST(QuilmarkSettings, ContextsAreIndependent)
{
    QuilmarkSettings holder;
    holder.contextSettings2->SetContextDmxEnabled(1);
    holder.contextSettings2->SetContextImageAperture(0x800 | 100);
    EXPECT_EQ(holder.contextSettings1->GetContextDmxEnabled(), 0);
    EXPECT_EQ(holder.contextSettings1->GetContextImageAperture(), 60);
    // context(n) gives the second block only for 2; every other number tried, 0 and 3 included,
    // falls back to the first.
    EXPECT_EQ(holder.context(2), holder.contextSettings2);
    for (int n : {0, 1, 3})
        EXPECT_EQ(holder.context(n), holder.contextSettings1);
}

TEST(QuilmarkSettings, LadderOrientationIsBitFourOfCamera)
{
    QuilmarkSystemSettings s;
    // The orientation is the value 4 within the camera setting: camera 1 becomes 5, and clearing
    // it gives 1 again. Setting the camera outright replaces the whole value, orientation
    // included.
    s.SetSystemLadderOrientation(1);
    EXPECT_EQ(s.GetSystemCamera(), 5);
    s.SetSystemLadderOrientation(0);
    EXPECT_EQ(s.GetSystemCamera(), 1);
    s.SetSystemLadderOrientation(1);
    s.SetSystemCamera(2);
    EXPECT_EQ(s.GetSystemCamera(), 2);
}

TEST(QuilmarkSettings, PasswordTextsAreStoredTerminated)
{
    QuilmarkSystemSettings s;
    s.SetSystemAdminPassword("123");
    // The compare reads the whole field of SETTINGS_PASSWORD_SIZE bytes, so it also requires that
    // size to be 10 and every byte after the text to be zero.
    EXPECT_EQ(std::string(s.GetSystemAdminPassword(), SETTINGS_PASSWORD_SIZE), std::string("123\0\0\0\0\0\0\0", 10));
    // Longer texts keep 9 characters so the field stays a terminated text.
    s.SetSystemAdvancedPassword("abcdefghijkl");
    EXPECT_STREQ(s.GetSystemAdvancedPassword(), "abcdefghi");
    // A null text clears the field to an empty one.
    s.SetSystemAdvancedPassword(nullptr);
    EXPECT_STREQ(s.GetSystemAdvancedPassword(), "");
}

TEST(QuilmarkSettings, PassGradesAreStoredAsGiven)
{
    QuilmarkContextSettings c;
    c.SetContextPassGrade(3);
    // The numeric grade keeps the float as given, so 2.7f compares equal with no tolerance.
    c.SetContextNumericPassGrade(2.7f);
    EXPECT_EQ(c.GetContextPassGrade(), 3);
    EXPECT_EQ(c.GetContextNumericPassGrade(), 2.7f);
}
