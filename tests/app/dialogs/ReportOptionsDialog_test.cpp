/*
 * Checks that the report options dialog shows each stored report option in its group boxes, check
 * boxes and radio buttons, and writes them back on Save. Each test stores a configuration through
 * the fixture, builds a fresh dialog that reads it, works the controls and reads the file again
 * with reloaded(). Masks are checked as whole values, so bits that no control owns must come back
 * cleared. The later tests cover the per-scan grid value, the rule that ISO 15415 and AIM DPM are
 * never on together, and how AIM DPM changes the linear mode only when saved.
 */
#include "app/dialogs/ReportOptionsDialog.h"

#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Helpers shared by the tests below; they work on any widget tree and look controls up by object
// name.
class ReportOptionsTest : public SettingsDialogTest
{
protected:
    // The operator ticks or unticks a checkable group box's title.
    static void clickGroup(QWidget &dialog, const char *name)
    {
        // A missing box already fails the test inside child(); the next line would then
        // dereference null.
        auto *box = child<QGroupBox>(dialog, name);
        // QGroupBox has no click(), and setChecked() alone does not emit clicked(), so the signal
        // the dialog listens to is emitted by hand after the state flips.
        box->setChecked(!box->isChecked());
        emit box->clicked(box->isChecked());
    }

    static bool checked(QWidget &dialog, const char *name)
    {
        // Group boxes are tried first because QGroupBox is not a QAbstractButton; findChild() is
        // used here rather than child() so that a name that belongs to a button does not count as
        // a failure.
        if (auto *box = dialog.findChild<QGroupBox *>(QLatin1String(name)))
            return box->isChecked();
        return child<QAbstractButton>(dialog, name)->isChecked();
    }
};

TEST_F(ReportOptionsTest, OpensWithTheStoredOptionsAndSavesThemBack)
{
    store([](Configuration &c) {
        c.LinearEnabled = false;
        c.DmxEnabled = 1;
        // 0x2000 | 0x800 | 0x4 | 0x2 is 0x2806, the value expected back after Save.
        c.Iso15416ReportOptsMask = 0x2000 | 0x800 | 0x4 | 0x2;
        c.ElementWidths = true;
        c.PrintReportGrid = 3;
        // 0x1000 | 0x100 | 0x2 is 0x1102; below, 0x8 | 0x4 | 0x1 is 0xD and 0x200 | 0x4 is 0x204.
        c.GeneralReportOptsMask = 0x1000 | 0x100 | 0x2;
        c.Iso15415ReportOptsMask = 0x8 | 0x4 | 0x1;
        c.AimDpmReportOptsMask = 0x8 | 0x4;
        c.AimIssReportOptsMask = 0x1;
        c.As9132ReportOptsMask = 0x200 | 0x4;
        c.ReportSize = 1;
        c.AutoPrint = true;
        c.ShowImage = false;
        c.Codewords = true;
        c.EccDetails = false;
    });
    ReportOptionsDialog dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    // The expected state of each control after the dialog has read the stored values; a row's name
    // is streamed with a failing check so the control can be identified.
    const struct {
        const char *control;
        bool on;
    } shown[] = {{"iso15416GroupBox", true},
                 {"iso15416QualityParamsCheckBox", true},
                 {"iso15416SrpCheckBox", true},
                 {"iso15416TradParamsCheckBox", true},
                 {"iso15416ElemWidthsCheckBox", true},
                 {"ISO154162016", true},
                 {"ISO154162000", false},
                 {"perScanGroupBox", true},
                 {"iso15416GridLetterCheckBox", true},
                 {"iso15416GridValueCheckBox", true},
                 {"traditionalParamsCheckBox", true},
                 {"omitFPDDetails", true},
                 {"acsiiValuesCheckBox", true},
                 {"iso15415GroupBox", false},
                 {"iso15415QualityParamsCheckBox", true},
                 {"iso15415ModParamsCheckBox", true},
                 {"aimDpmGroupBox", true},
                 {"aimDpmQualityParamsCheckBox", true},
                 {"aimDpmModParamsCheckBox", true},
                 {"aimIssGroupBox", false},
                 {"aimIssQualityParamsCheckBox", false},
                 {"as9132GroupBox", true},
                 {"as9132QualityParamsCheckBox", true},
                 {"as9132CellDiagCheckBox", true},
                 {"rbLetter", false},
                 {"rbA4", true},
                 {"cbAutoPrint", true},
                 {"imageCheckBox", false},
                 {"CodewordsCheckBox", true},
                 {"EccDetailsCheckBox", false}};
    for (const auto &row : shown)
        EXPECT_EQ(checked(dialog, row.control), row.on) << row.control;

    // The dialog must open on the first tab; it is shown before the screenshots are taken so that
    // every tab is laid out when it is saved as an image.
    auto *tabs = child<QTabWidget>(dialog, "tabWidget");
    EXPECT_EQ(tabs->currentIndex(), 0);
    const char *tabNames[] = {"report-options-1d", "report-options-2d", "report-options-general"};
    const char *tabTexts[] = {"  1D  ", "  2D  ", "General"};
    dialog.show();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tabs->tabText(i), QLatin1String(tabTexts[i]));
        tabs->setCurrentIndex(i);
        qmtest::saveScreenshot(&dialog, QLatin1String(tabNames[i]));
    }

    // Save also closes the dialog, and the values are then read from the file, not from the live
    // singleton.
    child<QPushButton>(dialog, "saveButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    const Configuration &c = reloaded();
    // Every mask comes back bit for bit as stored, so all the bits set above belong to some
    // control.
    EXPECT_EQ(c.Iso15416ReportOptsMask, 0x2806);
    EXPECT_EQ(c.GeneralReportOptsMask, 0x1102);
    EXPECT_EQ(c.Iso15415ReportOptsMask, 0xD);
    EXPECT_EQ(c.AimDpmReportOptsMask, 0xC);
    EXPECT_EQ(c.AimIssReportOptsMask, 0x1);
    EXPECT_EQ(c.As9132ReportOptsMask, 0x204);
    EXPECT_EQ(c.PrintReportGrid, 3);
    EXPECT_TRUE(c.ElementWidths);
    EXPECT_EQ(c.ReportSize, 1);
    EXPECT_TRUE(c.AutoPrint);
    EXPECT_FALSE(c.ShowImage);
    EXPECT_TRUE(c.Codewords);
    EXPECT_FALSE(c.EccDetails);
    // LinearEnabled was not touched by any control, so it keeps its stored false.
    EXPECT_FALSE(c.LinearEnabled);
}

