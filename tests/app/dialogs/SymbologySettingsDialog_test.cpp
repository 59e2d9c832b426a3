/*
 * Checks the symbology settings dialog and its aperture chooser against the stored Configuration.
 * ApertureValue and ApertureInteger translate between aperture numbers and button texts, and the
 * dialog relies on them to fill its buttons when it opens and to read them back on save. Each
 * fixture test seeds the configuration with store, works the dialog through its named child
 * widgets, and then compares reloaded() or fileBytes() with what was seeded. The chooser runs
 * modally: pressWithModal presses a dialog button and works the ApertureSettings that opens. Save
 * closes the dialog with Accepted; Close rejects it and writes nothing.
 */
#include "app/dialogs/ApertureSettings.h"
#include "app/dialogs/SymbologySettingsDialog.h"

#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/support/Screenshot.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Dialog = SymbologySettingsDialog;

// Dialog tests that share the chooser and linear-box helpers.
class SymbologySettingsTest : public SettingsDialogTest
{
protected:
    // Presses an aperture button and, in the chooser it opens, the button of
    // that name.
    static void choose(QWidget &dialog, const char *apertureButton, const char *chooserButton)
    {
        pressWithModal<ApertureSettings>(child<QPushButton>(dialog, apertureButton), [&](ApertureSettings *chooser) {
            child<QPushButton>(*chooser, chooserButton)->click();
        });
    }

    // The order is RSS, PDF417, MicroPDF, MSI Plessey, Pharma. The marks array in the
    // linear-unticking test depends on it.
    static QList<QCheckBox *> linearBoxes(QWidget &dialog)
    {
        return {child<QCheckBox>(dialog, "rssCheckBox"), child<QCheckBox>(dialog, "pdf417CheckBox"),
                child<QCheckBox>(dialog, "microPdfCheckBox"), child<QCheckBox>(dialog, "msiPlessyCheckBox"),
                child<QCheckBox>(dialog, "pharmaCheckBox")};
    }
};

// Each row must work in both directions: ApertureValue gives the text and ApertureInteger gives
// back the number. Any other number has no text. Any other text reads as 0, the same value as
// "Auto 80%", so an unknown text can't be told apart from that choice.
TEST(ApertureTextTest, EveryApertureHasOneTextBothWays)
{
    const struct {
        const char *text;
        int value;
    } table[] = {{"Auto 80%", 0}, {"Auto Aperture", 2048}, {"3 Mil", 30}, {"5 Mil", 50}, {"6 Mil", 60},
                 {"8 Mil", 80},   {"10 Mil", 100},         {"12 Mil", 120}, {"16 Mil", 160}, {"20 Mil", 200}};
    for (const auto &row : table) {
        EXPECT_EQ(Dialog::ApertureValue(row.value), QLatin1String(row.text)) << row.value;
        EXPECT_EQ(Dialog::ApertureInteger(QLatin1String(row.text)), row.value) << row.text;
    }
    for (int other : {40, -1, 1, 2047, 2049, 210})
        EXPECT_EQ(Dialog::ApertureValue(other), QString()) << other;
    // The chooser's own texts and near misses are no aperture: compared exactly.
    for (const char *other : {"3 mil", "Auto Ap.", "6 Mil ", " 6 Mil", "", "60"})
        EXPECT_EQ(Dialog::ApertureInteger(QLatin1String(other)), 0) << other;
}

