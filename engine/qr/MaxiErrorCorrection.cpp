/*
 * Holds the MaxiCode block parameters, primary and secondary, over one 64-element field. It
 * corrects a block by handing it, first codeword first, to the shared Reed-Solomon decoder, then
 * writing back only the symbols that changed.
 */
#include "engine/qr/MaxiErrorCorrection.h"

#include "engine/datamatrix/ReedSolomon.h"

namespace {

const MaxiGaloisField primaryField = {0x43, 63, 6};
const MaxiGaloisField secondaryField = {0x43, 63, 6};

}  // namespace

const MaxiEccParams maxicode_pm = {&primaryField, 120, 5};
const MaxiEccParams maxicode_sm = {&secondaryField, 372, 10};

int CorrectBits(int *codewords, const MaxiEccParams *parameters)
{
    const MaxiGaloisField &f = *parameters->field;
    // Bits are rounded up to six-bit symbols: 120 bits give 20 symbols (10 check), 372 give 62 (20
    // check).
    const int n = (parameters->bits + f.bitsPerSymbol - 1) / f.bitsPerSymbol;
    const int check = 2 * parameters->correctable;
    // These checks keep n within the GF(64) code length and within block's 64 entries.
    if (n <= check || n > f.fieldMax || f.fieldMax >= 64)
        return MAXI_UNCORRECTABLE;
    GaloisFieldTables field(f.fieldMax + 1, f.primitivePolynomial);
    if (!field.ok())
        return MAXI_UNCORRECTABLE;
    // The shared decoder takes the block first codeword first and checks
    // every error position before it changes anything: a position outside
    // the block refuses the whole block.
    CDMCwd block[64];
    for (int k = 0; k < n; ++k)
        block[k] = CDMCwd(codewords[n - 1 - k] & f.fieldMax);
    decoder rs;
    rs.loadData(block, n, check, nullptr, 0);
    CDMCwd *corrected = nullptr;
    // The codewords have not been written yet, so a refused block comes back unchanged.
    if (rs.doErrorCorrection(false) == 0 || rs.getCwds(&corrected) != n) {
        delete[] corrected;
        return MAXI_UNCORRECTABLE;
    }
    int errors = 0;
    // Only the symbols that differ are copied back and counted as errors.
    for (int k = 0; k < n; ++k) {
        int &c = codewords[n - 1 - k];
        if (c != corrected[k].m_value) {
            c = corrected[k].m_value;
            ++errors;
        }
    }
    delete[] corrected;
    return errors;
}
