#pragma once

#include "app/shell/MainWindow.h"

#include <QDialog>
#include <QPixmap>

class QEvent;
class VerificationDetails;
class Ui_DetailsView;

// One verification in detail: the report's pages in four text tabs and, for
// the verification just made, the engine's image with its overlays in a
// fifth. Its owner makes it once and fills it again for every result.
class DetailsView : public QDialog
{
    Q_OBJECT

public:
    explicit DetailsView(QWidget *parent = nullptr);
    ~DetailsView() override;

    // Fills every tab from the report (not owned, kept until the next
    // call). Without the image, the image tab goes for good.
    void setVerificationDetails(VerificationDetails *details, bool withImage);
    void setCurrentIndex(int index);
    // Adds the printed flag to the stored status of that verification; false
    // when the database could not take it.
    bool setStatus(QString verificationId);
    void setDecodedImg();

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Shown under the summary page; set by the owner before each filling.
    QPixmap summaryImage;

public slots:
    void print();
    void imageSelection();
    void realGridChk();
    void idealGridChk();
    void modCirclesChk();
    void closeDialog();
    void updateBattery(int level);

    // Closing by any other way (a rejection, Escape) gives the main window
    // its label back as well.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void handleMousePress(QEvent *event);
    void handleMouseRelease(QEvent *event);
    void redraw();
    void giveLabelBack();

    Ui_DetailsView *ui;
    VerificationDetails *details = nullptr;
    MainWindow *mainWindow;
    MainWindow::ImageToDisplay imageKind = MainWindow::Original;
    int pressX = 0;
    int pressY = 0;
    int releaseX = 0;
    int releaseY = 0;
    Qt::MouseButton pressButton = Qt::NoButton;
    // The main window draws into the image label.
    bool drawing = false;
};