// A box opens ticked for any nonzero value, and saving writes it back as 1: RSSEnabled 2 returns
// as 1. Aztec's 40 has no text, so pbAztec opens blank and saves 0. Every box must be enabled here
// because LinearEnabled is on.
TEST_F(SymbologySettingsTest, OpensWithTheStoredSettingsAndSavesThemBack)
{
    store([](Configuration &c) {
        c.DMXImageAperature = 2048;
        c.QRImageAperature = 30;
        c.AztecImageAperature = 40;
        c.ImageAperature = 120;
        c.DmxEnabled = 1;
        c.QrEnabled = 0;
        c.AztecEnabled = 1;
        c.LinearEnabled = true;
        c.RSSEnabled = 2;
        c.PdfEnter = 1;
        c.UPdfEnter = 0;
        c.MsiEnabled = true;
        c.PharmaEnabled = 0;
        c.MaxiEnabled = 1;
        c.MaxiImageAperature = 80;
    });
    Dialog dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(child<QPushButton>(dialog, "pbDMX")->text(), QStringLiteral("Auto Aperture"));
    EXPECT_EQ(child<QPushButton>(dialog, "pbQR")->text(), QStringLiteral("3 Mil"));
    EXPECT_EQ(child<QPushButton>(dialog, "pbAztec")->text(), QString());
    EXPECT_EQ(child<QPushButton>(dialog, "pbLinear")->text(), QStringLiteral("12 Mil"));
    const struct {
        const char *box;
        bool checked;
    } boxes[] = {{"dmxCheckBox", true},    {"qrCheckBox", false},    {"aztecCheckBox", true},
                 {"enableLinearCheckBox", true}, {"rssCheckBox", true}, {"pdf417CheckBox", true},
                 {"microPdfCheckBox", false}, {"msiPlessyCheckBox", true}, {"pharmaCheckBox", false}};
    for (const auto &row : boxes) {
        EXPECT_EQ(child<QCheckBox>(dialog, row.box)->isChecked(), row.checked) << row.box;
        EXPECT_TRUE(child<QCheckBox>(dialog, row.box)->isEnabled()) << row.box;
    }
    dialog.show();
    qmtest::saveScreenshot(&dialog, QStringLiteral("symbology-settings"));

    // Save must finish the dialog exactly once, with Accepted.
    QSignalSpy finished(&dialog, &QDialog::finished);
    child<QPushButton>(dialog, "saveButton")->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));

    const Configuration &c = reloaded();
    EXPECT_EQ(c.DMXImageAperature, 2048);
    EXPECT_EQ(c.QRImageAperature, 30);
    // An aperture the buttons do not offer comes back as "Auto 80%".
    EXPECT_EQ(c.AztecImageAperature, 0);
    EXPECT_EQ(c.ImageAperature, 120);
    EXPECT_EQ(c.DmxEnabled, 1);
    EXPECT_EQ(c.QrEnabled, 0);
    EXPECT_EQ(c.AztecEnabled, 1);
    EXPECT_TRUE(c.LinearEnabled);
    EXPECT_EQ(c.RSSEnabled, 1);
    EXPECT_EQ(c.PdfEnter, 1);
    EXPECT_EQ(c.UPdfEnter, 0);
    EXPECT_TRUE(c.MsiEnabled);
    EXPECT_EQ(c.PharmaEnabled, 0);
    // MaxiCode is not offered here.
    EXPECT_EQ(c.MaxiEnabled, 1);
    EXPECT_EQ(c.MaxiImageAperature, 80);
}

// The linear button's chooser shows the long list, including auto80, eightMil, twelveMil and
// sixteenMil, which the reduced chooser hides.
TEST_F(SymbologySettingsTest, TheChooserWritesItsChoiceOntoThePressedButton)
{
    store([](Configuration &c) {
        c.DMXImageAperature = 50;
        c.QRImageAperature = 30;
        c.AztecImageAperature = 40;
        c.ImageAperature = 50;
    });
    Dialog dialog;
    dialog.show();
    pressWithModal<ApertureSettings>(child<QPushButton>(dialog, "pbLinear"), [](ApertureSettings *chooser) {
        for (const char *name : {"auto80", "eightMil", "twelveMil", "sixteenMil", "autoApp"})
            EXPECT_TRUE(child<QPushButton>(*chooser, name)->isVisible()) << name;
        qmtest::saveScreenshot(chooser, QStringLiteral("aperture-chooser"));
        child<QPushButton>(*chooser, "autoApp")->click();
    });
    EXPECT_EQ(child<QPushButton>(dialog, "pbLinear")->text(), QStringLiteral("Auto Aperture"));
    choose(dialog, "pbDMX", "sixteenMil");
    EXPECT_EQ(child<QPushButton>(dialog, "pbDMX")->text(), QStringLiteral("16 Mil"));
    // Close in the chooser leaves a button as it was; one showing no
    // aperture shows "Auto 80%" afterwards.
    choose(dialog, "pbQR", "closeButton");
    EXPECT_EQ(child<QPushButton>(dialog, "pbQR")->text(), QStringLiteral("3 Mil"));
    choose(dialog, "pbAztec", "closeButton");
    EXPECT_EQ(child<QPushButton>(dialog, "pbAztec")->text(), QStringLiteral("Auto 80%"));

    // The file must change on save because the linear and Data Matrix choices differ from what was
    // stored.
    const QByteArray before = fileBytes();
    child<QPushButton>(dialog, "saveButton")->click();
    EXPECT_NE(fileBytes(), before);
    const Configuration &c = reloaded();
    // Auto Aperture saves as 2048 and 16 Mil as 160. QR keeps its 30. Aztec's blank, now "Auto
    // 80%", saves as 0.
    EXPECT_EQ(c.ImageAperature, 2048);
    EXPECT_EQ(c.DMXImageAperature, 160);
    EXPECT_EQ(c.QRImageAperature, 30);
    EXPECT_EQ(c.AztecImageAperature, 0);
}

