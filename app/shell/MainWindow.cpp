#include "app/shell/MainWindow.h"

MainWindow *MainWindow::getInstance()
{
    // pending: main window with live view (constructed on first use).
    return nullptr;
}

void MainWindow::setActiveImageLabel(QLabel *)
{
    // pending: main window with live view (the active image label).
}

void MainWindow::setDefaultActiveImageLabel()
{
    // pending: main window with live view (the active image label).
}

void MainWindow::startCameraCaprture()
{
    // pending: main window with live view (camera start).
}

void MainWindow::stopCamera()
{
    // pending: main window with live view (camera stop).
}
