/*
 * A small progress window for long work: the constructor lays out a label, a bar and a Stop button
 * inside one frame, and setValues must come next to parent, centre and range the bar. addProgress
 * is then called by the work as it goes. Stop closes the dialog, and its rejection emits
 * stopProgress for the work to act on.
 */
#include "app/results/ZeltoDialog.h"

#include "app/shell/FramelessDialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// A default font with only the point size changed, so the widgets keep the application's family.
QFont pointFont(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

}  // namespace

ZeltoDialog::ZeltoDialog() : QDialog(nullptr)
{
    setWindowTitle(QStringLiteral("Dialog"));
    resize(320, 240);
    setMaximumSize(480, 240);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setGeometry(3, 3, 316, 236);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // The frame holds the rest, at the positions the dialog gives them.
    label = new QLabel(frame);
    label->setObjectName(QStringLiteral("lblZltLabel"));
    label->setGeometry(17, 20, 271, 40);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(pointFont(18));
    progress = new QProgressBar(frame);
    progress->setObjectName(QStringLiteral("pbZltProgress"));
    progress->setGeometry(7, 87, 301, 61);
    progress->setFont(pointFont(16));
    progress->setAlignment(Qt::AlignCenter);
    auto *stop = new QPushButton(tr("Stop"), frame);
    stop->setObjectName(QStringLiteral("pvStopProgress"));
    stop->setGeometry(87, 177, 121, 41);
    stop->setFont(pointFont(18));
    connect(stop, &QPushButton::clicked, this, &ZeltoDialog::stopCounter);
    connect(this, &QDialog::rejected, this, &ZeltoDialog::stopProgress);
}

void ZeltoDialog::setValues(const QString &text, int value, QWidget *parent)
{
    // setParent resets a widget's window flags, so makeFrameless must come after it, not before.
    setParent(parent);
    Screen::makeFrameless(this);
    // Centres on the device screen from the current size, for example 320 x 240 after the
    // constructor's resize.
    move((Screen::kWidth - width()) / 2, (Screen::kHeight - height()) / 2);
    setWindowModality(Qt::NonModal);
    label->setStyleSheet(QStringLiteral("background:transparent;color:#000000;border-width:0px;"));
    progress->setStyleSheet(QStringLiteral("color:black;"));
    label->setText(text);
    // The bar runs from 0 to value, so addProgress(value) shows it full.
    progress->setRange(0, value);
}

void ZeltoDialog::addProgress(int value)
{
    progress->setValue(value);
    // Lets the bar repaint and a Stop click be delivered while the work runs on the GUI thread;
    // stopCounter may run inside this call.
    QCoreApplication::processEvents();
}

void ZeltoDialog::stopCounter()
{
    // The close's rejection asks for the stop; a dialog closed already asks
    // nothing more.
    close();
}

void ZeltoDialog::closeProgress()
{
}
