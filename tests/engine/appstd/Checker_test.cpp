/*
 * Checks the state of ApplicationStdMain before, between and after runs. A run goes through
 * Gs1Checker::check, which returns a Gs1Outcome holding the not-checked and failed flags, the
 * header and the error lines; the tests then call the checker held in c.checker directly. With no
 * standard selected, a run is not checked, and the getters set their cursors to -1 while leaving
 * the output buffer unchanged. InitApplicationStdMain brings a checker that has run back to
 * not-checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QuilmarkCore/Settings.h"
#include "engine/appstd/ApplicationStdMain.h"
#include "tests/engine/appstd/Gs1Check.h"

namespace {

constexpr int DMX = 20;

TEST(CheckerTest, NoStandardSelected)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    const std::string data = "\xE8" "0109501101530003";
    const Gs1Outcome o = c.check({DMX, data, flags_at(data.size(), {0}), 0});
    EXPECT_EQ(o.notChecked, 1);
    EXPECT_EQ(o.failed, 0);
    EXPECT_EQ(o.header, "");
    // The getters leave their outputs as they were and end their cursors.
    char out[APPSTD_TEXT_SIZE] = "untouched";
    int i = 3, j = 4;
    c.checker->GetFieldTitleString(&i, &j, out);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(j, -1);
    // GetFieldTitleString has just set i to -1, so it is reset before the next getter.
    i = 0;
    c.checker->GetErrorString(&i, out);
    EXPECT_EQ(i, -1);
    c.checker->CreateHeaderString(0, out);
    EXPECT_STREQ(out, "untouched");
}

TEST(CheckerTest, BeforeTheFirstRunNothingIsActive)
{
    qmtest::TempDir dir;
    ApplicationStdMain checker;
    EXPECT_EQ(checker.IsAppStdNotChecked(), 1);
    EXPECT_EQ(checker.AppStdFailed(), 0);
    EXPECT_STREQ(checker.GetAppStdHeader(), "");
    char out[APPSTD_TEXT_SIZE] = "untouched";
    int i = 0;
    checker.GetWarningString(&i, out);
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(i, -1);
}

TEST(CheckerTest, InitResetsTheVerdictAndTheAcceptanceText)
{
    qmtest::TempDir dir;
    Gs1Checker c;
    const std::string data = "\xE8" "0109501101530003";
    c.check({DMX, data, flags_at(data.size(), {0})});
    EXPECT_EQ(c.checker->IsAppStdNotChecked(), 0);
    // A 400-character text is accepted but kept as its first 299 characters.
    // InitApplicationStdMain then clears it along with the verdict.
    c.checker->SetAcceptanceCriteriaStr(reinterpret_cast<const unsigned char *>(std::string(400, 'a').c_str()));
    EXPECT_EQ(c.checker->IsAcceptanceCriteriaValid(), 1);
    EXPECT_EQ(std::strlen(c.checker->GetAcceptanceCriteriaStr()), 299u);
    c.checker->InitApplicationStdMain();
    EXPECT_EQ(c.checker->IsAppStdNotChecked(), 1);
    EXPECT_EQ(c.checker->IsAcceptanceCriteriaValid(), 0);
}

// Each standard names itself in the header; the envelope's "25P" field has
// no valid issuing agency code ("X"), so every one of them fails it.
TEST(CheckerTest, HeadersOfTheStandards)
{
    struct Case {
        int iso, mil, hibc, revision;
        const char *header;
    };
    const Case cases[] = {
        {1, 0, 0, 0, "ISO15434 Application Data Format"},
        {0, 0, 1, 0, "HIBC Application Data Format"},
        {0, 1, 0, 1, "MIL-STD-130L Application Data Format"},
        {0, 1, 0, 2, "MIL-STD-130L-ch1 Application Data Format"},
        {0, 1, 0, 4, "MIL-STD-130M Application Data Format"},
        {0, 1, 0, 8, "MIL-STD-130M-ch1 Application Data Format"},
        {0, 1, 0, 16, "MIL-STD-130N Application Data Format"},
        {0, 1, 0, 32, "MIL-STD-130N-ch1 Application Data Format"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.header);
        qmtest::TempDir dir;
        Gs1Checker c;
        // The global points at this checker's setup only for the run and is restored before any
        // assertion. So the ASSERT_FALSE below, which leaves the loop body on failure, cannot
        // leave the global pointing at a destroyed setup.
        Settings *saved = currentSystemSetup;
        currentSystemSetup = &c.setup;
        c.setup.SetEnableISO15434(static_cast<int8_t>(k.iso));
        c.setup.SetPrintMil(static_cast<int8_t>(k.mil));
        c.setup.SetCheckHIBC(static_cast<int8_t>(k.hibc));
        // Each revision value is a single bit from 1 to 32, and each selects one MIL-STD-130
        // header name.
        c.setup.SetGrMil130m(static_cast<int8_t>(k.revision));
        const Gs1Outcome o = c.check({DMX, "[)>\x1E" "06\x1D" "25PX\x1E\x04", "", 0});
        currentSystemSetup = saved;
        EXPECT_EQ(o.notChecked, 0);
        EXPECT_EQ(o.failed, 1);
        EXPECT_EQ(o.header, k.header);
        ASSERT_FALSE(o.errors.empty());
        EXPECT_EQ(o.errors[0], "Error: Invalid Agency Code.");
    }
}

}  // namespace
