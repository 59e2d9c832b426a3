/*
 * Shows spin box values zero-padded to two digits: 7 reads 07.
 */
#include "app/shell/fixedLengthSpinBox.h"

fixedLengthSpinBox::fixedLengthSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
}

QString fixedLengthSpinBox::textFromValue(int value) const
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
