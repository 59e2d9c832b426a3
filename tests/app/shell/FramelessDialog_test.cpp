#include "app/shell/MessageDialog.h"
#include "app/shell/ProgressDialog.h"

#include "tests/app/shell/FormChildren.h"

#include <gtest/gtest.h>

namespace {

// The look both dialogs' forms give their title, message and buttons.
void expectTheSharedLook(QDialog &dialog, const char *messageName)
{
    SCOPED_TRACE(dialog.metaObject()->className());
    EXPECT_EQ(dialog.font().pointSize(), 18);
    EXPECT_TRUE(dialog.isModal());

    QLabel *title = label(dialog, "titleLabel");
    EXPECT_EQ(title->maximumHeight(), 50);
    EXPECT_EQ(title->font().pointSize(), 22);
    EXPECT_FALSE(title->font().bold());
    EXPECT_EQ(title->frameShape(), QFrame::Box);
    EXPECT_EQ(title->frameShadow(), QFrame::Plain);
    EXPECT_EQ(title->lineWidth(), 3);
    EXPECT_EQ(title->alignment(), Qt::AlignCenter);

    QLabel *message = label(dialog, messageName);
    EXPECT_EQ(message->font().pointSize(), 16);
    EXPECT_EQ(message->styleSheet(), QStringLiteral("background-color:white; color:black"));
    EXPECT_TRUE(message->hasScaledContents());
    EXPECT_EQ(message->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(message->wordWrap());
    EXPECT_EQ(message->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(message->textFormat(), Qt::RichText);

    for (const char *name : {"okButton", "cancelButton"}) {
        QPushButton *b = button(dialog, name);
        EXPECT_EQ(b->minimumHeight(), 50) << name;
        EXPECT_EQ(b->maximumHeight(), 100) << name;
        EXPECT_EQ(b->font().pointSize(), 20) << name;
        EXPECT_TRUE(b->font().bold()) << name;
    }
}

TEST(FramelessDialogTest, MessageAndProgressDialogsShareTheLookOfTheirForms)
{
    MessageDialog message(nullptr);
    expectTheSharedLook(message, "messageLabel");
    ProgressDialog progress(nullptr, true, true);
    expectTheSharedLook(progress, "progressLabel");
    EXPECT_TRUE(label(progress, "imageLabel")->text().isEmpty());
}

}  // namespace
