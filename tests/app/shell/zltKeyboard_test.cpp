/*
 * Tests the numeric keypad, a 4 by 3 grid of bold buttons whose clicks emit returnValueChanged
 * with one string per key. Digit keys emit their label, and the clear and backspace keys emit "!"
 * and "?". The digit keys also carry keyboard shortcuts, which a test checks with key presses on
 * the active window. The fixture derives from DeviceRootTest, and the icon test writes its icon
 * file under that fixture's root directory.
 */
#include "app/shell/zltKeyboard.h"

#include "tests/app/shell/DeviceRootFixture.h"
#include "tests/support/Patience.h"

#include <QGridLayout>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class ZltKeyboardTest : public DeviceRootTest
{
protected:
    // Collects the first argument of each emission as a string, in the order the signals came.
    QStringList pressed(const QSignalSpy &spy) const
    {
        QStringList values;
        for (const QList<QVariant> &call : spy)
            values << call.at(0).toString();
        return values;
    }
};

// Where a button sits in the grid, its object name, its label, and what its click emits.
struct Key {
    int row;
    int column;
    const char *name;
    const char *text;
    const char *emits;
};

// Clear is labelled "X" but emits "!", and backspace is labelled "<" but emits "?".
const Key keys[] = {
    {0, 0, "button1", "1", "1"}, {0, 1, "button2", "2", "2"}, {0, 2, "button3", "3", "3"},
    {1, 0, "button4", "4", "4"}, {1, 1, "button5", "5", "5"}, {1, 2, "button6", "6", "6"},
    {2, 0, "button7", "7", "7"}, {2, 1, "button8", "8", "8"}, {2, 2, "button9", "9", "9"},
    {3, 0, "clearButton", "X", "!"}, {3, 1, "button0", "0", "0"}, {3, 2, "backspace", "<", "?"},
};

TEST_F(ZltKeyboardTest, EveryKeySitsInItsPlaceAndEmitsItsText)
{
    zltKeyboard keypad(nullptr);
    EXPECT_EQ(keypad.objectName(), QStringLiteral("zltKeyboard"));
    EXPECT_EQ(keypad.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(keypad.maximumSize(), QSize(529, 496));
    EXPECT_EQ(keypad.minimumWidth(), 400);
    EXPECT_TRUE(keypad.windowFlags() & Qt::FramelessWindowHint);
    auto *grid = keypad.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->columnCount(), 3);

    QSignalSpy spy(&keypad, &zltKeyboard::returnValueChanged);
    QStringList expected;
    for (const Key &key : keys) {
        // itemAtPosition reads the grid cell directly; a widget there that is not a push button
        // makes the cast null and fails the assert.
        auto *button = qobject_cast<QPushButton *>(grid->itemAtPosition(key.row, key.column)->widget());
        ASSERT_NE(button, nullptr) << key.name;
        EXPECT_EQ(button->objectName(), QLatin1String(key.name));
        EXPECT_EQ(button->text(), QLatin1String(key.text));
        EXPECT_EQ(button->font().pointSize(), 42) << key.name;
        EXPECT_TRUE(button->font().bold()) << key.name;
        // Only digit keys carry a shortcut equal to their label, such as "7". Clear and backspace
        // have no shortcut and no tooltip.
        const bool digit = QChar::fromLatin1(key.emits[0]).isDigit();
        EXPECT_EQ(button->shortcut(), digit ? QKeySequence(QLatin1String(key.text)) : QKeySequence()) << key.name;
        if (!digit) {
            EXPECT_TRUE(button->toolTip().isEmpty());
        }
        QTest::mouseClick(button, Qt::LeftButton);
        expected << QLatin1String(key.emits);
    }
    // The clicks follow the table's order, so the emissions must match that order exactly.
    EXPECT_EQ(pressed(spy), expected);
}

TEST_F(ZltKeyboardTest, TheSameDigitTwiceIsEmittedTwice)
{
    zltKeyboard keypad(nullptr);
    QSignalSpy spy(&keypad, &zltKeyboard::returnValueChanged);
    auto *seven = keypad.findChild<QPushButton *>(QStringLiteral("button7"));
    QTest::mouseClick(seven, Qt::LeftButton);
    QTest::mouseClick(seven, Qt::LeftButton);
    // The slots can be called directly and emit the same strings as clicking their keys.
    keypad.btnBksp();
    keypad.btnClearAll();
    EXPECT_EQ(pressed(spy), (QStringList{QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("?"), QStringLiteral("!")}));
}

TEST_F(ZltKeyboardTest, ADigitTypedOnAKeyboardPressesItsKey)
{
    zltKeyboard keypad(nullptr);
    keypad.show();
    keypad.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&keypad));
    QSignalSpy spy(&keypad, &zltKeyboard::returnValueChanged);
    // A shortcut presses its button visibly, so the click follows a moment
    // later; the clicks come in the order of the keys.
    QTest::keyClick(keypad.windowHandle(), Qt::Key_4);
    ASSERT_TRUE(QTest::qWaitFor([&spy] { return spy.count() == 1; }, qmtest::kPatienceMs));
    QTest::keyClick(keypad.windowHandle(), Qt::Key_0);
    ASSERT_TRUE(QTest::qWaitFor([&spy] { return spy.count() == 2; }, qmtest::kPatienceMs));
    // A key no button has presses nothing: the next digit's click is the
    // next one emitted.
    QTest::keyClick(keypad.windowHandle(), Qt::Key_X);
    QTest::keyClick(keypad.windowHandle(), Qt::Key_7);
    // Waiting for at least 3 rather than exactly 3 lets an extra emission through to the exact
    // comparison below, which then catches it.
    ASSERT_TRUE(QTest::qWaitFor([&spy] { return spy.count() >= 3; }, qmtest::kPatienceMs));
    // Lets any late click land before the list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed(spy), (QStringList{QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("7")}));
}

TEST_F(ZltKeyboardTest, WindowIconComesFromTheDevicesIconFileWhenItLoads)
{
    {
        zltKeyboard keypad(nullptr);
        // With no icon file under the root, the keypad sets no window icon.
        EXPECT_FALSE(keypad.testAttribute(Qt::WA_SetWindowIcon));
    }
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::green);
    QDir().mkpath(root + QStringLiteral("/icons/styles"));
    // A plain green 16x16 image saved at the path the keypad loads from, so the pixel check can
    // tell it apart.
    ASSERT_TRUE(icon.save(root + QStringLiteral("/icons/styles/icon1.png")));
    zltKeyboard keypad(nullptr);
    EXPECT_TRUE(keypad.testAttribute(Qt::WA_SetWindowIcon));
    EXPECT_EQ(keypad.windowIcon().pixmap(16, 16).toImage().pixelColor(4, 4), QColor(Qt::green));
}

}  // namespace
