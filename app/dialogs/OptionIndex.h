#pragma once

#include <QComboBox>

// Selects the item a stored option index names; an index without an item
// leaves the selection as it is.
inline void selectOptionIndex(QComboBox *box, int index)
{
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
}
