// What the settings dialogs save is what the engine verifies with: each case
// saves through a dialog, then verifies a rendered frame through the verifier
// bridge as the main window does (Init, Verify, the result built from the
// report and the receipt and stored in the database). The engine behind the
// bridges is the process's one, started for 1280 x 960 frames, with its
// tables.

#include "app/dialogs/ApertureSettings.h"
#include "app/dialogs/ApplicationStandardsDialog.h"
#include "app/dialogs/DecodeOptionsDialog.h"
#include "app/dialogs/ReportOptionsDialog.h"
#include "app/dialogs/SymbologySettingsDialog.h"
#include "app/records/Job.h"
#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/QuilmarkVerifier.h"
#include "QuilmarkCore/QuilmarkCore.h"
#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/app/records/DatabaseFixture.h"
#include "tests/app/shell/EngineBesideItsTables.h"
#include "tests/app/shell/VerifierInspector.h"
#include "tests/support/RenderCommand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// What verify() gathers for one frame. decodedKind and data come straight from the bridge and its
// XML report. The other fields come from the result as read back from the database. The -1
// defaults stay in place when verify() stops early, for example when no report was produced.
struct Verified {
    int decodedKind = -1;
    QByteArray data;
    QString symbology;
    int aperture = -1;
    QString formalGrade;
    QString receipt;
};

class SettingsReachTheEngineTest : public DatabaseTest
{
protected:
    // The debug mode is cleared and the configuration reloaded before the engine starts and the
    // database is set up. Turning off the selected area gives the engine the whole 1280 x 960
    // frame. The job is saved before any verification builds a result against it.
    void SetUp() override
    {
        gDebugMode = 0;
        Configuration::getInstance().reload();
        qmtest::startEngineBesideItsTables();
        DatabaseTest::SetUp();
        Configuration &c = Configuration::getInstance();
        c.UseSelectedArea = false;
        c.SelectedArea = {0, 0, 0, 0};
        ASSERT_TRUE(c.Save());
        ASSERT_TRUE(job.save());
    }

    static Configuration &config() { return Configuration::getInstance(); }

    // The frame qmrender draws for the arguments.
    static qmtest::Frame frame(const std::vector<std::string> &arguments)
    {
        // The arguments are parsed just as qmrender's own command line would be, then rendered to
        // pixels.
        return qmtest::renderCommand(qmtest::parseRenderCommand(arguments));
    }

    // Verifies the frame as the main window does and reads the stored result
    // back from the database.
    Verified verify(qmtest::Frame image)
    {
        // The frame size must be set on the bridge before Init. A Verify return other than 1 means
        // no report, and the case fails.
        QuilmarkVerifier bridge;
        bridge.imageRows = image.height;
        bridge.imageColumns = image.width;
        bridge.Init();
        Verified out;
        if (bridge.Verify(image.pixels.data()) != 1) {
            ADD_FAILURE() << "no report";
            return out;
        }
        out.decodedKind = bridge.decodedType;
        out.data = QuilmarkVerifier::reportedData(bridge.xmlReportText);
        // Each call gets its own id, GUID1, GUID2 and so on. Looping tests therefore store every
        // verification under a new key and never read back an earlier one.
        const QString id = QStringLiteral("GUID%1").arg(++verifications);
        {
            VerificationDetails fresh(id, &job, bridge.xmlReportText, bridge.decodedType);
            if (fresh.result == nullptr)
                return out;
            // If tsp.dat in the working directory can be opened, its contents replace the result's
            // reportText. Otherwise the text set up by VerificationDetails is what gets saved.
            QFile receipt(config().WorkingDir + QStringLiteral("/tsp.dat"));
            if (receipt.open(QIODevice::ReadOnly))
                fresh.result->getVerificationData()->reportText = QString::fromLatin1(receipt.readAll());
            EXPECT_TRUE(fresh.Save());
        }
        VerificationDetails stored(id);
        if (stored.result == nullptr) {
            ADD_FAILURE() << "no stored result";
            return out;
        }
        out.symbology = stored.result->symbologyType;
        out.aperture = stored.result->aperture;
        out.formalGrade = stored.result->formalGrade;
        out.receipt = stored.result->getVerificationData()->reportText;
        return out;
    }

