/*
 * Asks, on a dialog that covers the screen, whether the export goes out as one merged PDF or as
 * one file per report. Two radio buttons share the dialog as parent, so Qt keeps only one of them
 * checked, and "One large file" starts checked. Ok runs closeWindow, which copies the state of the
 * "Multiple files" button into the field before accepting. Cancel rejects and leaves the field at
 * false, so a caller should read multipleFiles only after the dialog was accepted.
 */
#include "app/results/ExportPdfsDialog.h"

#include "app/shell/FramelessDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// A default font with only its size changed, in points rather than pixels.
QFont pointFont(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

// The same minimum and maximum fix the button at 50 pixels high, whatever room the row layout
// offers.
QPushButton *rowButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(50);
    button->setMaximumHeight(50);
    button->setFont(pointFont(20));
    return button;
}

}  // namespace

ExportPdfsDialog::ExportPdfsDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Export PDF"));
    // A 1×1 transparent pixmap gives the window an icon that shows nothing.
    QPixmap blank(1, 1);
    blank.fill(Qt::transparent);
    setWindowIcon(QIcon(blank));
    Screen::coverScreen(this);

    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(tr("Please select whether to export multiple PDF files or to concatenate them into "
                                   "one large PDF file:"),
                                this);
    question->setObjectName(QStringLiteral("label"));
    question->setFont(pointFont(16));
    question->setStyleSheet(QStringLiteral("background:lightgray; color:red"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    layout->addWidget(question);

    oneRadioButton = new QRadioButton(tr("One large file"), this);
    oneRadioButton->setObjectName(QStringLiteral("oneRadioButton"));
    oneRadioButton->setFont(pointFont(14));
    oneRadioButton->setChecked(true);
    layout->addWidget(oneRadioButton);
    multiRadioButton = new QRadioButton(tr("Multiple files"), this);
    multiRadioButton->setObjectName(QStringLiteral("multiRadioButton"));
    multiRadioButton->setFont(pointFont(14));
    layout->addWidget(multiRadioButton);
    // The expanding spacer takes the spare height, which keeps the button row at the bottom of the
    // screen.
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *buttons = new QHBoxLayout;
    QPushButton *ok = rowButton(tr("Ok"), "okButton", this);
    QPushButton *cancel = rowButton(tr("Cancel"), "cancelButton", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ExportPdfsDialog::closeWindow);
    connect(cancel, &QPushButton::clicked, this, &ExportPdfsDialog::reject);
}

void ExportPdfsDialog::closeWindow()
{
    // Read before accept(), so a caller checking multipleFiles once exec() returns already sees
    // the choice.
    multiple = multiRadioButton->isChecked();
    accept();
}
