/*
 * Tests the on-screen letter keyboard through its input context by clicking its buttons by object
 * name and reading back what the focused edit holds. The fixture builds an active window with
 * three named edits and gives the first one focus before any test runs, since every key goes to
 * the keyboard's current target. The keyboard is reached through the context, and TearDown drops
 * the context while the window still stands. The last test builds a keyboard with no context, to
 * show that it then only emits characters and follows focus to named widgets alone.
 */
#include "app/shell/VirtualKeyboard.h"
#include "app/shell/VirtualKeyboardContext.h"

#include "tests/support/Patience.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window with two named line edits and a text edit, shown and active, and a
// keyboard context watching them.
class VirtualKeyboardTest : public ::testing::Test
{
protected:
    // Each ASSERT here ends the test when it fails, so no test starts with an inactive window or
    // with no focused edit.
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        // The casts give the braced list one element type, because the two line edits and the text
        // edit differ in type.
        for (QWidget *edit : {static_cast<QWidget *>(entry), static_cast<QWidget *>(other),
                              static_cast<QWidget *>(notes)})
            layout->addWidget(edit);
        // The names matter: the keyboard follows focus only to widgets that have a name, so edits
        // without one would never become its target.
        entry->setObjectName(QStringLiteral("entry"));
        other->setObjectName(QStringLiteral("other"));
        notes->setObjectName(QStringLiteral("notes"));
        window.show();
        window.activateWindow();
        // Focus can only land once the window system has activated the window, so this wait comes
        // before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        entry->setFocus();
        // setFocus may take effect later, so wait until the entry reports focus, up to
        // qmtest::kPatienceMs.
        ASSERT_TRUE(QTest::qWaitFor([this] { return entry->hasFocus(); }, qmtest::kPatienceMs));
    }

    // The context goes before the window and its edits are destroyed.
    void TearDown() override { context.reset(); }

    VirtualKeyboard &keyboard() { return *context->keyboard(); }

    QPushButton *key(const QString &name)
    {
        // Returns nullptr when no button has this name; press asserts on that.
        return keyboard().findChild<QPushButton *>(name);
    }

    // Clicks the keys named by the letters of their home position ("hi"), or
    // by their object names when longer than one letter.
    void press(const QStringList &names)
    {
        for (const QString &name : names) {
            // A one-letter name is looked up with a "key_" prefix, so "h" becomes "key_h"; longer
            // names such as "spaceButton" are used as given.
            QPushButton *button = key(name.size() == 1 ? QStringLiteral("key_") + name : name);
            // An ASSERT inside a helper returns only from press, so the names after a missing key
            // are not clicked, and the test goes on to its next check.
            ASSERT_NE(button, nullptr) << name.toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Splits the letters into one-letter names, so "hi" clicks key_h and then key_i.
    void type(const QString &letters)
    {
        QStringList names;
        for (QChar letter : letters)
            names << QString(letter);
        press(names);
    }

    // The window is declared first, so it is built first and destroyed last; the edits have it as
    // parent and go with it.
    QWidget window;
    QLineEdit *entry = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);
    QTextEdit *notes = new QTextEdit(&window);
    // Declared last, the context is built after the edits exist and is destroyed first.
    std::unique_ptr<VirtualKeyboardContext> context = std::make_unique<VirtualKeyboardContext>();
};