    // Presses apertureButton on the dialog and clicks chooserButton in the ApertureSettings that
    // opens modally. The pressed button then shows whatever the chooser returned.
    static void choose(QWidget &dialog, const char *apertureButton, const char *chooserButton)
    {
        pressWithModal<ApertureSettings>(
            child<QPushButton>(dialog, apertureButton),
            [&](ApertureSettings *chooser) { child<QPushButton>(*chooser, chooserButton)->click(); });
    }

    // The job every verification is stored under; SetUp saves it.
    Job job;
    // Counts calls to verify() and supplies the numbers for the GUID ids.
    int verifications = 0;
};

// Choosing sixMil stores 60 in ImageAperature. The stored result reports that aperture as 6, and
// its formal grade carries it as 06.
TEST_F(SettingsReachTheEngineTest, TheLinearApertureChosenIsTheResultsAperture)
{
    {
        SymbologySettingsDialog dialog;
        dialog.show();
        choose(dialog, "pbLinear", "sixMil");
        child<QPushButton>(dialog, "saveButton")->click();
    }
    ASSERT_EQ(config().ImageAperature, 60);
    const Verified result = verify(frame({"-b", "20", "-d", "Hi-12345", "--quiet", "--ppm", "4"}));
    EXPECT_EQ(result.decodedKind, 1);
    EXPECT_EQ(result.data, QByteArray("Hi-12345"));
    EXPECT_EQ(result.aperture, 6);
    EXPECT_TRUE(result.formalGrade.endsWith(QStringLiteral("/06/660"))) << result.formalGrade.toStdString();
}

// The codewords listed under the receipt's Data Matrix codewords heading;
// -1 without the heading.
int listedCodewords(const QString &receipt)
{
    // For example, a heading at index h puts the list at h + 22, which is the length of "Data
    // Matrix Codewords:". The list runs up to the first "*=Fixed" after the heading, or to the end
    // when there is none, because mid with -1 takes the rest. Only two-character uppercase hex
    // tokens with no letter or digit on either side are counted. "0A" counts, but "0A1" and "x0A"
    // do not.
    const int heading = receipt.indexOf(QStringLiteral("Data Matrix Codewords:"));
    if (heading < 0)
        return -1;
    const int end = receipt.indexOf(QStringLiteral("*=Fixed"), heading);
    const QString list = receipt.mid(heading + 22, end < 0 ? -1 : end - heading - 22);
    return int(list.count(QRegularExpression(QStringLiteral("(?<![0-9A-Za-z])[0-9A-F]{2}(?![0-9A-Za-z])"))));
}

// qmrender arguments for the Data Matrix that two tests verify.
const std::vector<std::string> kDataMatrix8x32 = {"-b", "71", "-d", "QUILMARK DM", "--quiet", "--ppm", "6"};

TEST_F(SettingsReachTheEngineTest, DataMatrixIsReadOnlyWhileItsBoxIsTicked)
{
    // Each pass builds a new dialog, so the box opens from the value saved on the previous pass.
    // It is clicked only when its state differs, because a click toggles it.
    for (bool ticked : {false, true}) {
        {
            SymbologySettingsDialog dialog;
            dialog.show();
            auto *box = child<QCheckBox>(dialog, "dmxCheckBox");
            if (box->isChecked() != ticked)
                box->click();
            child<QPushButton>(dialog, "saveButton")->click();
        }
        ASSERT_EQ(config().DmxEnabled, ticked ? 1 : 0);
        const Verified result = verify(frame(kDataMatrix8x32));
        if (ticked) {
            EXPECT_EQ(result.decodedKind, 2);
            EXPECT_EQ(result.data, QByteArray("QUILMARK DM"));
            EXPECT_EQ(result.symbology, QStringLiteral("DataMatrix"));
        } else {
            // When Data Matrix is off, the frame yields decodedKind 0 and no data, and the result
            // is not recorded as DataMatrix.
            EXPECT_EQ(result.decodedKind, 0);
            EXPECT_EQ(result.data, QByteArray());
            EXPECT_NE(result.symbology, QStringLiteral("DataMatrix"));
        }
    }
}

