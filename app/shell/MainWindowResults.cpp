// What the main window shows of a result: the summary grid in grade colours,
// the result image zoomed onto the symbol, the selected area and the doors
// into the other views.
#include "app/shell/MainWindow.h"

#include "app/dialogs/SettingsPanel.h"
#include "app/records/VerificationResult.h"
#include "app/results/DetailsView.h"
#include "app/results/ResultsListView.h"
#include "app/results/VerificationDetails.h"
#include "app/shell/Configuration.h"
#include "app/shell/CustomRubberBand.h"
#include "app/shell/HandlerRun.h"
#include "app/shell/MainWindowForm.h"
#include "app/shell/PushButtonBrowser.h"
#include "app/shell/PushButtonLabel.h"
#include "app/shell/QClickableLabel.h"
#include "app/shell/QuilmarkVerifier.h"
#include "app/shell/Utilities.h"
#include "QuilmarkCore/FacadeGlobals.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// The values index gradeStyles, so StyleA to StyleF pick its first five entries. NoStyle (-1)
// marks a grade that gets no colour, and callers test for it before indexing.
enum GradeStyle { StyleA = 0, StyleB = 1, StyleC = 2, StyleD = 3, StyleF = 4, NoStyle = -1 };

// Exact letters are checked before the substring tests, so "A" maps to StyleA directly. Any other
// text containing PASS maps to StyleA and any containing FAIL maps to StyleF. Everything else, an
// empty letter included, gives NoStyle.
GradeStyle letterStyle(const QString &letter)
{
    if (letter == QLatin1String("A") || letter.contains(QLatin1String("PASS")))
        return StyleA;
    if (letter == QLatin1String("B"))
        return StyleB;
    if (letter == QLatin1String("C"))
        return StyleC;
    if (letter == QLatin1String("D"))
        return StyleD;
    if (letter == QLatin1String("F") || letter.contains(QLatin1String("FAIL")))
        return StyleF;
    return NoStyle;
}

// The summary's sizes: its letter and its data are shown smaller only where
// they would not fit, down to a size still read at arm's length.
constexpr int kLetterPoints = 120;
constexpr int kDataPoints = 18;
// This floor also ends largestFitting's loop: at 11 points the font is returned whether or not the
// text fits.
constexpr int kSmallestPoints = 11;

// The font at the largest point size, from largest down to the smallest
// read, at which the text fits.
QFont largestFitting(QFont font, int largest, const std::function<bool(const QFont &)> &fits)
{
    // Sizes are tried downward and the loop stops at the first one that fits. A letter that first
    // fits at 96 points is measured at 120, 119 and so on down to 96, then returned at 96. Text
    // that fits at no size comes back at 11 points.
    for (int points = largest; points >= kSmallestPoints; --points) {
        font.setPointSize(points);
        if (fits(font) || points == kSmallestPoints)
            break;
    }
    return font;
}

// Every angle bracket escaped exactly once, whether it came raw or escaped.
QString escapeBracketsOnce(QString text)
{
    // Unescaping first brings both inputs to one raw form before escaping. For example, "a&lt;b>"
    // becomes "a<b>" and then "a&lt;b&gt;", the same result raw "a<b>" gives.
    text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text.replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

// The details view of the current result at that tab, with its image tab;
// made once, a child of the window. The clock runs at full speed while the
// view is open.
void openDetailsView(MainWindow *window, const QPixmap &clean, int tab)
{
    const HandlerRun run(window, "openDetailsView");
    if (!run.entered())
        return;
    // The current clock is read before it is raised so it can be put back once the modal view
    // closes. A reading of zero or less is not restored, and the raised rate then stays.
    const int clock = Utilities::GetCpuFreq();
    Utilities::SetCpuFreq(1000000);
    QCoreApplication::processEvents();
    // Only direct children are searched, so the one view made here is found again and reused. Its
    // battery signal is connected only when it is created, so each battery update reaches it once.
    auto *view = window->findChild<DetailsView *>(QString(), Qt::FindDirectChildrenOnly);
    if (!view) {
        view = new DetailsView(window);
        QObject::connect(window, &MainWindow::batteryChanged, view, &DetailsView::updateBattery);
    }
    if (VerificationDetails *result = window->currentResult()) {
        // The view gets the unmarked frame cut to 200 pixels high, turned 180 degrees on a rotated
        // screen to match the main window. With no frame it gets an empty pixmap. With no current
        // result the view opens at the tab holding whatever it showed last.
        QPixmap picture = clean.isNull() ? QPixmap() : clean.scaledToHeight(200, Qt::FastTransformation);
        if (window->rotated && !picture.isNull())
            picture = picture.transformed(QTransform().rotate(180));
        view->summaryImage = picture;
        view->setVerificationDetails(result, true);
    }
    view->setCurrentIndex(tab);
    // exec blocks until the view is closed, so the clock is restored only after the user leaves
    // it.
    view->exec();
    if (clock > 0)
        Utilities::SetCpuFreq(clock);
}

}  // namespace

