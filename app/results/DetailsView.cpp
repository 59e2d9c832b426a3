/*
 * Shows one verification's report in a dialog. setVerificationDetails loads the four report pages
 * into text browsers, passing each through onScreen to raise small font sizes, and then either
 * prepares the image tab or removes it. The image tab borrows the main window's drawing:
 * setDecodedImg hands this dialog's label to the main window and redraws. The radio buttons and
 * check boxes trigger redraws, and a drag on the label asks for a zoom. Every way of closing runs
 * giveLabelBack, so the main window draws into its own label again.
 */
#include "app/results/DetailsView.h"

#include "ui_DetailsView.h"

#include "app/records/VerificationData.h"
#include "app/records/VerificationResult.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/Utilities.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextOption>

#include <algorithm>

namespace {

// The style sheet of the report pages on the screen.
const char kScreenStyle[] =
    "body { border-style: solid; border-width: 3; margin-top: 5px; border-color: black; font-family: sans-serif; "
    "font-size: 14px }\n"
    "table.zeltoAdvanced { page-break-inside: avoid; page-break-after: auto; overflow: visible !important; "
    "page-break-inside: auto !important; border-width: 1px; border-style: solid; border-color: black; "
    "border-collapse: collapse; max-width: 440px; margin-top: 25px }\n"
    "table.zeltoAdvanced th { background: black; color: white; font-weight: bold }\n"
    "table.zeltoAdvanced td { border-style: hidden; margin: 5px }\n"
    "table.zeltoAdvanced tr { page-break-inside: avoid; page-break-after: auto }\n"
    "table.zelto { overflow: visible !important; page-break-inside: avoid !important; border-width: 1px; "
    "border-style: solid; border-color: black; border-collapse: collapse; width: 100%; margin-top: 25px }\n"
    "table.zelto th { background: black; color: white; font-weight: bold }\n"
    "table.zelto td { border-width: 1px; border-style: solid; margin: 5; border-color: black; "
    "border-collapse: collapse }\n"
    "table.zelto tr { page-break-inside: avoid; page-break-after: auto }\n"
    "table.elements { font-size: 12px; overflow: visible !important; page-break-inside: auto !important; "
    "border-width: 1px; border-style: solid; border-color: black; border-collapse: collapse; width: 100%; "
    "font-size: 12px }\n"
    "table.elements th { background: black; color: white; font-weight: bold }\n"
    "table.elements td { border-width: 1px; border-style: solid; margin: 5; border-color: black; margin: 0px }\n"
    "table.elements tr { page-break-inside: avoid; page-break-after: auto; border-width: 1px; border-style: solid }\n"
    "div.zeltoheader { border-width: 1; border-color: black; font-weight: bold }";

// The size of the text that the pages do not size, on the screen.
constexpr int kPagePixels = 16;

// The pages are written for the printed report; on the screen no text is
// smaller than the screen style's body text.
QString onScreen(QString page)
{
    // The floor equals the body font size in kScreenStyle, so page text is never smaller than the
    // screen's body text.
    constexpr int kSmallestPixels = 14;
    static const QRegularExpression size(QStringLiteral("font-size: *(\\d+)px"));
    QString shown;
    qsizetype done = 0;
    // Matches are walked in order. done marks the end of the last match, so the text between
    // matches is copied unchanged and the tail is appended on return.
    for (const QRegularExpressionMatch &match : size.globalMatch(page)) {
        shown += page.mid(done, match.capturedStart() - done);
        // Example: "font-size: 12px" becomes "font-size:14px", while "font-size: 18px" becomes
        // "font-size:18px".
        shown += QStringLiteral("font-size:%1px").arg(std::max(match.captured(1).toInt(), kSmallestPixels));
        done = match.capturedEnd();
    }
    return shown + page.mid(done);
}

}  // namespace

