#pragma once

class QClickableLabel;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The main window's widgets, 480 x 640, top to bottom: the tool row (settings,
// rotate, shut down, status and battery), the 340-pixel image, the camera
// button with the selected-area switch, the results container and the row of
// the results list and Print buttons.
class Ui_MainWindow
{
public:
    // The status box is 140 pixels wide, its text 10-point bold; a text too
    // long for that goes down to 7 points rather than being cut.
    static constexpr int kStatusWidth = 140;
    static constexpr int kStatusPointSize = 10;
    static constexpr int kStatusMinimumPointSize = 7;

    // Builds the widgets on window, then connects the window's slots named
    // after them (on_<widget>_<signal>).
    void setupUi(QWidget *window);

    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *topHorizontalLayout = nullptr;
    QPushButton *settingsButton = nullptr;
    QPushButton *rotateButton = nullptr;
    QPushButton *shutdownButton = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *statusLabel = nullptr;
    QProgressBar *batteryStatusBar = nullptr;
    QClickableLabel *imageDisplayLabel = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *verifyButton = nullptr;
    QCheckBox *useSelectedheckBox = nullptr;
    QVBoxLayout *resultsContainer = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPushButton *fullListButton = nullptr;
    QPushButton *pbPrintArea = nullptr;
};
