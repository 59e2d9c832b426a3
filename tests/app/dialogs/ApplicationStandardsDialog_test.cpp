/*
 * Tests the application standards page, which offers four standards (the GS1, MIL-130 and
 * pass-grade groups and the HIBC box) together with their options. Each test prepares stored
 * values through store before building the page, and reads back what Save wrote through reloaded.
 * The helper chosen reduces the four check states to one number, so each test can see that
 * choosing one standard unticks the others. The tests also check which options are enabled for
 * each choice, which ones Save writes, and that Close leaves the file untouched.
 */
#include "app/dialogs/ApplicationStandardsDialog.h"

#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class ApplicationStandardsTest : public SettingsDialogTest
{
protected:
    // Which of the four standards the page shows chosen, as
    // "ApplicationStandardsOpt" numbers them; -1 for none, 9 for several.
    static int chosen(QWidget &dialog)
    {
        // The array order matches ApplicationStandardsOpt, since each stored value 0 to 3 is shown
        // as the same index in the first test.
        const bool on[] = {child<QGroupBox>(dialog, "gs1GroupBox")->isChecked(),
                           child<QGroupBox>(dialog, "mil130GroupBox")->isChecked(),
                           child<QGroupBox>(dialog, "passGradeGroupBox")->isChecked(),
                           child<QCheckBox>(dialog, "hibcCheckBox")->isChecked()};
        // A second ticked entry turns found into 9. For example, GS1 and HIBC both ticked give 0
        // and then 9.
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (on[i])
                found = found == -1 ? i : 9;
        return found;
    }
};

TEST_F(ApplicationStandardsTest, OpensWithTheStoredStandard)
{
    // Each row stores one standard and the same options for all the others, so every row also
    // checks that those options are restored whichever standard is chosen.
    const struct {
        int stored;
        int shown;
    } table[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto &row : table) {
        store([&](Configuration &c) {
            c.DmxEnabled = 1;
            c.ApplicationStandardsOpt = row.stored;
            c.Gs1StdOpt = 1;
            c.Mil130Enabled = true;
            c.Mil130StdOpt = 2;
            c.UidFormatCheckEnabled = true;
            c.PassGradeOpt = 1;
            c.Gs1FormatCheckEnabled = true;
        });
        ApplicationStandardsDialog dialog;
        EXPECT_EQ(chosen(dialog), row.shown) << row.stored;
        EXPECT_EQ(child<QComboBox>(dialog, "passGradeComboBox")->currentText(), QStringLiteral("B"));
        EXPECT_EQ(child<QComboBox>(dialog, "mil130ComboBox")->currentText(), QStringLiteral("M"));
        EXPECT_TRUE(child<QRadioButton>(dialog, "gs1AlwaysRadioButton")->isChecked());
        // The GS1 format check opens with its stored value even when GS1 is not the chosen
        // standard.
        EXPECT_TRUE(child<QCheckBox>(dialog, "gs1FormatCheckBox")->isChecked()) << row.stored;
        // Only the MIL-130 row checks that standard's own boxes and takes a screenshot.
        if (row.stored == 1) {
            EXPECT_TRUE(child<QCheckBox>(dialog, "mil130CheckBox")->isChecked());
            EXPECT_TRUE(child<QCheckBox>(dialog, "uidFormatCheckBox")->isChecked());
            dialog.show();
            qmtest::saveScreenshot(&dialog, QStringLiteral("application-standards-mil130"));
        }
    }
}

TEST_F(ApplicationStandardsTest, AFreshConfigurationChoosesGs1Automatic)
{
    // After reload, the page opens on the configuration's defaults.
    config().reload();
    ApplicationStandardsDialog dialog;
    dialog.show();
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(chosen(dialog), 0);
    EXPECT_TRUE(child<QRadioButton>(dialog, "gs1AutoRadioButton")->isChecked());
    EXPECT_TRUE(child<QWidget>(dialog, "mil130GroupBox")->isVisible());
    qmtest::saveScreenshot(&dialog, QStringLiteral("application-standards"));
}

TEST_F(ApplicationStandardsTest, UntickingGs1FallsBackToNoPassGrade)
{
    store([](Configuration &c) {
        c.ApplicationStandardsOpt = 0;
        c.PassGradeOpt = 1;
        c.Gs1FormatCheckEnabled = false;
    });
    ApplicationStandardsDialog dialog;
    dialog.show();
    // setChecked does not emit clicked, so the signal is emitted by hand to run the page's
    // reaction to a user click.
    child<QGroupBox>(dialog, "gs1GroupBox")->setChecked(false);
    emit child<QGroupBox>(dialog, "gs1GroupBox")->clicked(false);
    // Unticking GS1 falls back to the pass-grade standard with N/A shown, and Save stores N/A as
    // PassGradeOpt 4.
    EXPECT_EQ(chosen(dialog), 2);
    EXPECT_EQ(child<QComboBox>(dialog, "passGradeComboBox")->currentText(), QStringLiteral("N/A"));
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    EXPECT_EQ(c.ApplicationStandardsOpt, 2);
    EXPECT_EQ(c.PassGradeOpt, 4);
}