void MainWindow::updateDetailsLabel()
{
    if (!currentResult_ || !currentResult_->result || !currentResult_->initialised)
        return;
    // From here on, handleMouseSelectionEvent still tracks presses but no longer moves or stores
    // the selected area.
    selectionLock = true;
    const VerificationResult *result = currentResult_->result;
    // Brackets in the decoded data are escaped so the text view shows them as text.
    dataTextView->setText(escapeBracketsOnce(result->getRawDataEscaped()));

    const QString grade = result->grade;
    const QString letter = result->bestGrade;
    gradeTextLabel->clear();
    bool passFailText = true;
    // A PASS or FAIL in the grade text colours both the grade label and the data view, and this
    // wins over the letter's colour. For example, grade "PASS" with letter "C" gives A-styled text
    // beside a C-styled letter. Only without either word does the letter's colour style all three
    // widgets.
    if (grade.contains(QLatin1String("PASS"))) {
        gradeTextLabel->setText(grade);
        gradeTextLabel->setStyleSheet(gradeStyles[StyleA]);
        dataTextView->setStyleSheet(gradeStyles[StyleA]);
    } else if (grade.contains(QLatin1String("FAIL"))) {
        gradeTextLabel->setText(grade);
        gradeTextLabel->setStyleSheet(gradeStyles[StyleF]);
        dataTextView->setStyleSheet(gradeStyles[StyleF]);
    } else {
        passFailText = false;
    }
    gradeLetterLabel->setText(letter);
    // The letter label is always styled by its own letter. With NoStyle it keeps whatever
    // stylesheet it had.
    const GradeStyle style = letterStyle(letter);
    if (style != NoStyle) {
        gradeLetterLabel->setStyleSheet(gradeStyles[style]);
        if (!passFailText) {
            gradeTextLabel->setStyleSheet(gradeStyles[style]);
            dataTextView->setStyleSheet(gradeStyles[style]);
        }
    }

    // The grade text stays at 16 points. Only the letter and the data are fitted to their room.
    QFont font = gradeTextLabel->font();
    font.setPointSize(16);
    gradeTextLabel->setFont(font);
    gradeTextLabel->setAlignment(Qt::AlignCenter);
    dataTextView->setAlignment(Qt::AlignLeft);
    // The room is measured once from the letter label's current contents rectangle. Each candidate
    // size must fit the letter's tight ink box within it in both width and height.
    const QSize letterRoom = gradeLetterLabel->contentsRect().size();
    gradeLetterLabel->setFont(largestFitting(gradeLetterLabel->font(), kLetterPoints, [&](const QFont &font) {
        const QSize glyphs = QFontMetrics(font).tightBoundingRect(letter).size();
        return glyphs.width() <= letterRoom.width() && glyphs.height() <= letterRoom.height();
    }));
    gradeLetterLabel->setAlignment(Qt::AlignCenter);
    gradeTextLabel->setAutoFillBackground(true);
    dataTextView->setAutoFillBackground(true);
    gradeLetterLabel->setAutoFillBackground(true);

    // The plain summary label gives way to the grid only when the grid is not already in the
    // layout. gridShown keeps summaryGrid from being added twice.
    if (!gridShown) {
        ui->resultsContainer->removeWidget(summaryLabel);
        summaryLabel->hide();
        ui->resultsContainer->addLayout(summaryGrid);
    }
    // The data view is taken out and put back each time because its cell depends on the grade
    // text. With pass/fail text it sits in row 1 under the grade, 55 pixels high. Without it, it
    // spans rows 0 and 1 of column 0 at 110 pixels.
    summaryGrid->removeWidget(dataTextView);
    if (passFailText) {
        gradeTextLabel->show();
        dataTextView->setFixedHeight(55);
        summaryGrid->addWidget(dataTextView, 1, 0);
    } else {
        gradeTextLabel->hide();
        dataTextView->setFixedHeight(110);
        summaryGrid->addWidget(dataTextView, 0, 0, 2, 1);
    }
    // Fitting comes after the new fixed height is set, because fitDataText measures the view's
    // contents rectangle.
    fitDataText();
    dataTextView->show();
    gradeLetterLabel->show();
    gridShown = true;
    ui->pbPrintArea->setEnabled(true);
}

