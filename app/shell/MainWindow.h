#pragma once

#include <QMainWindow>

class QLabel;

// The application's main window, reduced to what the shared dialogs ask of it.
// pending: program entry and start-up, main window with live view (the main
// window itself; until it exists getInstance finds none).
class MainWindow : public QMainWindow
{
public:
    // The one main window; null while there is none.
    static MainWindow *getInstance();

    // Camera frames and decoded images are drawn into this label from now on.
    void setActiveImageLabel(QLabel *label);
    // Back to the main window's own image label.
    void setDefaultActiveImageLabel();
    void startCameraCaprture();
    void stopCamera();
};