TEST(ApertureSettingsTest, EachButtonChoosesItsApertureAndTheShortListHidesFour)
{
    const struct {
        const char *button;
        int value;
    } table[] = {{"auto80", 0},  {"autoApp", 2048}, {"threeMil", 30},   {"fiveMil", 50},   {"sixMil", 60},
                 {"eightMil", 80}, {"tenmil", 100}, {"twelveMil", 120}, {"sixteenMil", 160}, {"twentyMil", 200}};
    // A new chooser for each row, so every click starts from kNoChoice. The second constructor
    // argument false gives the full list.
    for (const auto &row : table) {
        ApertureSettings chooser(nullptr, false);
        EXPECT_EQ(chooser.chosenValue, ApertureSettings::kNoChoice);
        QSignalSpy value(&chooser, &ApertureSettings::returnValueChanged);
        QSignalSpy finished(&chooser, &QDialog::finished);
        chooser.show();
        // A single click must set chosenValue, emit returnValueChanged once with that value, and
        // finish the chooser with Accepted.
        child<QPushButton>(chooser, row.button)->click();
        EXPECT_EQ(chooser.chosenValue, row.value) << row.button;
        ASSERT_EQ(value.count(), 1) << row.button;
        EXPECT_EQ(value.at(0).at(0).toInt(), row.value);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    }
    // With true as the second argument, four buttons are hidden and the rest, including Close,
    // stay visible.
    ApertureSettings reduced(nullptr, true);
    reduced.show();
    for (const char *hidden : {"auto80", "eightMil", "twelveMil", "sixteenMil"})
        EXPECT_FALSE(child<QPushButton>(reduced, hidden)->isVisible()) << hidden;
    for (const char *shown : {"autoApp", "threeMil", "fiveMil", "sixMil", "tenmil", "twentyMil", "closeButton"})
        EXPECT_TRUE(child<QPushButton>(reduced, shown)->isVisible()) << shown;
    QSignalSpy value(&reduced, &ApertureSettings::returnValueChanged);
    // Close emits no value, leaves kNoChoice in place, and rejects the chooser.
    child<QPushButton>(reduced, "closeButton")->click();
    EXPECT_EQ(value.count(), 0);
    EXPECT_EQ(reduced.chosenValue, ApertureSettings::kNoChoice);
    EXPECT_EQ(reduced.result(), int(QDialog::Rejected));
}

TEST_F(SymbologySettingsTest, UntickingLinearDisablesTheLinearBoxesKeepingTheirMarks)
{
    store([](Configuration &c) {
        c.LinearEnabled = true;
        c.RSSEnabled = 2;
        c.PdfEnter = 0;
        c.UPdfEnter = 1;
        c.MsiEnabled = true;
        c.PharmaEnabled = 0;
    });
    Dialog dialog;
    dialog.show();
    child<QCheckBox>(dialog, "enableLinearCheckBox")->click();
    // The checks expected after unticking, in linearBoxes order: they follow the stored RSS 2,
    // PDF417 0, MicroPDF 1, MSI true and Pharma 0.
    const bool marks[] = {true, false, true, true, false};
    int i = 0;
    for (QCheckBox *box : linearBoxes(dialog)) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_EQ(box->isChecked(), marks[i++]) << box->objectName().toStdString();
    }
    // Only the boxes are disabled; the linear aperture button stays usable.
    EXPECT_TRUE(child<QPushButton>(dialog, "pbLinear")->isEnabled());
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    EXPECT_FALSE(c.LinearEnabled);
    // Unticking linear keeps each box's setting on save. Only RSS changes, from 2 to 1, because a
    // nonzero value is saved as 1.
    EXPECT_EQ(c.RSSEnabled, 1);
    EXPECT_EQ(c.PdfEnter, 0);
    EXPECT_EQ(c.UPdfEnter, 1);
    EXPECT_TRUE(c.MsiEnabled);
    EXPECT_EQ(c.PharmaEnabled, 0);
}

TEST_F(SymbologySettingsTest, TheLinearModeMovesTheReportSectionsOnlyOnSave)
{
    // Direct-part marking on (bit 0 clear), the ISO 15415 section off (bit 0
    // set), other bits of both masks set.
    store([](Configuration &c) {
        c.LinearEnabled = false;
        c.AimDpmReportOptsMask = 0x0C;
        c.Iso15415ReportOptsMask = 0x0D;
    });
    // Opening the dialog, ticking linear and closing must leave the file and both masks untouched.
    const QByteArray before = fileBytes();
    {
        Dialog dialog;
        dialog.show();
        EXPECT_EQ(config().AimDpmReportOptsMask, 0x0C);
        EXPECT_EQ(config().Iso15415ReportOptsMask, 0x0D);
        child<QCheckBox>(dialog, "enableLinearCheckBox")->click();
        for (QCheckBox *box : linearBoxes(dialog))
            EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
        child<QPushButton>(dialog, "closeButton")->click();
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    }
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(config().LinearEnabled);
    EXPECT_EQ(config().AimDpmReportOptsMask, 0x0C);
    EXPECT_EQ(config().Iso15415ReportOptsMask, 0x0D);

    Dialog dialog;
    dialog.show();
    child<QCheckBox>(dialog, "enableLinearCheckBox")->click();
    child<QPushButton>(dialog, "saveButton")->click();
    const Configuration &c = reloaded();
    EXPECT_TRUE(c.LinearEnabled);
    // Saving with linear ticked swaps bit 0 between the masks. AimDpm goes from 0x0C to 0x0D,
    // which is 0x0C | 1. ISO 15415 goes from 0x0D to 0x0C, which is 0x0D & ~1. The other bits keep
    // their values.
    EXPECT_EQ(c.AimDpmReportOptsMask, 0x0D);
    EXPECT_EQ(c.Iso15415ReportOptsMask, 0x0C);
}

}  // namespace
