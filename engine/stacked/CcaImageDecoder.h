#pragma once

// A standalone reader of a GS1 DataBar composite or a MicroPDF417 from an
// image whose rows run along the symbol: each row is turned into element
// widths against one threshold, read as DataBar or DataBar Limited until one
// decodes and by the composite line decoder, and the component's votes are
// corrected at the end. The verification drivers read composites from their
// stored scans instead; this one needs only the image.

class Bitmapfile;

// The DataBar text, then the component's (the correction's text takes 3000
// bytes).
constexpr int CCA_DEC_TEXT_LEN = 3100;

class CCA_Dec {
public:
    // Loads the codeword tables; keeps the image's size and its centre.
    explicit CCA_Dec(Bitmapfile *image);
    CCA_Dec(const CCA_Dec &) = delete;
    CCA_Dec &operator=(const CCA_Dec &) = delete;

    // Clears the MicroPDF417 symbol tables before an attempt.
    void InitDecodeAttempt();
    // Reads every row of the image; 1 when the DataBar decoded or the
    // component's correction succeeded, else 0. The text is in Text().
    int ImageDecode();
    // Element widths of image row `row` (in sixteenths of a pixel, a light
    // element first) into the store's line 0; returns their count.
    int GetScan(int row);
    const char *Text() const { return text; }

private:
    Bitmapfile *image;
    int width;
    int height;
    int centreRow;
    int centreColumn;
    unsigned threshold = 0;
    char text[CCA_DEC_TEXT_LEN] = {};
};

// Decodes the image and prints "Decoded" and the text, or "Not Decoded";
// returns the decoder's result.
int image_cca_main(Bitmapfile *image);
