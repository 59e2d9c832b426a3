/*
 * Builds the clock page in code and fills its five boxes from DeviceClock. Save sets the system
 * clock with /bin/date, then the hardware clock with hwclock --systohc, then records the chosen
 * time as LastTime and saves the configuration. Each step runs only if the one before succeeded; a
 * failure is told and the dialog stays open. checkTime compares the present clock with that
 * LastTime.
 */
#include "app/dialogs/ZeltoDateTime.h"

#include "app/dialogs/DeviceClock.h"
#include "app/dialogs/DialogSupport.h"
#include "app/shell/Configuration.h"
#include "app/shell/fixedLengthSpinBox.h"
#include "app/shell/FramelessDialog.h"
#include "app/shell/HandlerRun.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Wrapping lets a box step from its top straight to its bottom, so minute 59 stepped up becomes 0.
template <typename Box>
Box *rangedBox(QWidget *parent, const char *name, int low, int high)
{
    auto *box = DialogSupport::named(new Box(parent), name);
    box->setRange(low, high);
    box->setWrapping(true);
    return box;
}

}  // namespace

ZeltoDateTime::ZeltoDateTime(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZeltoDateTime"));
    Screen::coverScreen(this);
    auto *column = new QVBoxLayout(this);
    topLabel = DialogSupport::named(new QLabel(tr("System Date Time"), this), "topLabel");
    topLabel->setStyleSheet(QStringLiteral("background:lightgray; color:black"));
    topLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(topLabel);
    column->addStretch();

    auto *grid = new QGridLayout();
    sbHour = rangedBox<fixedLengthSpinBox>(this, "sbHour", 0, 23);
    sbMin = rangedBox<fixedLengthSpinBox>(this, "sbMin", 0, 59);
    sbMonth = rangedBox<fixedLengthSpinBox>(this, "sbMonth", 1, 12);
    sbDay = rangedBox<fixedLengthSpinBox>(this, "sbDay", 1, 31);
    sbYear = rangedBox<QSpinBox>(this, "sbYear", 2000, 2099);
    // The list order gives the grid rows: Hour in row 0 down to Year in row 4.
    const QList<QPair<QString, QSpinBox *>> fields = {{tr("Hour"), sbHour},   {tr("Minute"), sbMin},
                                                      {tr("Month"), sbMonth}, {tr("Day"), sbDay},
                                                      {tr("Year"), sbYear}};
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields[i].first, this), i, 0);
        grid->addWidget(fields[i].second, i, 1);
    }
    column->addLayout(grid);
    column->addStretch();

    savePB = DialogSupport::named(new QPushButton(tr("Save"), this), "savePB");
    cancelPB = DialogSupport::named(new QPushButton(tr("Cancel"), this), "cancelPB");
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(savePB);
    buttons->addWidget(cancelPB);
    column->addLayout(buttons);

    // Set after the ranges, so a value outside them is clamped: a clock reading a year before 2000
    // shows 2000.
    const QDateTime now = DeviceClock::now();
    sbHour->setValue(now.time().hour());
    sbMin->setValue(now.time().minute());
    sbMonth->setValue(now.date().month());
    sbDay->setValue(now.date().day());
    sbYear->setValue(now.date().year());
    // Finds on_savePB_clicked and on_cancelPB_clicked by child object name, so the names passed to
    // named must stay savePB and cancelPB.
    QMetaObject::connectSlotsByName(this);
}

bool ZeltoDateTime::checkTime()
{
    // Cast to quint32 to compare with LastTime, which setLastTime below is given as unsigned
    // seconds since the epoch.
    const quint32 now = static_cast<quint32>(DeviceClock::now().toSecsSinceEpoch());
    return now >= Configuration::getInstance().LastTime;
}

void ZeltoDateTime::on_savePB_clicked()
{
    const HandlerRun run(this, "on_savePB_clicked");
    if (!run.entered())
        return;
    // The boxes allow day 31 in every month, so a 30-day month, or 29 February outside a leap
    // year, gives an invalid QDate and nothing is set.
    const QDate date(sbYear->value(), sbMonth->value(), sbDay->value());
    if (!date.isValid()) {
        DialogSupport::tell(this, tr("System Date Time"), tr("<h2>This date does not exist.</h2>"));
        return;
    }
    const QDateTime chosen(date, QTime(sbHour->value(), sbMin->value(), 0, 0));
    const QString title = tr("System Date Time");
    if (!DialogSupport::runOrTell(this, title, tr("<h2>The date and time could not be set.</h2>"), "ZeltoDateTime",
                                  QStringLiteral("/bin/date"), {chosen.toString(QStringLiteral("MMddhhmmyyyy.00"))}))
        return;
    // Reached only after /bin/date succeeded; if this fails the system clock is already changed
    // but LastTime is not.
    if (!DialogSupport::runOrTell(this, title, tr("<h2>The hardware clock could not be set.</h2>"), "ZeltoDateTime",
                                  QStringLiteral("/sbin/hwclock"), {QStringLiteral("--systohc")}))
        return;
    Configuration &config = Configuration::getInstance();
    config.setLastTime(static_cast<unsigned>(chosen.toSecsSinceEpoch()));
    config.Save();
    accept();
}

void ZeltoDateTime::on_cancelPB_clicked()
{
    reject();
}
