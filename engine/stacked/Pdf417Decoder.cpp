/*
 * Holds the one decoder record, its creation and vote reset, and the codeword reader that turns
 * eight element widths into six pair sums for dcdData.
 */
#include "engine/stacked/Pdf417Decoder.h"

#include <cstring>
#include <new>

#include "engine/stacked/DecodeTables.h"

char p_decoded;

PDF417Decoder *pdfDecoder = nullptr;

void InitPDF()
{
    // With nothrow a failed allocation leaves pdfDecoder null, and the vote reset is then skipped.
    if (pdfDecoder == nullptr)
        pdfDecoder = new (std::nothrow) PDF417Decoder();
    if (pdfDecoder != nullptr)
        pdfDecoder->ClearVYZList();
}

void PDF417Decoder::ClearVYZList()
{
    std::memset(rowIndicatorVotes, 0, sizeof rowIndicatorVotes);
    startCount = 0;
    stopCount = 0;
}

int PDF417Decoder::DecodePDFCodeWord(const uint32_t *elements, int reverse)
{
    uint32_t t[6];
    uint32_t total = 0;
    for (int i = 0; i < 8; ++i)
        total += elements[i];
    // Each t[i] is the width of two adjacent elements. Read right to left the pairs are taken from
    // the end, so t[0] = e7 + e6.
    for (int i = 0; i < 6; ++i)
        t[i] = reverse ? elements[7 - i] + elements[6 - i] : elements[i] + elements[i + 1];
    return dcdData(t, total);
}