TEST_F(ReportOptionsTest, MasksAreRebuiltWithTheBitsNoControlSetsCleared)
{
    // Every bit set; the linear mode then turns the ISO 15415 section on and
    // direct-part marking off as the file is read.
    store([](Configuration &c) {
        c.LinearEnabled = true;
        for (qint32 *mask : {&c.Iso15416ReportOptsMask, &c.GeneralReportOptsMask, &c.Iso15415ReportOptsMask,
                             &c.AimDpmReportOptsMask, &c.AimIssReportOptsMask, &c.As9132ReportOptsMask})
            *mask = 0x7FFFFFFF;
    });
    ReportOptionsDialog dialog;
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    // 0x7FFFFFFF comes back as 0x2807, only the bits that some control sets; every other mask is
    // cut down the same way.
    EXPECT_EQ(c.Iso15416ReportOptsMask, 0x2000 | 0x800 | 0x4 | 0x2 | 0x1);
    EXPECT_EQ(c.GeneralReportOptsMask, 0x1000 | 0x100 | 0x2);
    EXPECT_EQ(c.Iso15415ReportOptsMask, 0x8 | 0x4);
    EXPECT_EQ(c.AimDpmReportOptsMask, 0x8 | 0x4 | 0x1);
    EXPECT_EQ(c.AimIssReportOptsMask, 0x4 | 0x1);
    EXPECT_EQ(c.As9132ReportOptsMask, 0x200 | 0x4 | 0x1);
    EXPECT_TRUE(c.LinearEnabled);
}

// Each row gives the stored grid value, the three control states it must show, an optional click
// and the value saved afterwards: stored 0 shows nothing, 1 shows letters only, 3 shows letters
// and values.
TEST_F(ReportOptionsTest, PerScanResultsAreNoGridLettersOrLettersAndValues)
{
    const struct {
        int stored;
        bool perScan, letters, values;
        const char *click;  // the control clicked before Save, or none
        int saved;
    } table[] = {
        {0, false, false, false, nullptr, 0},
        {1, true, true, false, nullptr, 1},
        {3, true, true, true, nullptr, 3},
        {0, false, false, false, "perScanGroupBox", 1},
        {3, true, true, true, "perScanGroupBox", 0},
        {1, true, true, false, "iso15416GridValueCheckBox", 3},
        {3, true, true, true, "iso15416GridValueCheckBox", 1},
    };
    for (const auto &row : table) {
        store([&](Configuration &c) { c.PrintReportGrid = row.stored; });
        ReportOptionsDialog dialog;
        dialog.show();
        EXPECT_EQ(checked(dialog, "perScanGroupBox"), row.perScan) << row.stored;
        EXPECT_EQ(checked(dialog, "iso15416GridLetterCheckBox"), row.letters) << row.stored;
        EXPECT_EQ(checked(dialog, "iso15416GridValueCheckBox"), row.values) << row.stored;
        // A group box is toggled through clickGroup() because it cannot be clicked; plain check
        // boxes take a real click().
        if (row.click && dialog.findChild<QGroupBox *>(QLatin1String(row.click)))
            clickGroup(dialog, row.click);
        else if (row.click)
            child<QCheckBox>(dialog, row.click)->click();
        // Turning the per-scan group on must tick the letters box with it, and turning it off must
        // clear both boxes; the row from 3 clicked on the group therefore saves 0.
        if (row.click && QLatin1String(row.click) == QLatin1String("perScanGroupBox")) {
            const bool on = checked(dialog, "perScanGroupBox");
            EXPECT_EQ(checked(dialog, "iso15416GridLetterCheckBox"), on);
            if (!on) {
                EXPECT_FALSE(checked(dialog, "iso15416GridValueCheckBox"));
            }
        }
        child<QPushButton>(dialog, "saveButton")->click();
        // Clicking the values box moves 1 to 3 and 3 back to 1, so the values box only ever adds
        // to the letters.
        EXPECT_EQ(reloaded().PrintReportGrid, row.saved) << row.stored << " " << (row.click ? row.click : "");
    }
}

