/*
 * Drives the decode options dialog against a stored configuration. Each test writes symbology and
 * option keys through the fixture's store, builds the dialog, and checks which combo item, radio
 * button or check box each key selects. It then presses Save or Close and reads the configuration
 * back. One stored MsiMode value maps to both a combo index and the truncation tick. When MSI or
 * all three 2D symbology keys are off, their controls are hidden, and saving leaves their stored
 * keys untouched apart from the truncation flag.
 */
#include "app/dialogs/DecodeOptionsDialog.h"

#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Adds only a combo-box reader to the settings dialog fixture, whose store, reloaded, config,
// fileBytes and child helpers the tests use.
class DecodeOptionsTest : public SettingsDialogTest
{
protected:
    // Returns the item texts of a combo box in index order, so a whole list can be compared at
    // once; an empty box gives an empty list.
    static QStringList items(QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

TEST_F(DecodeOptionsTest, OpensWithTheStoredOptionsOnTheTwoDimensionalTab)
{
    // With QrEnabled on, the dialog is expected to open on the 2D tab; MsiMode 7 is the second
    // mode with truncation, as the table test below spells out.
    store([](Configuration &c) {
        c.DmxEnabled = 0;
        c.QrEnabled = 1;
        c.AztecEnabled = 0;
        c.MsiEnabled = true;
        c.MsiMode = 7;
        c.TruncateCheckDigit = 1;
        c.I25Itf14Opt = 1;
        c.UpcSupplementalOpt = 2;
        c.ImageMode1dOpt = 3;
        c.QrDecodeOpt = 2;
        c.XDimenMinOpt = 1;
        c.XDimenMaxOpt = 3;
        c.DotPeenEnabled = true;
        c.InvertImageEnabled = false;
    });
    DecodeOptionsDialog dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    auto *tabs = child<QTabWidget>(dialog, "tabWidget");
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("  1D  "));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("  2D  "));
    EXPECT_EQ(tabs->currentWidget(), child<QWidget>(dialog, "twoDTab"));
    EXPECT_EQ(items(child<QComboBox>(dialog, "msiComboBox")),
              QStringList({QStringLiteral("Mode 1"), QStringLiteral("Mode 2")}));
    // MsiMode 7 picks the second item and also ticks the truncation box checked next.
    EXPECT_EQ(child<QComboBox>(dialog, "msiComboBox")->currentText(), QStringLiteral("Mode 2"));
    EXPECT_TRUE(child<QCheckBox>(dialog, "msiTruncateCheckBox")->isChecked());
    EXPECT_EQ(child<QComboBox>(dialog, "i25ComboBox")->currentText(), QStringLiteral("GS1 ITF14"));
    EXPECT_EQ(items(child<QComboBox>(dialog, "upcSupComboBox")),
              QStringList({QStringLiteral("None"), QStringLiteral("Auto"), QStringLiteral("2 digit"),
                           QStringLiteral("5 digit")}));
    EXPECT_EQ(child<QComboBox>(dialog, "upcSupComboBox")->currentText(), QStringLiteral("2 digit"));
    // ImageMode1dOpt 3 shows Invert Image, QrDecodeOpt 2 the mobile QR button, and the X-dimension
    // options 1 and 3 the texts 10 and 25: the stored keys are item positions, not the values
    // shown.
    EXPECT_EQ(child<QComboBox>(dialog, "modeComboBox")->currentText(), QStringLiteral("Invert Image"));
    EXPECT_TRUE(child<QRadioButton>(dialog, "mobileQrRadioButton")->isChecked());
    EXPECT_EQ(child<QComboBox>(dialog, "xDimenMinComboBox")->currentText(), QStringLiteral("10"));
    EXPECT_EQ(child<QComboBox>(dialog, "xDimenMaxComboBox")->currentText(), QStringLiteral("25"));
    EXPECT_TRUE(child<QCheckBox>(dialog, "dotPeenCheckBox")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "invertImageCheckBox")->isChecked());
    dialog.show();
    qmtest::saveScreenshot(&dialog, QStringLiteral("decode-options-2d"));
    // Visibility only counts once the window is shown, so the MSI group is checked after show and
    // after switching to tab 0.
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(child<QGroupBox>(dialog, "msiGroupBox")->isVisible());
    qmtest::saveScreenshot(&dialog, QStringLiteral("decode-options-1d"));

    // Saved unchanged, every key comes back as it was stored.
    child<QPushButton>(dialog, "saveButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    // Every key is read back after Save, so a key the dialog rewrote with another value would show
    // up here.
    const Configuration &c = reloaded();
    EXPECT_EQ(c.MsiMode, 7);
    EXPECT_EQ(c.TruncateCheckDigit, 1);
    EXPECT_EQ(c.I25Itf14Opt, 1);
    EXPECT_EQ(c.UpcSupplementalOpt, 2);
    EXPECT_EQ(c.ImageMode1dOpt, 3);
    EXPECT_EQ(c.QrDecodeOpt, 2);
    EXPECT_EQ(c.XDimenMinOpt, 1);
    EXPECT_EQ(c.XDimenMaxOpt, 3);
    EXPECT_TRUE(c.DotPeenEnabled);
    EXPECT_FALSE(c.InvertImageEnabled);
}

