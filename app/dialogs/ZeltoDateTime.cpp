#include "app/dialogs/ZeltoDateTime.h"

#include "app/dialogs/DeviceClock.h"
#include "app/shell/CommandRunner.h"
#include "app/shell/Configuration.h"
#include "app/shell/MessageDialog.h"
#include "app/shell/Utilities.h"
#include "app/shell/fixedLengthSpinBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

template <typename Box>
Box *rangedBox(QWidget *parent, const char *name, int low, int high)
{
    auto *box = new Box(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    box->setWrapping(true);
    return box;
}

// Why a clock command did not succeed, for the operator.
QString failure(const QString &program, const CommandRunner::Result &result)
{
    if (!result.finished)
        return program + QStringLiteral(": ") + result.errorText;
    return program + QStringLiteral(" exited with code ") + QString::number(result.exitCode);
}

}  // namespace

ZeltoDateTime::ZeltoDateTime(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZeltoDateTime"));
    setWindowFlags(Qt::FramelessWindowHint);
    setMaximumSize(480, 640);
    auto *column = new QVBoxLayout(this);
    topLabel = new QLabel(tr("System Date Time"), this);
    topLabel->setObjectName(QStringLiteral("topLabel"));
    topLabel->setStyleSheet(QStringLiteral("background:lightgray; color:black"));
    column->addWidget(topLabel);

    auto *grid = new QGridLayout();
    sbHour = rangedBox<fixedLengthSpinBox>(this, "sbHour", 0, 23);
    sbMin = rangedBox<fixedLengthSpinBox>(this, "sbMin", 0, 59);
    sbMonth = rangedBox<fixedLengthSpinBox>(this, "sbMonth", 1, 12);
    sbDay = rangedBox<fixedLengthSpinBox>(this, "sbDay", 1, 31);
    sbYear = rangedBox<QSpinBox>(this, "sbYear", 2000, 2099);
    const QList<QPair<QString, QSpinBox *>> fields = {{tr("Hour"), sbHour},   {tr("Minute"), sbMin},
                                                      {tr("Month"), sbMonth}, {tr("Day"), sbDay},
                                                      {tr("Year"), sbYear}};
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields[i].first, this), i, 0);
        grid->addWidget(fields[i].second, i, 1);
    }
    column->addLayout(grid);

    savePB = new QPushButton(tr("Save"), this);
    savePB->setObjectName(QStringLiteral("savePB"));
    cancelPB = new QPushButton(tr("Cancel"), this);
    cancelPB->setObjectName(QStringLiteral("cancelPB"));
    auto *buttons = new QHBoxLayout();
    buttons->addWidget(savePB);
    buttons->addWidget(cancelPB);
    column->addLayout(buttons);

    const QDateTime now = DeviceClock::now();
    sbHour->setValue(now.time().hour());
    sbMin->setValue(now.time().minute());
    sbMonth->setValue(now.date().month());
    sbDay->setValue(now.date().day());
    sbYear->setValue(now.date().year());
    QMetaObject::connectSlotsByName(this);
}

bool ZeltoDateTime::checkTime()
{
    const quint32 now = static_cast<quint32>(DeviceClock::now().toSecsSinceEpoch());
    return now >= Configuration::getInstance().LastTime;
}

void ZeltoDateTime::tell(const QString &message)
{
    MessageDialog box(this, false);
    box.setTitle(tr("System Date Time"));
    box.setMessage(message);
    box.exec();
}

void ZeltoDateTime::on_savePB_clicked()
{
    const QDate date(sbYear->value(), sbMonth->value(), sbDay->value());
    if (!date.isValid()) {
        tell(tr("<h2>This date does not exist.</h2>"));
        return;
    }
    const QDateTime chosen(date, QTime(sbHour->value(), sbMin->value(), 0, 0));
    const QString dateProgram = QStringLiteral("/bin/date");
    const CommandRunner::Result set =
        CommandRunner::run(dateProgram, {chosen.toString(QStringLiteral("MMddhhmmyyyy.00"))});
    if (!set.succeeded()) {
        Utilities::Log(QStringLiteral("ZeltoDateTime: ") + failure(dateProgram, set));
        tell(tr("<h2>The date and time could not be set.</h2>") + failure(dateProgram, set).toHtmlEscaped());
        return;
    }
    const QString hwclock = QStringLiteral("/sbin/hwclock");
    const CommandRunner::Result copied = CommandRunner::run(hwclock, {QStringLiteral("--systohc")});
    if (!copied.succeeded()) {
        Utilities::Log(QStringLiteral("ZeltoDateTime: ") + failure(hwclock, copied));
        tell(tr("<h2>The hardware clock could not be set.</h2>") + failure(hwclock, copied).toHtmlEscaped());
        return;
    }
    Configuration &config = Configuration::getInstance();
    config.setLastTime(static_cast<unsigned>(chosen.toSecsSinceEpoch()));
    config.Save();
    accept();
}

void ZeltoDateTime::on_cancelPB_clicked()
{
    reject();
}