void MainWindow::fitDataText()
{
    // The view cannot be scrolled: data of more lines than it holds at the
    // summary's size is shown smaller.
    QTextDocument *document = dataTextView->document();
    // Each candidate font is set on the view's own document and the text reflowed at the view's
    // width. The font fits when the laid-out height is within the view's height. The chosen font
    // is then set on the view.
    const QSize room = dataTextView->contentsRect().size();
    dataTextView->setFont(largestFitting(dataTextView->font(), kDataPoints, [&](const QFont &font) {
        document->setDefaultFont(font);
        document->setTextWidth(room.width());
        return document->size().height() <= room.height();
    }));
}

void MainWindow::removeSummaryGradeLabel()
{
    // When the plain label is already shown there is nothing to undo, and gridShown keeps the grid
    // from being removed twice.
    if (!gridShown)
        return;
    ui->resultsContainer->removeItem(summaryGrid);
    // removeItem leaves the layout's parent set, and addLayout in updateDetailsLabel expects a
    // layout with no parent. Clearing the parent lets the same grid be added again.
    summaryGrid->setParent(nullptr);
    gradeTextLabel->hide();
    dataTextView->hide();
    gradeLetterLabel->hide();
    ui->resultsContainer->addWidget(summaryLabel);
    summaryLabel->show();
    ui->resultsContainer->update();
    gridShown = false;
}

void MainWindow::DisplayDecodedImg(ImageToDisplay kind, bool realGrid, bool idealGrid, bool moduleCircles)
{
    // The grid path shows its own zoomed picture and returns true. Only when it declines does the
    // plain frame appear, scaled to the label's height. With no frame at all the label keeps what
    // it had.
    if (verifier != nullptr && showModuleGrid(kind, realGrid, idealGrid, moduleCircles))
        return;
    if (shownPixmap.isNull())
        return;
    activeImageLabel->setPixmap(shownPixmap.scaledToHeight(activeImageLabel->height(), Qt::FastTransformation));
}