TEST_F(SettingsReachTheEngineTest, TheUpcAddOnSettingDecidesWhetherTheAddOnIsRead)
{
    // UPC-A 01234567890: check digit 10 - (3 x (0+2+4+6+8+0) + (1+3+5+7+9)) mod 10
    // = 10 - (60 + 25) mod 10 = 5.
    const struct {
        const char *item;
        const char *data;
    } table[] = {{"2 digit", "012345678905+12"}, {"None", "012345678905"}};
    // The same UPC-A with a +12 add-on is rendered on both passes. With "2 digit" the decoded data
    // carries the add-on after the check digit. With "None" only the 12 digits come back.
    for (const auto &row : table) {
        {
            DecodeOptionsDialog dialog;
            dialog.show();
            child<QComboBox>(dialog, "upcSupComboBox")->setCurrentText(QLatin1String(row.item));
            child<QPushButton>(dialog, "saveButton")->click();
        }
        const Verified result = verify(frame({"-b", "34", "-d", "01234567890+12", "--quiet", "--ppm", "4"}));
        EXPECT_EQ(result.decodedKind, 1) << row.item;
        EXPECT_EQ(result.data, QByteArray(row.data)) << row.item;
    }
}

TEST_F(SettingsReachTheEngineTest, TheCodewordsOptionListsTheCodewordsInTheStoredReceipt)
{
    // Ticked comes first, so the second pass shows that unticking the box removes the list from a
    // receipt where it had just appeared.
    for (bool ticked : {true, false}) {
        {
            ReportOptionsDialog dialog;
            dialog.show();
            auto *box = child<QCheckBox>(dialog, "CodewordsCheckBox");
            if (box->isChecked() != ticked)
                box->click();
            child<QPushButton>(dialog, "saveButton")->click();
        }
        ASSERT_EQ(config().Codewords, ticked);
        const Verified result = verify(frame(kDataMatrix8x32));
        ASSERT_EQ(result.data, QByteArray("QUILMARK DM"));
        // An 8 x 32 Data Matrix holds 10 data and 11 error correction codewords.
        EXPECT_EQ(listedCodewords(result.receipt), ticked ? 21 : -1) << result.receipt.toStdString();
    }
}

TEST_F(SettingsReachTheEngineTest, ThePassGradeChosenIsTheEnginesPassGrade)
{
    {
        ApplicationStandardsDialog dialog;
        dialog.show();
        auto *pass = child<QGroupBox>(dialog, "passGradeGroupBox");
        pass->setChecked(true);
        // QGroupBox::setChecked emits toggled but not clicked. clicked is emitted here by hand so
        // that any slot connected to it also runs, as it would on a real click.
        emit pass->clicked(true);
        child<QComboBox>(dialog, "passGradeComboBox")->setCurrentText(QStringLiteral("B"));
        child<QPushButton>(dialog, "saveButton")->click();
    }
    // A new bridge's Init is what hands the saved configuration to the engine. The inspector then
    // reads the pass grade back from both context settings. For the choice B, each context must
    // report 3 and 2.5.
    QuilmarkVerifier bridge;
    bridge.imageRows = 960;
    bridge.imageColumns = 1280;
    bridge.Init();
    QuilmarkCore &core = *QuilmarkVerifierInspector::core(bridge);
    for (const QuilmarkContextSettings *context :
         {core.settingsHolder->contextSettings1, core.settingsHolder->contextSettings2}) {
        EXPECT_EQ(context->GetContextPassGrade(), 3);
        EXPECT_EQ(context->GetContextNumericPassGrade(), 2.5f);
    }
}

}  // namespace