DetailsView::DetailsView(QWidget *parent)
    : QDialog(parent), ui(new Ui_DetailsView), mainWindow(MainWindow::getInstance())
{
    ui->setupUi(this);
    Screen::coverScreen(this);
    connect(ui->printButton, &QPushButton::clicked, this, &DetailsView::print);
    connect(ui->backButton, &QPushButton::clicked, this, &DetailsView::closeDialog);
    for (QRadioButton *button : {ui->origImgRadBtn, ui->blurImgRadBtn, ui->bwImgRadBtn})
        connect(button, &QRadioButton::clicked, this, &DetailsView::imageSelection);
    connect(ui->realGridChkBx, &QCheckBox::clicked, this, &DetailsView::realGridChk);
    connect(ui->idealGridChkBx, &QCheckBox::clicked, this, &DetailsView::idealGridChk);
    connect(ui->modCirclesChkBx, &QCheckBox::clicked, this, &DetailsView::modCirclesChk);
    // The filter passes the label's mouse presses, releases and resizes to eventFilter.
    ui->imgLabel->installEventFilter(this);
    // The per-scan table's dozen columns are wider than the screen: its
    // headings break between words and the page scrolls sideways, rather
    // than a heading break inside a word.
    ui->qualityTextBrowser->setWordWrapMode(QTextOption::WordWrap);
    // Text the pages do not size is read at the size of the screen's pages.
    for (QTextBrowser *page : {ui->summaryTextBrowser, ui->qualityTextBrowser, ui->generalTextBrowser,
                               ui->dataTextBrowser}) {
        QFont font = page->font();
        font.setPixelSize(kPagePixels);
        page->setFont(font);
    }
}

DetailsView::~DetailsView()
{
    delete ui;
}

void DetailsView::setVerificationDetails(VerificationDetails *shown, bool withImage)
{
    details = shown;
    ui->tabWidget->setCurrentIndex(0);
    ui->summaryTextBrowser->setHtml(onScreen(details->summaryPage));
    // A result without a picture shows none, never the one shown before.
    if (summaryImage.isNull())
        ui->barcodeImagelabel->clear();
    else
        ui->barcodeImagelabel->setPixmap(summaryImage);
    ui->qualityTextBrowser->setHtml(onScreen(details->qualityPage));
    ui->generalTextBrowser->setHtml(onScreen(details->generalPage));
    // When there is a format check page, the data tab gets a document built here with the screen
    // style, holding the details page and the check page in one body. Otherwise the details page
    // is shown as it comes.
    if (details->dataFormatCheckPage.isEmpty()) {
        ui->dataTextBrowser->setHtml(onScreen(details->dataDetailsPage));
    } else {
        ui->dataTextBrowser->setHtml(onScreen(QStringLiteral("<html>\n\t<head>\n\t\t<style type=\"text/css\">\n")
                                              + QLatin1String(kScreenStyle) + QStringLiteral("\n\t\t</style>\n")
                                              + QStringLiteral("\n\t</head>\n<body >\n") + details->dataDetailsPage
                                              + details->dataFormatCheckPage + QStringLiteral("</body></html>")));
    }
    if (withImage) {
        ui->imageTab->setEnabled(true);
        setDecodedImg();
    } else {
        // After removal, indexOf gives -1, so a later call without the image skips this step.
        const int index = ui->tabWidget->indexOf(ui->imageTab);
        if (index >= 0)
            ui->tabWidget->removeTab(index);
    }
}

void DetailsView::setCurrentIndex(int index)
{
    ui->tabWidget->setCurrentIndex(index);
}

void DetailsView::setDecodedImg()
{
    // Defaults when nothing is chosen are the original image and the real grid. Module circles are
    // switched on at every call.
    if (!ui->blurImgRadBtn->isChecked() && !ui->bwImgRadBtn->isChecked() && !ui->origImgRadBtn->isChecked()) {
        ui->origImgRadBtn->setChecked(true);
        imageKind = MainWindow::Original;
    }
    if (!ui->realGridChkBx->isChecked() && !ui->idealGridChkBx->isChecked())
        ui->realGridChkBx->setChecked(true);
    ui->modCirclesChkBx->setChecked(true);
    // Without a main window, the options are set but nothing is drawn, and drawing stays false, so
    // resizes draw nothing either.
    if (!mainWindow)
        return;
    mainWindow->setActiveImageLabel(ui->imgLabel);
    // Setting drawing lets later resize events on the label redraw the picture.
    drawing = true;
    redraw();
}