TEST_F(DecodeOptionsTest, SavesTheChosenItems)
{
    store([](Configuration &c) {
        c.DmxEnabled = 1;
        c.MsiEnabled = true;
        c.MsiMode = 1;
        c.TruncateCheckDigit = 0;
        c.I25Itf14Opt = 1;
        c.UpcSupplementalOpt = 0;
        c.ImageMode1dOpt = 0;
        c.QrDecodeOpt = 0;
        c.XDimenMinOpt = 0;
        c.XDimenMaxOpt = 3;
        c.DotPeenEnabled = false;
        c.InvertImageEnabled = false;
    });
    DecodeOptionsDialog dialog;
    dialog.show();
    // Indexes are set directly instead of through the popups; each saved value below is the index
    // chosen, except MSI, whose index and tick combine into one mode.
    child<QComboBox>(dialog, "msiComboBox")->setCurrentIndex(1);
    child<QCheckBox>(dialog, "msiTruncateCheckBox")->click();
    child<QComboBox>(dialog, "i25ComboBox")->setCurrentIndex(0);
    child<QComboBox>(dialog, "upcSupComboBox")->setCurrentIndex(3);
    child<QComboBox>(dialog, "modeComboBox")->setCurrentIndex(1);
    // The radio button name is used as the dialog spells it; choosing it saves QrDecodeOpt 1.
    child<QRadioButton>(dialog, "subsrateAdjustRadioButton")->click();
    child<QComboBox>(dialog, "xDimenMinComboBox")->setCurrentIndex(2);
    // Choosing by text: the saved XDimenMaxOpt of 0 shows that 12 is the first item of the maximum
    // list.
    child<QComboBox>(dialog, "xDimenMaxComboBox")->setCurrentText(QStringLiteral("12"));
    child<QCheckBox>(dialog, "dotPeenCheckBox")->click();
    child<QCheckBox>(dialog, "invertImageCheckBox")->click();
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    // Mode 2 with the check digit truncated.
    EXPECT_EQ(c.MsiMode, 7);
    EXPECT_EQ(c.TruncateCheckDigit, 1);
    EXPECT_EQ(c.I25Itf14Opt, 0);
    EXPECT_EQ(c.UpcSupplementalOpt, 3);
    EXPECT_EQ(c.ImageMode1dOpt, 1);
    EXPECT_EQ(c.QrDecodeOpt, 1);
    EXPECT_EQ(c.XDimenMinOpt, 2);
    EXPECT_EQ(c.XDimenMaxOpt, 0);
    EXPECT_TRUE(c.DotPeenEnabled);
    EXPECT_TRUE(c.InvertImageEnabled);
}