TEST_F(VirtualKeyboardTest, KeyboardHasTheFourRowsOfKeys)
{
    EXPECT_EQ(keyboard().size(), QSize(480, 220));
    EXPECT_EQ(keyboard().windowTitle(), QStringLiteral("Form"));
    EXPECT_TRUE(keyboard().windowFlags() & Qt::FramelessWindowHint);
    // Masking keeps only the window type, so the frameless hint checked above does not affect this
    // comparison.
    EXPECT_EQ(keyboard().windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    // Rows are listed by button text, in the order each row reads on screen.
    const QStringList rows[] = {
        {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
        {"a", "s", "d", "f", "g", "h", "j", "k", "l"},
        {"Up", "z", "x", "c", "v", "b", "n", "m", "Del"},
        {"Hide", "Space", "12#", "Enter"}};
    const QList<QPushButton *> buttons = keyboard().findChildren<QPushButton *>();
    int count = 0;
    for (const QStringList &row : rows) {
        QList<QPushButton *> found;
        for (const QString &text : row) {
            auto match = std::find_if(buttons.begin(), buttons.end(),
                                      [&text](QPushButton *b) { return b->text() == text; });
            ASSERT_NE(match, buttons.end()) << text.toStdString();
            found << *match;
        }
        // Left to right on one line.
        keyboard().adjustSize();
        // Every button must share the first button's y and stand right of the one before it, so
        // the row is level and in order.
        for (int i = 1; i < found.size(); ++i) {
            EXPECT_EQ(found[i]->y(), found[0]->y()) << found[i]->text().toStdString();
            EXPECT_GT(found[i]->x(), found[i - 1]->x()) << found[i]->text().toStdString();
        }
        count += row.size();
    }
    // The rows hold 10 + 9 + 9 + 4 = 32 buttons; an equal total means the keyboard has no button
    // outside the four rows.
    EXPECT_EQ(buttons.size(), count);
    EXPECT_GE(key(QStringLiteral("spaceButton"))->minimumWidth(), 200);
    EXPECT_EQ(key(QStringLiteral("key_q"))->font().pointSize(), 14);
}

// Shift is not one-shot: after one Up both q and z type upper case, and a second Up turns it off,
// giving "hi QZm".
TEST_F(VirtualKeyboardTest, TypesLettersSpaceAndShiftedLettersIntoTheFocusedLineEdit)
{
    type(QStringLiteral("hi"));
    press({QStringLiteral("spaceButton"), QStringLiteral("upButton")});
    type(QStringLiteral("qz"));
    EXPECT_EQ(key(QStringLiteral("key_m"))->text(), QStringLiteral("M"));
    press({QStringLiteral("upButton")});
    EXPECT_EQ(key(QStringLiteral("key_m"))->text(), QStringLiteral("m"));
    type(QStringLiteral("m"));
    EXPECT_EQ(entry->text(), QStringLiteral("hi QZm"));
    EXPECT_TRUE(other->text().isEmpty());
}

// On the number layer each letter key, taken in the order q to p, then a to l, then z to m, types
// the symbol at the same index in the table below.
TEST_F(VirtualKeyboardTest, NumberLayerTypesDigitsAndSymbolsAndGivesTheLettersBackInTheirCase)
{
    press({QStringLiteral("numberButton")});
    const char *const layer[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
                                 "+", "-", "*", "/", "\"", "'", "&", "@", "!",
                                 "?", "%", "(", ")", "#", ",", "."};
    const QString letters = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
    QString all;
    for (int i = 0; i < letters.size(); ++i) {
        type(letters.mid(i, 1));
        all += QLatin1String(layer[i]);
    }
    EXPECT_EQ(entry->text(), all);

    // Back to the letters in the case they had: upper case here.
    entry->clear();
    // Number layer on, shift on, then the letters back: key_a still shows "+" while the number
    // layer is up, and the next number press brings the letters back in upper case.
    press({QStringLiteral("numberButton"), QStringLiteral("upButton"), QStringLiteral("numberButton")});
    EXPECT_EQ(key(QStringLiteral("key_a"))->text(), QStringLiteral("+"));
    press({QStringLiteral("numberButton")});
    EXPECT_EQ(key(QStringLiteral("key_a"))->text(), QStringLiteral("A"));
    type(QStringLiteral("ab"));
    EXPECT_EQ(entry->text(), QStringLiteral("AB"));
}

// The third Del finds the entry already empty and leaves it empty.
TEST_F(VirtualKeyboardTest, DelRemovesTheLastCharacterOfALineEditOrATextEdit)
{
    type(QStringLiteral("ab"));
    press({QStringLiteral("delButton")});
    EXPECT_EQ(entry->text(), QStringLiteral("a"));
    press({QStringLiteral("delButton"), QStringLiteral("delButton")});
    EXPECT_EQ(entry->text(), QString());

    notes->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return notes->hasFocus(); }, qmtest::kPatienceMs));
    type(QStringLiteral("ok"));
    press({QStringLiteral("delButton")});
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("o"));
    // Del acts on the focused text edit alone, so the entry is not touched.
    EXPECT_TRUE(entry->text().isEmpty());
}

// On a line edit Enter emits returnPressed and adds no text; on a text edit it inserts a line
// break, giving "a\nb".
TEST_F(VirtualKeyboardTest, EnterIsTheReturnKey)
{
    QSignalSpy returned(entry, &QLineEdit::returnPressed);
    type(QStringLiteral("a"));
    press({QStringLiteral("enterButton")});
    EXPECT_EQ(returned.count(), 1);
    EXPECT_EQ(entry->text(), QStringLiteral("a"));

    notes->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return notes->hasFocus(); }, qmtest::kPatienceMs));
    type(QStringLiteral("a"));
    press({QStringLiteral("enterButton")});
    type(QStringLiteral("b"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("a\nb"));
}