TEST_F(ApplicationStandardsTest, ChoosingOneStandardClearsTheOthersAndSavesOnlyItsOptions)
{
    store([](Configuration &c) {
        c.DmxEnabled = 1;
        c.ApplicationStandardsOpt = 0;
        c.Gs1StdOpt = 1;
        c.Gs1FormatCheckEnabled = true;
        c.Mil130Enabled = false;
        c.Mil130StdOpt = 4;
        c.UidFormatCheckEnabled = false;
        c.PassGradeOpt = 3;
    });
    ApplicationStandardsDialog dialog;
    dialog.show();
    auto *mil = child<QGroupBox>(dialog, "mil130GroupBox");
    mil->setChecked(true);
    emit mil->clicked(true);
    // Choosing MIL-130 unticks GS1, clears and disables the GS1 format check, and disables GS1's
    // automatic option.
    EXPECT_EQ(chosen(dialog), 1);
    auto *format = child<QCheckBox>(dialog, "gs1FormatCheckBox");
    EXPECT_FALSE(format->isChecked());
    EXPECT_FALSE(format->isEnabled());
    EXPECT_FALSE(child<QRadioButton>(dialog, "gs1AutoRadioButton")->isEnabled());
    // These clicks turn MIL-130's stored false options on and pick item 1. Save stores them
    // because MIL-130 is the chosen standard.
    child<QCheckBox>(dialog, "mil130CheckBox")->click();
    child<QComboBox>(dialog, "mil130ComboBox")->setCurrentIndex(1);
    child<QCheckBox>(dialog, "uidFormatCheckBox")->click();
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    EXPECT_EQ(c.ApplicationStandardsOpt, 1);
    EXPECT_FALSE(c.Gs1FormatCheckEnabled);
    EXPECT_TRUE(c.Mil130Enabled);
    EXPECT_EQ(c.Mil130StdOpt, 1);
    EXPECT_TRUE(c.UidFormatCheckEnabled);
    // Options of the standards not chosen keep their stored values.
    EXPECT_EQ(c.Gs1StdOpt, 1);
    EXPECT_EQ(c.PassGradeOpt, 3);
}

TEST_F(ApplicationStandardsTest, ThePassGradeLeavesTheGs1FormatCheckAvailable)
{
    store([](Configuration &c) {
        c.ApplicationStandardsOpt = 3;
        c.PassGradeOpt = 4;
        c.Gs1FormatCheckEnabled = false;
    });
    ApplicationStandardsDialog dialog;
    dialog.show();
    // With HIBC chosen, the GS1 format check is disabled; switching to pass grade enables it
    // again, still unticked.
    EXPECT_EQ(chosen(dialog), 3);
    EXPECT_FALSE(child<QCheckBox>(dialog, "gs1FormatCheckBox")->isEnabled());
    auto *pass = child<QGroupBox>(dialog, "passGradeGroupBox");
    pass->setChecked(true);
    emit pass->clicked(true);
    EXPECT_EQ(chosen(dialog), 2);
    auto *format = child<QCheckBox>(dialog, "gs1FormatCheckBox");
    EXPECT_TRUE(format->isEnabled());
    EXPECT_FALSE(format->isChecked());
    format->click();
    // Grade B is saved as PassGradeOpt 1, the same value the first test shows as B.
    child<QComboBox>(dialog, "passGradeComboBox")->setCurrentText(QStringLiteral("B"));
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    EXPECT_EQ(c.ApplicationStandardsOpt, 2);
    EXPECT_EQ(c.PassGradeOpt, 1);
    EXPECT_TRUE(c.Gs1FormatCheckEnabled);
}

TEST_F(ApplicationStandardsTest, WithoutTwoDimensionalSymbologiesMil130IsNotOfferedAndCloseKeepsTheFile)
{
    store([](Configuration &c) {
        c.DmxEnabled = 0;
        c.QrEnabled = 0;
        c.AztecEnabled = 0;
        c.ApplicationStandardsOpt = 0;
        c.Mil130Enabled = true;
        c.Mil130StdOpt = 3;
    });
    // The file bytes are kept so Close can be shown to leave the file exactly as stored.
    const QByteArray before = fileBytes();
    ApplicationStandardsDialog dialog;
    dialog.show();
    // With DataMatrix, QR and Aztec all off, the MIL-130 group is hidden.
    EXPECT_FALSE(child<QWidget>(dialog, "mil130GroupBox")->isVisible());
    auto *hibc = child<QCheckBox>(dialog, "hibcCheckBox");
    hibc->click();
    EXPECT_EQ(chosen(dialog), 3);
    child<QPushButton>(dialog, "closeButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    // Although HIBC was ticked, neither the file nor the configuration in memory changes.
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(config().ApplicationStandardsOpt, 0);
}

}  // namespace
