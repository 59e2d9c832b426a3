/*
 * Builds the main window's widgets and layouts in code on a window the caller supplies. Each
 * widget is stored in a public pointer member of Ui_MainWindow so the rest of the window's code
 * can reach it. The small font helper gives each label and button its point size and weight.
 * setupUi must run before any of those pointers is used, since they start null. Its last step
 * wires the window's slots by the object names set here.
 */
#include "app/shell/MainWindowForm.h"

#include "app/shell/QClickableLabel.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Returns a default font changed only in size and weight, so each widget keeps the application's
// font family; the rotate and shut-down buttons, for example, both take font(13, true).
QFont font(int points, bool bold)
{
    QFont f;
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

}  // namespace

void Ui_MainWindow::setupUi(QWidget *window)
{
    // The icons live in the application library's resources, which the
    // linker keeps only when they are named.
    Q_INIT_RESOURCE(application);

    window->setObjectName(QStringLiteral("MainWindow"));
    // The window is the screen.
    window->setFixedSize(480, 640);
    window->setWindowTitle(QStringLiteral("MainWindow"));
    window->setFocusPolicy(Qt::StrongFocus);

    // Passing window installs this layout as the window's top-level layout; every nested layout
    // added below ends up as its child.
    verticalLayout_2 = new QVBoxLayout(window);
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setContentsMargins(4, 4, 4, 4);

    topHorizontalLayout = new QHBoxLayout();
    topHorizontalLayout->setSpacing(6);
    settingsButton = new QPushButton(window);
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    settingsButton->setMinimumWidth(100);
    settingsButton->setIcon(QIcon(QStringLiteral(":/icons/applications-system-32.png")));
    settingsButton->setIconSize(QSize(48, 48));
    topHorizontalLayout->addWidget(settingsButton);
    rotateButton = new QPushButton(QStringLiteral("Rotate"), window);
    rotateButton->setObjectName(QStringLiteral("rotateButton"));
    rotateButton->setMaximumSize(80, 58);
    rotateButton->setFont(font(13, true));
    topHorizontalLayout->addWidget(rotateButton);
    shutdownButton = new QPushButton(QStringLiteral("Shut Down"), window);
    shutdownButton->setObjectName(QStringLiteral("shutdownButton"));
    shutdownButton->setMinimumSize(120, 58);
    shutdownButton->setMaximumWidth(140);
    shutdownButton->setFont(font(13, true));
    topHorizontalLayout->addWidget(shutdownButton);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(1);
    statusLabel = new QLabel(window);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    // The width and point size come from the class constants rather than literals because
    // showFitted compares the label's sizeHint width against this width while shrinking the font
    // from kStatusPointSize down to kStatusMinimumPointSize.
    statusLabel->setFixedWidth(kStatusWidth);
    statusLabel->setFont(font(kStatusPointSize, true));
    statusLabel->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(statusLabel);
    batteryStatusBar = new QProgressBar(window);
    batteryStatusBar->setObjectName(QStringLiteral("batteryStatusBar"));
    batteryStatusBar->setMinimumWidth(140);
    // Starts at 0 until updateBatteryStatus sets the gauge value and its style sheet.
    batteryStatusBar->setValue(0);
    batteryStatusBar->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(batteryStatusBar);
    topHorizontalLayout->addLayout(verticalLayout);
    verticalLayout_2->addLayout(topHorizontalLayout);

    // Its fixed 340-pixel height is the height captureImage scales each frame to while
    // activeImageLabel points at this label.
    imageDisplayLabel = new QClickableLabel(window);
    imageDisplayLabel->setObjectName(QStringLiteral("imageDisplayLabel"));
    imageDisplayLabel->setFixedHeight(340);
    imageDisplayLabel->setFont(font(22, false));
    imageDisplayLabel->setFrameShape(QFrame::Panel);
    imageDisplayLabel->setFrameShadow(QFrame::Sunken);
    imageDisplayLabel->setAlignment(Qt::AlignCenter);
    // Stays until a captured frame replaces it with a pixmap; sleep puts this same text back after
    // waking.
    imageDisplayLabel->setText(QStringLiteral("Image Unavailable"));
    verticalLayout_2->addWidget(imageDisplayLabel);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(6);
    verifyButton = new QPushButton(QStringLiteral("Go Live"), window);
    verifyButton->setObjectName(QStringLiteral("verifyButton"));
    verifyButton->setMinimumSize(230, 50);
    verifyButton->setFont(font(20, true));
    horizontalLayout->addWidget(verifyButton);
    // connectSlotsByName matches by this exact string, so a slot for this check box must use the
    // same spelling, useSelectedheckBox.
    useSelectedheckBox = new QCheckBox(QStringLiteral("Use Selected Area"), window);
    useSelectedheckBox->setObjectName(QStringLiteral("useSelectedheckBox"));
    useSelectedheckBox->setFont(font(16, false));
    horizontalLayout->addWidget(useSelectedheckBox);
    verticalLayout_2->addLayout(horizontalLayout);

    // Added with no widgets, which reserves a place in the column between the camera row and the
    // bottom buttons.
    resultsContainer = new QVBoxLayout();
    resultsContainer->setSpacing(6);
    verticalLayout_2->addLayout(resultsContainer);

    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setSizeConstraint(QLayout::SetFixedSize);
    fullListButton = new QPushButton(QStringLiteral("All Results "), window);
    fullListButton->setObjectName(QStringLiteral("fullListButton"));
    fullListButton->setMinimumHeight(40);
    fullListButton->setFont(font(20, true));
    horizontalLayout_3->addWidget(fullListButton);
    pbPrintArea = new QPushButton(QStringLiteral("Print"), window);
    pbPrintArea->setObjectName(QStringLiteral("pbPrintArea"));
    pbPrintArea->setMinimumHeight(40);
    pbPrintArea->setFont(font(20, true));
    horizontalLayout_3->addWidget(pbPrintArea);
    verticalLayout_2->addLayout(horizontalLayout_3);

    // Must come after every setObjectName call, because only children already named at this point
    // are matched to the window's slots.
    QMetaObject::connectSlotsByName(window);
}
