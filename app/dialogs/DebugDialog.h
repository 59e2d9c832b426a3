#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Service tool: turns the device into a replica of the one that exported a
// debug bundle. Load takes "wdf.tar.gz" from the USB drive, puts its debug
// folder and shading files in place and switches the program into debug
// mode, where the bundle's configuration and image are used until the
// program ends.
class DebugDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DebugDialog(QWidget *parent = nullptr);
    ~DebugDialog() override;

public slots:
    // A missing or refused bundle is reported and changes nothing.
    void loadWid();

private:
    QLabel *imageDisplayLabel = nullptr;
    QPushButton *loadButton = nullptr;
    QPushButton *closeButton = nullptr;
};