TEST_F(VirtualKeyboardTest, TheFocusMovesFreelyAndTheKeysFollowIt)
{
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return other->hasFocus(); }, qmtest::kPatienceMs));
    // Both the context and the keyboard report the newly focused edit as their target.
    EXPECT_EQ(context->focusWidget(), other);
    EXPECT_EQ(keyboard().lastFocusedWidget(), other);
    type(QStringLiteral("x"));
    EXPECT_EQ(other->text(), QStringLiteral("x"));
    EXPECT_TRUE(entry->text().isEmpty());
}

TEST_F(VirtualKeyboardTest, InputPanelRequestsShowAndHideTheKeyboardAtTheBottomOfTheScreen)
{
    EXPECT_FALSE(keyboard().isVisible());
    const QEvent request(QEvent::RequestSoftwareInputPanel);
    // filterEvent returns true for the panel requests it handles.
    EXPECT_TRUE(context->filterEvent(&request));
    EXPECT_TRUE(keyboard().isVisible());
    EXPECT_EQ(keyboard().pos(), QPoint(0, 419));

    const QEvent close(QEvent::CloseSoftwareInputPanel);
    EXPECT_TRUE(context->filterEvent(&close));
    EXPECT_FALSE(keyboard().isVisible());

    // A tap on the focused edit asks for the panel, as Qt's widgets do.
    QTest::mouseClick(entry, Qt::LeftButton);
    EXPECT_TRUE(keyboard().isVisible());
    EXPECT_EQ(keyboard().pos(), QPoint(0, 419));
    press({QStringLiteral("hideButton")});
    EXPECT_FALSE(keyboard().isVisible());

    const QEvent other(QEvent::Hide);
    // Any other event is passed on, so filterEvent returns false.
    EXPECT_FALSE(context->filterEvent(&other));
    EXPECT_EQ(context->identifierName(), QStringLiteral("VirtualKeyboardContext"));
    EXPECT_EQ(context->language(), QStringLiteral("en_US"));
    EXPECT_FALSE(context->isComposing());
}

TEST_F(VirtualKeyboardTest, ADeletedTargetReceivesNothing)
{
    delete entry;
    entry = nullptr;
    // Deleting the focused edit clears the target in both the context and the keyboard.
    EXPECT_EQ(context->focusWidget(), nullptr);
    EXPECT_EQ(keyboard().lastFocusedWidget(), nullptr);
    type(QStringLiteral("a"));
    press({QStringLiteral("delButton")});
    // Keys pressed without a target reach no widget; the other edit stays empty.
    EXPECT_TRUE(other->text().isEmpty());
}

// The keyboard on its own follows the focus only to widgets with a name.
TEST(VirtualKeyboardAloneTest, AFocusChangeToAWidgetWithoutNameKeepsTheTarget)
{
    QWidget window;
    auto *named = new QLineEdit(&window);
    named->setObjectName(QStringLiteral("named"));
    auto *unnamed = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(named);
    layout->addWidget(unnamed);
    // Built with no parent and no context.
    VirtualKeyboard keyboard(nullptr);
    QSignalSpy typed(&keyboard, &VirtualKeyboard::characterGenerated);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    named->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return named->hasFocus(); }, qmtest::kPatienceMs));
    EXPECT_EQ(keyboard.lastFocusedWidget(), named);
    unnamed->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unnamed->hasFocus(); }, qmtest::kPatienceMs));
    // The unnamed edit has focus, yet the target is still the named edit.
    EXPECT_EQ(keyboard.lastFocusedWidget(), named);

    named->setText(QStringLiteral("ab"));
    QTest::mouseClick(keyboard.findChild<QPushButton *>(QStringLiteral("delButton")), Qt::LeftButton);
    // Del edits the named target directly, even though focus rests on the unnamed edit.
    EXPECT_EQ(named->text(), QStringLiteral("a"));

    // Without a context the keys only emit their characters.
    QTest::mouseClick(keyboard.findChild<QPushButton *>(QStringLiteral("key_g")), Qt::LeftButton);
    QTest::mouseClick(keyboard.findChild<QPushButton *>(QStringLiteral("spaceButton")), Qt::LeftButton);
    QTest::mouseClick(keyboard.findChild<QPushButton *>(QStringLiteral("enterButton")), Qt::LeftButton);
    ASSERT_EQ(typed.count(), 3);
    EXPECT_EQ(typed.at(0).at(0).value<QChar>(), QLatin1Char('g'));
    EXPECT_EQ(typed.at(1).at(0).value<QChar>(), QLatin1Char(' '));
    EXPECT_EQ(typed.at(2).at(0).value<QChar>(), QLatin1Char('\n'));
    // Each key gives one signal carrying its character, with Enter as '\n', and the focused edit
    // receives nothing.
    EXPECT_TRUE(unnamed->text().isEmpty());
}

}  // namespace
