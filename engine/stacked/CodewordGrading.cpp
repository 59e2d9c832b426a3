#include "engine/stacked/CodewordGrading.h"

#include "engine/linear/SymbologyTable.h"

// pending: the PDF417 row hooks (simple_main with no character hooks).
int pdf_install()
{
    return install_empty_slot(SYMBOLOGY_PDF417);
}