bool MainWindow::showModuleGrid(ImageToDisplay kind, bool realGrid, bool idealGrid, bool moduleCircles)
{
    // Data Matrix, QR Code and Aztec (codes 0 to 2) have a module grid. A
    // symbol information without modules inside its quiet zone holds no grid
    // to draw.
    const unsigned symbology = verifier->GetSymbologyDecoded(0);
    const int rows = verifier->GetSymbolRows(0);
    const int columns = verifier->GetSymbolCols(0);
    const int quietZone = verifier->GetQZmodules(0);
    // The frame size must be positive because it divides the mapping ratios further down.
    if (symbology > 2 || rows <= quietZone || columns <= quietZone || imageWidth <= 0 || imageHeight <= 0)
        return false;
    const unsigned char *image = verifier->GetDecodedImage(kind);
    if (image == nullptr)
        return false;

    const int width = verifier->imageColumns;
    const int height = verifier->imageRows;
    // A binary PGM header around the verifier's grey bytes lets QImage decode them. For example, a
    // 640 by 480 frame gives "P5\n640 480\n255\n" followed by 307200 bytes, taken from 16 bytes
    // into the verifier's buffer.
    QByteArray pgm = "P5\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    pgm.append(reinterpret_cast<const char *>(image) + 16, qsizetype(width) * height);
    QImage decoded;
    if (!decoded.loadFromData(pgm, "PGM"))
        return false;
    // Both pixmaps hold the unmarked frame. Overlays go only onto the working copy, so the details
    // view and DisplayDecodedImg's fallback never show them.
    shownPixmap = QPixmap::fromImage(decoded);
    cleanPixmap = shownPixmap;
    QPixmap working = shownPixmap.scaledToHeight(activeImageLabel->height(), Qt::FastTransformation);
    if (rotated)
        working = working.transformed(QTransform().rotate(180));

    const double diameter = verifier->GetApertureDiameter(0);
    // The first argument picks which of the verifier's two centre grids is read. Grid 0 serves the
    // box, the yellow lines and the circles; grid 1 serves the blue lines.
    auto centre = [this](unsigned char grid, int row, int column) {
        return QPointF(verifier->GetCenterX(0, grid, row, column), verifier->GetCenterY(0, grid, row, column));
    };
    // The symbol's box in frame pixels: its corner modules and a margin of
    // 16 apertures.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Each QPoint here holds (row, column), not (x, y): x() is passed on as the row.
    const QPoint corners[] = {{0, 0}, {0, columns - 1}, {rows - 1, 0}, {rows - 1, columns - 1}};
    for (int i = 0; i < 4; ++i) {
        const QPointF c = centre(0, corners[i].x(), corners[i].y());
        const int x = int(c.x());
        const int y = int(c.y());
        // The first corner seeds all four extremes, so the zeros they start with never take part
        // in the comparisons.
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    // For example, with a diameter of 6 the margin is 96 pixels, so a minX of 300 gives left 204.
    // Each edge is then clamped to lie within 1 and the frame size minus one.
    const double margin = diameter * 0.5 * 32;
    const int left = std::max(1, int(minX - margin));
    const int top = std::max(1, int(minY - margin));
    const int right = std::min(int(maxX + margin), imageWidth - 1);
    const int bottom = std::min(int(maxY + margin), imageHeight - 1);

    // These ratios map frame pixels onto the working pixmap. A 640 by 480 frame scaled to 360 high
    // is 480 wide, so both ratios are 0.75. Centres are cut to whole frame pixels first: 101.9
    // maps to int(101 * 0.75) = 75.
    const double p = double(working.width()) / imageWidth;
    const double q = double(working.height()) / imageHeight;
    auto mapped = [&](const QPointF &c) { return QPoint(int(int(c.x()) * p), int(int(c.y()) * q)); };
    QPainter painter(&working);
    // Each row and column line runs straight between its first and last measured centre, so inner
    // centres are not followed.
    if (realGrid) {
        painter.setPen(QPen(Qt::yellow, 1));
        for (int r = 0; r < rows; ++r)
            painter.drawLine(mapped(centre(0, r, 0)), mapped(centre(0, r, columns - 1)));
        for (int c = 0; c < columns; ++c)
            painter.drawLine(mapped(centre(0, 0, c)), mapped(centre(0, rows - 1, c)));
    }
    if (idealGrid) {
        painter.setPen(QPen(Qt::blue, 1));
        // The ideal grid is inset by half the quiet zone on every side. With a quiet zone of 4 and
        // 20 rows, f is 2 and lines are drawn for rows 2 to 17.
        const int f = quietZone / 2;
        for (int r = f; r <= rows - 1 - f; ++r)
            painter.drawLine(mapped(centre(1, r, f)), mapped(centre(1, r, columns - 1 - f)));
        for (int c = f; c <= columns - 1 - f; ++c)
            painter.drawLine(mapped(centre(1, f, c)), mapped(centre(1, rows - 1 - f, c)));
    }
    if (moduleCircles) {
        painter.setBrush(Qt::NoBrush);
        const int side = int(diameter * 0.5);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // Only circle colours 2, 4 and 14 are drawn, as green, red and yellow
                // respectively; any other value is skipped. Each rectangle starts at the module
                // centre, with a side of half the aperture diameter.
                const int colour = verifier->GetCircleColor(0, r, c);
                if (colour != 2 && colour != 4 && colour != 14)
                    continue;
                painter.setPen(colour == 2 ? Qt::green : colour == 4 ? Qt::red : Qt::yellow);
                painter.drawEllipse(QRect(mapped(centre(0, r, c)), QSize(side, side)));
            }
        }
    }
    // The painter must be ended before the pixmap is copied and handed on.
    painter.end();
    // The box found in frame pixels is scaled by the same ratios into working-pixmap pixels.
    zoomToArea(working.copy(), int(left * p), int(top * q), int(right * p), int(bottom * q));
    return true;
}

