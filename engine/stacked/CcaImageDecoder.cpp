#include "engine/stacked/CcaImageDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QuilmarkCore/Bitmapfile.h"
#include "engine/linear/CurrentScan.h"
#include "engine/linear/DataBar.h"
#include "engine/linear/SymbologyTable.h"
#include "engine/linear/TraditionalMeasures.h"
#include "engine/stacked/DecodeTables.h"
#include "engine/stacked/MicroPdfCorrection.h"
#include "engine/stacked/MicroPdfLineDecoder.h"
#include "engine/stacked/MultiScanStore.h"
#include "engine/stacked/SymbolVersions.h"

namespace {

// Every row is read as the store's first line.
constexpr int kLine = 0;
// The diagonal that gives the threshold stops this far short of the image's
// half height on either side of the centre.
constexpr int kDiagonalMargin = 10;

}  // namespace

CCA_Dec::CCA_Dec(Bitmapfile *image)
    : image(image), width(image->getwidth()), height(image->getheight()), centreRow(height / 2),
      centreColumn(width / 2)
{
    initDcdTbls();
}

void CCA_Dec::InitDecodeAttempt()
{
    initSymTbls();
}

int CCA_Dec::GetScan(int row)
{
    uint32_t *widths = the_image->line_widths[kLine];
    int count = 0;
    bool light = true;
    int start = 0;
    // The loop stops one short of MAX_ELEMENTS so the closing element after it still fits; a row
    // with more transitions loses its tail. Because light starts true, a row whose first pixel is
    // dark opens with a zero-width light element, so light elements always sit at even indexes.
    for (int column = 0; column < width && count < MAX_ELEMENTS - 1; ++column) {
        const bool lightPixel = image->Getpixel(unsigned(row), unsigned(column)) >= threshold;
        if (lightPixel == light)
            continue;
        // Widths are in sixteenths of a pixel: a run of 3 pixels is stored as 48.
        widths[count++] = uint32_t(16 * (column - start));
        start = column;
        light = lightPixel;
    }
    widths[count++] = uint32_t(16 * (width - start));
    the_image->line_len[kLine] = count;
    the_image->line_samples[kLine] = 0;
    if (the_image->line_count <= kLine)
        the_image->line_count = kLine + 1;
    return count;
}

int CCA_Dec::ImageDecode()
{
    // With no image in the store or a zero status there is nothing to read, so it returns 0 before
    // the threshold or the text is touched.
    if (the_image == nullptr || image_status == 0)
        return 0;
    image->SetActiveImage(CAMERA_PLANE);
    unsigned darkest = 255;
    unsigned brightest = 0;
    // The threshold is the rounded-up midpoint of the darkest and brightest pixels on the
    // diagonal: 30 and 201 give 116. When height is under 20 the reach is negative, the loop runs
    // no steps, and the threshold becomes (255 + 0 + 1) / 2 = 128.
    const int reach = height / 2 - kDiagonalMargin;
    for (int k = -reach; k <= reach; ++k) {
        const int row = centreRow + k;
        const int column = centreColumn + k;
        if (row < 0 || row >= height || column < 0 || column >= width)
            continue;
        const unsigned v = image->Getpixel(unsigned(row), unsigned(column));
        darkest = std::min(darkest, v);
        brightest = std::max(brightest, v);
    }
    threshold = (darkest + brightest + 1) / 2;

    text[0] = '\0';
    char *component = text;
    bool dataBar = false;
    bool readAgain = false;
    decode_init_new_symbol();
    init_decode_new_symbol();
    for (int row = 0; row < height; ++row) {
        // phase1Flag is sampled before the row is read, so the re-read below fires on the very row
        // where the decoder leaves its search phase.
        const int searching = phase1Flag;
        GetScan(row);
        curscan = kLine;
        setup_scan_from_stored(kLine);
        // Once a DataBar has decoded, later rows skip it. Its text stays at the start of text, and
        // component points just past it so the composite's text follows on.
        if (!dataBar) {
            verify_switch = 0;
            if (do_rss_scan(SYMBOLOGY_RSS14) != 0 || do_rss_scan(SYMBOLOGY_RSSL) != 0) {
                dataBar = true;
                std::snprintf(text, sizeof text, "%s", reinterpret_cast<const char *>(decode_data));
                component = text + std::strlen(text);
            }
        }
        verify_switch = 1;
        linStart = -1;
        linEnd = -1;
        dcdU2D(run_count, data_len, component);
        // Rows read before the version was known gave no codewords: once it
        // is, the rows are read again from the first with empty votes.
        if (searching != 0 && phase1Flag == 0 && !readAgain) {
            readAgain = true;
            initVoteData();
            // Setting row to -1 lets the loop's increment restart at row 0. readAgain keeps this
            // from happening more than once.
            row = -1;
        }
    }
    int erasures = 0;
    int errata = 0;
    // Correction runs only once, after every row has voted. The erasure and errata counts are not
    // used here.
    const bool corrected = DoECC(component, &erasures, &errata) != 0;
    return dataBar || corrected ? 1 : 0;
}

int image_cca_main(Bitmapfile *image)
{
    CCA_Dec decoder(image);
    decoder.InitDecodeAttempt();
    const int result = decoder.ImageDecode();
    if (result != 0)
        std::printf("Decoded\n%s\n", decoder.Text());
    else
        std::printf("Not Decoded\n");
    return result;
}