TEST_F(DecodeOptionsTest, MsiModeIsTheModeAndTheTruncation)
{
    const struct {
        int stored;
        int mode;  // item shown
        bool truncate;
        int saved;
    } table[] = {{1, 0, false, 1}, {5, 0, true, 5}, {3, 1, false, 3}, {7, 1, true, 7}};
    for (const auto &row : table) {
        store([&](Configuration &c) {
            c.MsiEnabled = true;
            c.MsiMode = row.stored;
            c.TruncateCheckDigit = row.truncate ? 1 : 0;
        });
        DecodeOptionsDialog dialog;
        // The stored value is streamed into each failure message so a broken row can be told
        // apart.
        EXPECT_EQ(child<QComboBox>(dialog, "msiComboBox")->currentIndex(), row.mode) << row.stored;
        EXPECT_EQ(child<QCheckBox>(dialog, "msiTruncateCheckBox")->isChecked(), row.truncate) << row.stored;
        child<QPushButton>(dialog, "saveButton")->click();
        EXPECT_EQ(reloaded().MsiMode, row.saved) << row.stored;
    }
}

TEST_F(DecodeOptionsTest, WithoutMsiOrTwoDimensionalSymbologiesTheirOptionsAreNeitherShownNorSaved)
{
    store([](Configuration &c) {
        c.DmxEnabled = 0;
        c.QrEnabled = 0;
        c.AztecEnabled = 0;
        c.MsiEnabled = false;
        c.MsiMode = 3;
        c.TruncateCheckDigit = 1;
        c.QrDecodeOpt = 2;
        c.XDimenMinOpt = 2;
        c.XDimenMaxOpt = 1;
        c.DotPeenEnabled = true;
        c.InvertImageEnabled = true;
        c.UpcSupplementalOpt = 1;
    });
    const int msiMode = config().MsiMode;
    DecodeOptionsDialog dialog;
    dialog.show();
    auto *tabs = child<QTabWidget>(dialog, "tabWidget");
    // With no 2D symbology the second tab is both disabled and hidden, and the dialog opens on the
    // 1D tab.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_FALSE(child<QGroupBox>(dialog, "msiGroupBox")->isVisible());
    // The MSI mode list is left empty, not merely hidden.
    EXPECT_EQ(child<QComboBox>(dialog, "msiComboBox")->count(), 0);
    // isHidden checks that each widget itself was hidden, whether or not its tab is on screen.
    for (const char *hidden : {"xDimensionGroupBox", "qrGroupBox", "dotPeenCheckBox", "invertImageCheckBox"})
        EXPECT_TRUE(child<QWidget>(dialog, hidden)->isHidden()) << hidden;
    qmtest::saveScreenshot(&dialog, QStringLiteral("decode-options-1d-only"));
    child<QComboBox>(dialog, "upcSupComboBox")->setCurrentIndex(2);
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    EXPECT_EQ(c.UpcSupplementalOpt, 2);
    // The hidden truncation box is unticked; the mode stays.
    EXPECT_EQ(c.TruncateCheckDigit, 0);
    // MsiMode, the QR option, the X-dimension limits and the dot-peen and invert flags keep their
    // stored values because their controls were hidden.
    EXPECT_EQ(c.MsiMode, msiMode);
    EXPECT_EQ(c.QrDecodeOpt, 2);
    EXPECT_EQ(c.XDimenMinOpt, 2);
    EXPECT_EQ(c.XDimenMaxOpt, 1);
    EXPECT_TRUE(c.DotPeenEnabled);
    EXPECT_TRUE(c.InvertImageEnabled);
}

TEST_F(DecodeOptionsTest, CloseLeavesTheFileAsItWas)
{
    store([](Configuration &c) {
        c.DmxEnabled = 1;
        c.MsiEnabled = true;
        c.UpcSupplementalOpt = 1;
        c.XDimenMaxOpt = 2;
    });
    // The file's bytes are captured before the dialog is built, so any write that changed the file
    // would fail the comparison below.
    const QByteArray before = fileBytes();
    DecodeOptionsDialog dialog;
    dialog.show();
    child<QComboBox>(dialog, "upcSupComboBox")->setCurrentIndex(3);
    child<QComboBox>(dialog, "xDimenMaxComboBox")->setCurrentIndex(0);
    child<QCheckBox>(dialog, "msiTruncateCheckBox")->click();
    // Close discards the three changes: the file is byte for byte the same, and the in-memory
    // configuration also keeps the stored values.
    child<QPushButton>(dialog, "closeButton")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(config().UpcSupplementalOpt, 1);
    EXPECT_EQ(config().XDimenMaxOpt, 2);
}

}  // namespace
