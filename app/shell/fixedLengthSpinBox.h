#pragma once

#include <QSpinBox>

// A spin box that shows its value with at least two digits ("05"), as the
// fields of a date or a time read.
class fixedLengthSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit fixedLengthSpinBox(QWidget *parent = nullptr);

protected:
    QString textFromValue(int value) const override;
};
