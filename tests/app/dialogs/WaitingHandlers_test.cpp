// The buttons of the maintenance dialogs whose handlers wait on a box of
// their own (a failure told, a question asked) run once: reached again while
// their box is up, as a key on the button or a touch that got through
// reaches it, they open no second box.

#include "app/dialogs/AdvancedSettingsDialog.h"
#include "app/dialogs/DebugDialog.h"
#include "app/dialogs/PrinterSetupDialog.h"
#include "app/dialogs/ZeltoDateTime.h"
#include "app/dialogs/setVersionDialog.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/UnitIdentity.h"

#include "tests/app/dialogs/SettingsDialogFixture.h"
#include "tests/app/results/ModalWatcher.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class WaitingHandlersTest : public SettingsDialogTest
{
protected:
    void TearDown() override
    {
        CommandRunner::setRecordedExitCode(QStringLiteral("/usr/bin/cancel"), 0);
        SettingsDialogTest::TearDown();
    }
};

TEST_F(WaitingHandlersTest, AButtonWhoseBoxIsUpOpensNoSecondBox)
{
    const struct {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        // The button whose handler brings a box up, made ready to.
        std::function<QAbstractButton *(QDialog &)> opener;
    } cases[] = {
        {"a date that does not exist", [] { return std::make_unique<ZeltoDateTime>(); },
         [](QDialog &dialog) {
             child<QSpinBox>(dialog, "sbMonth")->setValue(2);
             child<QSpinBox>(dialog, "sbDay")->setValue(31);
             return child<QAbstractButton>(dialog, "savePB");
         }},
        {"the print queue not cleared", [] { return std::make_unique<PrinterSetupDialog>(); },
         [](QDialog &dialog) {
             CommandRunner::setRecordedExitCode(QStringLiteral("/usr/bin/cancel"), 1);
             return child<QAbstractButton>(dialog, "clearQueueButton");
         }},
        {"the USB network's outcome", [] { return std::make_unique<AdvancedSettingsDialog>(); },
         [](QDialog &dialog) { return child<QAbstractButton>(dialog, "USBpushButton"); }},
        {"the debug bundle asked for", [] { return std::make_unique<DebugDialog>(); },
         [](QDialog &dialog) { return child<QAbstractButton>(dialog, "loadButton"); }},
        {"a unit number too long", [] { return std::make_unique<setVersionDialog>(); },
         [](QDialog &dialog) {
             child<QLineEdit>(dialog, "versionEdit")->setText(QString(UnitIdentity::kMaxLength + 1, QLatin1Char('9')));
             return dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
         }},
    };
    for (const auto &c : cases) {
        const std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        QAbstractButton *opener = c.opener(*dialog);
        ASSERT_NE(opener, nullptr) << c.name;
        int boxes = 0;
        int secondBoxes = -1;
        const qmtest::DialogShowings showings([&](QDialog *shown, bool up) {
            if (up && shown != dialog.get())
                ++boxes;
        });
        // The first box: its button reached again; then every box closed,
        // the handler's later ones too.
        const qmtest::ModalWatcher answers([&](QWidget *box) {
            if (box == dialog.get())
                return;
            if (secondBoxes < 0) {
                const int before = boxes;
                opener->click();
                secondBoxes = boxes - before;
            }
            box->close();
        });
        opener->click();
        EXPECT_GT(boxes, 0) << c.name << ": no box came up";
        EXPECT_EQ(secondBoxes, 0) << c.name << ": a second box came up";
    }
}

}  // namespace