void MainWindow::zoomToArea(QPixmap pixmap, int x1, int y1, int x2, int y2)
{
    // The corners may come in either order; they are brought to left, top, right, width and
    // height.
    int w = std::abs(x2 - x1);
    const int h = std::abs(y2 - y1);
    int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    int right = std::max(x1, x2);
    // A box narrower than the frame's aspect is widened evenly on both sides. For a 640 by 480
    // frame and a box from x 200 to 300 and 150 high: n = 200 and half = 50.5. Right becomes 350,
    // left becomes 149 and w becomes 201.
    if (h > 0 && imageHeight > 0 && float(w) / float(h) < float(imageWidth) / float(imageHeight)) {
        const int n = int(h * double(imageWidth) / imageHeight + 0.5);
        const double half = 0.5 + std::abs(n - w) * 0.5;
        right = int(right + half);
        left = std::max(1, int(left - half));
        w = std::min(right, imageWidth - 1) - left;
    }
    // The cut-out is scaled to the label keeping its aspect, and is kept in zoomPixmap as well as
    // shown.
    zoomPixmap = pixmap.copy(left, top, w, h).scaled(activeImageLabel->size(), Qt::KeepAspectRatio,
                                                     Qt::FastTransformation);
    activeImageLabel->setPixmap(zoomPixmap);
}

bool MainWindow::leaveForDetails(bool stopReadyCamera)
{
    // Only ResultShown and CameraStopped return true. Live, Verifying, and CameraReady when the
    // caller allows it, stop the camera or cancel the verification, show "Camera Off" and return
    // false, so nothing opens on this call. CameraReady when not allowed, and any other state,
    // change nothing.
    switch (state_) {
    case Live:
        stopCamera();
        break;
    case CameraReady:
        if (!stopReadyCamera)
            return false;
        stopCamera();
        break;
    case Verifying:
        cancelVerificationProcess();
        break;
    case ResultShown:
    case CameraStopped:
        return true;
    default:
        return false;
    }
    setSummary(tr("<center><h2>Camera Off</h2></center>"), false);
    return false;
}

void MainWindow::showDetailsView()
{
    // Opens at tab 0 and stops even a ready camera to get there.
    if (leaveForDetails(true))
        openDetailsView(this, cleanPixmap, 0);
}

void MainWindow::showDataDetails()
{
    // Opens at tab 3 but leaves a ready camera running, in which case nothing opens.
    if (leaveForDetails(false))
        openDetailsView(this, cleanPixmap, 3);
}

void MainWindow::showQualityDetails()
{
    // Opens at tab 1 with no state check, so it opens whatever the camera is doing.
    openDetailsView(this, cleanPixmap, 1);
}

void MainWindow::showSettingsView()
{
    const HandlerRun run(this, "showSettingsView");
    if (!run.entered())
        return;
    // One panel is made and reused, and its dialogClose is connected only when it is created.
    auto *panel = findChild<SettingsPanel *>(QString(), Qt::FindDirectChildrenOnly);
    if (!panel) {
        panel = new SettingsPanel(this);
        connect(panel, &SettingsPanel::dialogClose, this, &MainWindow::enableScreen);
    }
    panel->exec();
}

