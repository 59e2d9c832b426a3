#pragma once

// Codeword grading of PDF417 symbols and their grades.

// Install slot 15 (PDF417) of the symbology table.
int pdf_install();
