#pragma once

#include <QLabel>
#include <QLatin1String>
#include <QPushButton>
#include <QWidget>

// The widgets of a designer form, found by their object names.
inline QPushButton *button(QWidget &form, const char *name)
{
    return form.findChild<QPushButton *>(QLatin1String(name));
}

inline QLabel *label(QWidget &form, const char *name)
{
    return form.findChild<QLabel *>(QLatin1String(name));
}