// With both masks stored as 0x4, ISO 15415 wins on opening; each later click on one group turns
// the other off.
TEST_F(ReportOptionsTest, Iso15415AndAimDpmAreNeverOnTogether)
{
    store([](Configuration &c) {
        c.LinearEnabled = false;
        c.DmxEnabled = 1;
        c.Iso15415ReportOptsMask = 0x4;
        c.AimDpmReportOptsMask = 0x4;
    });
    ReportOptionsDialog dialog;
    dialog.show();
    EXPECT_TRUE(checked(dialog, "iso15415GroupBox"));
    EXPECT_FALSE(checked(dialog, "aimDpmGroupBox"));
    clickGroup(dialog, "aimDpmGroupBox");
    EXPECT_TRUE(checked(dialog, "aimDpmGroupBox"));
    EXPECT_FALSE(checked(dialog, "iso15415GroupBox"));
    clickGroup(dialog, "iso15415GroupBox");
    EXPECT_TRUE(checked(dialog, "iso15415GroupBox"));
    EXPECT_FALSE(checked(dialog, "aimDpmGroupBox"));
}

// LinearEnabled is set and the Data Matrix, QR and Aztec flags are all cleared, so the click on
// AIM DPM is refused and ISO 15415 stays on; the configuration in memory keeps the linear mode.
TEST_F(ReportOptionsTest, AimDpmNeedsATwoDimensionalSymbology)
{
    store([](Configuration &c) {
        c.LinearEnabled = true;
        c.DmxEnabled = 0;
        c.QrEnabled = 0;
        c.AztecEnabled = 0;
    });
    ReportOptionsDialog dialog;
    dialog.show();
    ASSERT_TRUE(checked(dialog, "iso15415GroupBox"));
    clickGroup(dialog, "aimDpmGroupBox");
    EXPECT_FALSE(checked(dialog, "aimDpmGroupBox"));
    EXPECT_TRUE(checked(dialog, "iso15415GroupBox"));
    EXPECT_TRUE(config().LinearEnabled);
}

// The first dialog is closed with Close: the linear mode stays on in memory and the file stays
// byte for byte the same. The second dialog is saved, and only then is the linear mode switched
// off.
TEST_F(ReportOptionsTest, AimDpmSwitchesTheLinearModeOffOnlyOnSave)
{
    store([](Configuration &c) {
        c.LinearEnabled = true;
        c.DmxEnabled = 0;
        c.QrEnabled = 1;
        c.AztecEnabled = 0;
        c.Iso15415ReportOptsMask = 0x4;
        c.AimDpmReportOptsMask = 0x1;
    });
    const QByteArray before = fileBytes();
    {
        ReportOptionsDialog dialog;
        dialog.show();
        clickGroup(dialog, "aimDpmGroupBox");
        EXPECT_TRUE(checked(dialog, "aimDpmGroupBox"));
        EXPECT_FALSE(checked(dialog, "iso15415GroupBox"));
        EXPECT_TRUE(config().LinearEnabled);
        child<QPushButton>(dialog, "closeButton")->click();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(config().LinearEnabled);
    EXPECT_EQ(fileBytes(), before);

    ReportOptionsDialog dialog;
    dialog.show();
    clickGroup(dialog, "aimDpmGroupBox");
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    EXPECT_FALSE(c.LinearEnabled);
    EXPECT_EQ(c.AimDpmReportOptsMask, 0x0);
    // After Save the DPM mask reads 0x0 and ISO 15415 reads 0x5 (0x4 | 0x1), although the DPM
    // group was ticked before saving.
    EXPECT_EQ(c.Iso15415ReportOptsMask, 0x5);
}

}  // namespace