void DetailsView::redraw()
{
    if (mainWindow) {
        mainWindow->DisplayDecodedImg(imageKind, ui->realGridChkBx->isChecked(), ui->idealGridChkBx->isChecked(),
                                      ui->modCirclesChkBx->isChecked());
    }
}

void DetailsView::imageSelection()
{
    // A checked blur button wins over black-and-white; the original image is chosen when neither
    // is checked.
    imageKind = ui->blurImgRadBtn->isChecked() ? MainWindow::Blur
              : ui->bwImgRadBtn->isChecked()   ? MainWindow::BlackAndWhite
                                               : MainWindow::Original;
    redraw();
}

void DetailsView::realGridChk()
{
    // redraw reads every box's current state itself, so each toggle only needs to call it.
    redraw();
}

void DetailsView::idealGridChk()
{
    redraw();
}

void DetailsView::modCirclesChk()
{
    redraw();
}

bool DetailsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->imgLabel) {
        if (event->type() == QEvent::MouseButtonPress)
            handleMousePress(event);
        else if (event->type() == QEvent::MouseButtonRelease)
            handleMouseRelease(event);
        // The tab is filled before it is first laid out: the picture is
        // drawn again for the label's size once it has one.
        else if (event->type() == QEvent::Resize && drawing)
            redraw();
    }
    // The base result is returned, so these events are not consumed and the label still receives
    // them.
    return QDialog::eventFilter(watched, event);
}

void DetailsView::handleMousePress(QEvent *event)
{
    // eventFilter calls this only for MouseButtonPress, so the event is a QMouseEvent.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    pressX = mouse->position().toPoint().x();
    pressY = mouse->position().toPoint().y();
    pressButton = mouse->button();
}

void DetailsView::handleMouseRelease(QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    releaseX = mouse->position().toPoint().x();
    releaseY = mouse->position().toPoint().y();
    // A drag down one column is a scroll of the finger, not an area.
    if (releaseX == pressX && releaseY != pressY)
        return;
    if (mainWindow)
        mainWindow->zoomToArea(mainWindow->getActivePixmap(), pressX, pressY, releaseX, releaseY);
}

void DetailsView::print()
{
    // The guard lives until print returns, which includes the time the message dialog is open.
    const HandlerRun run(this, "print");
    if (!run.entered())
        return;
    if (!details)
        return;
    const bool printed = Utilities::Print(details);
    // Only a receipt that came out counts as printed.
    const bool marked = printed && details->result && setStatus(details->result->getVerificationData()->verificationId);
    MessageDialog message(this, false);
    message.setTitle(tr("Report Printing"));
    message.setMessage(printed ? Utilities::PrintedMessage(marked) : tr("Report Printing Failed."));
    message.exec();
}

bool DetailsView::setStatus(QString verificationId)
{
    // Flag 1 is the printed mark; addStatusFlags ORs it into the stored status, so an exported
    // mark stays.
    return VerificationResult::addStatusFlags(verificationId, 1, "DetailsView::setStatus");
}

void DetailsView::closeDialog()
{
    giveLabelBack();
    close();
}

void DetailsView::giveLabelBack()
{
    // drawing is cleared first, so a resize during closing does not redraw into the label being
    // given back.
    drawing = false;
    if (mainWindow)
        mainWindow->setDefaultActiveImageLabel();
}

void DetailsView::updateBattery(int)
{
}

void DetailsView::done(int result)
{
    // closeDialog followed by closeEvent runs giveLabelBack twice; each run sets the same state.
    giveLabelBack();
    QDialog::done(result);
}

void DetailsView::closeEvent(QCloseEvent *event)
{
    // Child dialogs, such as an open message box, are closed before the label is given back.
    for (QDialog *child : findChildren<QDialog *>())
        child->close();
    giveLabelBack();
    event->accept();
}