void MainWindow::showResultsListView()
{
    const HandlerRun run(this, "showResultsListView");
    if (!run.entered())
        return;
    auto *list = findChild<ResultsListView *>(QString(), Qt::FindDirectChildrenOnly);
    if (list) {
        // An existing list only has its table set up again. A new list is connected to the battery
        // signal once, when created.
        list->initTableView();
    } else {
        list = new ResultsListView(this);
        connect(this, &MainWindow::batteryChanged, list, &ResultsListView::updateBattery);
    }
    // The list hears of the battery only at the next tick: until then it
    // shows the level the window shows.
    list->updateBattery(ui->batteryStatusBar->value());
    list->exec();
}

void MainWindow::rotateScreen()
{
    // The rotated flag tells openDetailsView and showModuleGrid to turn their pictures 180 degrees
    // to match the screen.
    view->rotate(180);
    rotated = !rotated;
}

void MainWindow::onUseSelectedAreaChecked(bool on)
{
    Configuration &config = Configuration::getInstance();
    // The setting is saved on every toggle. The band is shown only while the label holds an image,
    // so turning this on before the first picture leaves the band hidden.
    config.UseSelectedArea = on;
    if (rubberBand) {
        rubberBand->setEnabled(on);
        if (!activeImageLabel->pixmap().isNull())
            rubberBand->setVisible(on);
    }
    config.Save();
}

void MainWindow::handleMouseSelectionEvent(QMouseEvent *e)
{
    if (!Configuration::getInstance().UseSelectedArea || !e)
        return;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        // A second press before the release is ignored, so the origin stays at the first press
        // point.
        if (selectionPressed)
            return;
        // The press state and origin are recorded even under selectionLock, so the release still
        // clears the press state.
        selectionPressed = true;
        selectionOrigin = e->position().toPoint();
        if (!selectionLock)
            startSelectedArea(selectionOrigin);
        break;
    case QEvent::MouseMove:
        if (!selectionLock)
            expandSelectedArea(selectionOrigin, e->position().toPoint());
        break;
    case QEvent::MouseButtonRelease:
        selectionPressed = false;
        if (!selectionLock)
            setSelectedArea();
        break;
    default:
        break;
    }
}

void MainWindow::startSelectedArea(const QPoint &p)
{
    if (!rubberBand || activeImageLabel->pixmap().isNull())
        return;
    // The band starts as an empty rectangle at the press point and grows with the drag.
    rubberBand->setGeometry(QRect(p, QSize()));
    rubberBand->show();
}

void MainWindow::expandSelectedArea(const QPoint &origin, const QPoint &p)
{
    if (!rubberBand || activeImageLabel->pixmap().isNull())
        return;
    // Normalising keeps the size positive when the drag goes up or left of the origin.
    rubberBand->setGeometry(QRect(origin, p).normalized());
}

void MainWindow::setSelectedArea()
{
    if (!rubberBand || activeImageLabel->pixmap().isNull() || imageScale <= 0)
        return;
    const QRect band = rubberBand->geometry().normalized();
    // The pixmap is taken as centred across the label, and g is its blank left margin. A label 800
    // wide with a 600-wide pixmap gives g = 100; a band at x 150 with imageScale 2 then stores
    // left 100. Top and bottom are scaled as they stand, and negative results become 0.
    const int g = (activeImageLabel->width() - activeImageLabel->pixmap().width()) / 2;
    const double s = imageScale;
    auto &area = Configuration::getInstance().SelectedArea;
    area[Configuration::AreaLeft] = quint32(std::max(0, int(s * (band.left() - g))));
    area[Configuration::AreaTop] = quint32(std::max(0, int(band.top() * s)));
    area[Configuration::AreaBottom] = quint32(std::max(0, int(s * band.bottom())));
    area[Configuration::AreaRight] = quint32(std::max(0, int(s * (band.right() - g))));
}
