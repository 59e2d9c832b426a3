#include "tests/support/RenderCodewords.h"

#include "engine/datamatrix/DmxCodewords.h"
#include "engine/datamatrix/Ecc200Placement.h"
#include "engine/datamatrix/ReedSolomon.h"
#include "engine/datamatrix/TdmFinder.h"
#include "engine/qr/QrDecoder.h"
#include "engine/qr/QrErrorCorrection.h"

#include <random>
#include <stdexcept>
#include <string>

namespace qmtest {

namespace {

// QR Code and Micro QR: x^8 + x^4 + x^3 + x^2 + 1, generator roots from 2^0.
constexpr int kQrPrimePoly = 0x11D;
constexpr int kQrFirstRoot = 0;
// Data Matrix: generator roots from alpha^1.
constexpr int kDmxFirstRoot = 1;
// A PDF417 codeword is 17 modules wide.
constexpr int kPdf417Modules = 17;

// The check codewords of a systematic Reed-Solomon block: the remainder of
// data(x) x^k divided by the generator (x - a^r) ... (x - a^(r + k - 1)).
std::vector<std::uint8_t> checkCodewords(const std::vector<std::uint8_t> &data, int k, int poly, int firstRoot)
{
    const GaloisFieldTables field(256, poly);
    if (!field.ok())
        throw std::logic_error("no Galois field");
    std::vector<CDMCwd> g{CDMCwd(1)};  // highest power first
    for (int i = 0; i < k; ++i) {
        const CDMCwd root(CDMCwd::m_ALog[(firstRoot + i) % 255]);
        std::vector<CDMCwd> next(g.size() + 1, CDMCwd(0));
        for (std::size_t j = 0; j < g.size(); ++j) {
            next[j] = next[j] + g[j];
            next[j + 1] = next[j + 1] + g[j] * root;
        }
        g = next;
    }
    std::vector<CDMCwd> rest(static_cast<std::size_t>(k), CDMCwd(0));
    for (const std::uint8_t d : data) {
        const CDMCwd factor = CDMCwd(d) + rest[0];
        for (int j = 0; j < k - 1; ++j)
            rest[j] = rest[j + 1] + factor * g[j + 1];
        rest[k - 1] = factor * g[k];
    }
    std::vector<std::uint8_t> out;
    for (const CDMCwd &c : rest)
        out.push_back(static_cast<std::uint8_t>(c.m_value));
    return out;
}

// zint's symbol of the size, its modules to be overwritten.
Symbol zintFrame(int symbology, int option1, int option2, int option3, bool quietZones)
{
    SymbolSpec spec;
    spec.symbology = symbology;
    spec.option1 = option1;
    spec.option2 = option2;
    spec.option3 = option3;
    spec.data = "1";
    spec.quietZones = quietZones;
    return encodeSymbol(spec);
}

// The shapes of the symbol's dark modules, one rectangle per run in a row.
void redraw(Symbol &sym)
{
    const Piece &p = sym.pieces.at(0);
    sym.shapes.clear();
    for (int r = 0; r < p.rows; ++r)
        for (int c = 0; c < p.cols;) {
            if (!p.at(r, c).dark) {
                ++c;
                continue;
            }
            Shape run = p.at(r, c).cell;
            while (++c < p.cols && p.at(r, c).dark)
                run.width += p.at(r, c).cell.width;
            sym.shapes.push_back(run);
        }
}

void setDark(Symbol &sym, int row, int col, bool dark)
{
    Piece &p = sym.pieces.at(0);
    p.modules.at(static_cast<std::size_t>(row) * p.cols + col).dark = dark;
}

// Codeword counts and data regions of an ECC 200 size, as the reader knows
// them.
struct DmxLayout {
    int rows = 0, cols = 0, regionRows = 0, regionCols = 0;
    int data = 0, check = 0, blocks = 0;
};

DmxLayout dmxLayout(TdmFinder &finder, const Symbol &sym)
{
    DmxLayout l;
    l.rows = sym.pieces.at(0).rows;
    l.cols = sym.pieces.at(0).cols;
    finder.rows = l.rows;
    finder.cols = l.cols;
    if (finder.CalcCWinfo() != 1)
        throw std::invalid_argument("the reader does not know a Data Matrix of " + std::to_string(l.rows) + " x " +
                                    std::to_string(l.cols));
    // A one-region symbol's region is the symbol inside its finder.
    l.regionRows = finder.regionRows != 0 ? finder.regionRows : l.rows - 2;
    l.regionCols = finder.regionCols != 0 ? finder.regionCols : l.cols - 2;
    l.data = finder.NumDataCW();
    l.check = finder.NumCorrCW();
    l.blocks = finder.numBlocks;
    return l;
}

const QrBlockEntry &qrEntry(bool micro, int version, int level)
{
    if (version < 1 || version > (micro ? 4 : 40) || level < 0 || level > 3)
        throw std::invalid_argument("no such QR Code version or level");
    const QrBlockEntry &e = micro ? micro_qr_blocks[version - 1] : blocks[version - 1];
    if (e.level[level][0] == 0)
        throw std::invalid_argument("the version has no such error correction level");
    return e;
}

}  // namespace

int dataMatrixDataCodewords(int option2)
{
    TdmFinder finder(nullptr, nullptr, 1.0f);
    return dmxLayout(finder, zintFrame(BARCODE_DATAMATRIX, -1, option2, 0, false)).data;
}

Symbol dataMatrixOfCodewords(int option2, const std::vector<std::uint8_t> &data, bool quietZones)
{
    Symbol sym = zintFrame(BARCODE_DATAMATRIX, -1, option2, 0, quietZones);
    TdmFinder finder(nullptr, nullptr, 1.0f);
    const DmxLayout l = dmxLayout(finder, sym);
    if (static_cast<int>(data.size()) != l.data)
        throw std::invalid_argument("the size takes " + std::to_string(l.data) + " data codewords");

    // Codeword positions are dealt to the blocks in turn.
    std::vector<std::uint8_t> all(data);
    all.resize(static_cast<std::size_t>(l.data + l.check));
    for (int b = 0; b < l.blocks; ++b) {
        std::vector<std::uint8_t> block;
        for (int i = b; i < l.data; i += l.blocks)
            block.push_back(data[static_cast<std::size_t>(i)]);
        const std::vector<std::uint8_t> check = checkCodewords(block, l.check / l.blocks, DMX_PRIME_POLY, kDmxFirstRoot);
        for (std::size_t j = 0; j < check.size(); ++j)
            all[static_cast<std::size_t>(l.data) + b + j * l.blocks] = check[j];
    }

    const int mappingRows = l.rows - 2 * (l.rows / (l.regionRows + 2));
    const int mappingCols = l.cols - 2 * (l.cols / (l.regionCols + 2));
    finder.rows = mappingRows;
    finder.cols = mappingCols;
    finder.ecc200();
    for (int i = 0; i < mappingRows; ++i)
        for (int j = 0; j < mappingCols; ++j) {
            const int v = arrayVals[i * mappingCols + j];
            if (v <= 1)
                continue;  // the fixed corner pattern stays as zint drew it
            const int codeword = v / 10 - 1, bit = v % 10;
            // Each data region sits inside its own border of finder and clock track.
            const int row = i / l.regionRows * (l.regionRows + 2) + 1 + i % l.regionRows;
            const int col = j / l.regionCols * (l.regionCols + 2) + 1 + j % l.regionCols;
            setDark(sym, row, col, (all[static_cast<std::size_t>(codeword)] >> (8 - bit)) & 1);
        }
    redraw(sym);
    return sym;
}

int qrDataCodewords(bool micro, int version, int level)
{
    const QrBlockEntry &e = qrEntry(micro, version, level);
    return e.total - e.level[level][0] * e.level[level][1];
}

Symbol qrOfCodewords(bool micro, int version, int level, int mask, const std::vector<std::uint8_t> &data,
                     bool quietZones)
{
    const QrBlockEntry &e = qrEntry(micro, version, level);
    const int nb = e.level[level][0], ecc = e.level[level][1];
    const int dataTotal = e.total - nb * ecc;
    if (static_cast<int>(data.size()) != dataTotal)
        throw std::invalid_argument("the symbol takes " + std::to_string(dataTotal) + " data codewords");
    if (mask < 0 || mask > (micro ? 3 : 7))
        throw std::invalid_argument("no such data mask");
    const int half = qrHalfCodeword(micro, version, level);
    std::vector<std::uint8_t> d(data);
    if (half >= 0)
        d[static_cast<std::size_t>(half)] &= 0xF0;

    // Blocks in turn, the short ones first; data codewords interleaved over
    // the blocks, then the check codewords.
    std::vector<std::vector<std::uint8_t>> blockData(static_cast<std::size_t>(nb)), blockCheck;
    for (int b = 0, at = 0; b < nb; ++b) {
        const int n = dataTotal / nb + (b >= nb - dataTotal % nb ? 1 : 0);
        blockData[static_cast<std::size_t>(b)].assign(d.begin() + at, d.begin() + at + n);
        at += n;
        blockCheck.push_back(checkCodewords(blockData[static_cast<std::size_t>(b)], ecc, kQrPrimePoly, kQrFirstRoot));
    }
    std::vector<std::uint8_t> stream;
    for (int j = 0; j <= dataTotal / nb; ++j)
        for (const std::vector<std::uint8_t> &block : blockData)
            if (j < static_cast<int>(block.size()))
                stream.push_back(block[static_cast<std::size_t>(j)]);
    for (int j = 0; j < ecc; ++j)
        for (const std::vector<std::uint8_t> &block : blockCheck)
            stream.push_back(block[static_cast<std::size_t>(j)]);

    // zint draws the finders, timing and format information for the mask.
    Symbol sym = zintFrame(micro ? BARCODE_MICROQR : BARCODE_QRCODE, level + 1, version, (mask + 1) << 8, quietZones);
    const int size = sym.pieces.at(0).rows;
    if (size != (micro ? 9 + 2 * version : 17 + 4 * version))
        throw std::logic_error("zint drew another version");
    std::size_t index = 0;
    int bit = 0;
    qrPlacementWalk(micro, version, size, [&](int r, int c) {
        // Remainder modules past the last codeword hold 0.
        int value = 0;
        if (index < stream.size()) {
            value = (stream[index] >> (7 - bit)) & 1;
            if (++bit == (static_cast<int>(index) == half ? 4 : 8)) {
                bit = 0;
                ++index;
            }
        }
        setDark(sym, r, c, (value != 0) != qrDataMask(micro, mask, r, c));
        return true;
    });
    redraw(sym);
    return sym;
}

namespace {

// The 17 modules of a row from module `at` redrawn as the row's modules from
// `from`, or, with from -1, as bars 3, 2, 2, 2 and spaces 2, 2, 2, 2:
// (3 - 2 + 2 - 2 + 9) mod 9 = 1 is none of the clusters 0, 3 and 6.
void overwriteCodewordModules(Symbol &sym, int row, int at, int from)
{
    const Piece &p = sym.pieces.at(0);
    bool dark[kPdf417Modules];
    if (from >= 0) {
        for (int m = 0; m < kPdf417Modules; ++m)
            dark[m] = p.at(row, from + m).dark;
    } else {
        static const int kWidths[8] = {3, 2, 2, 2, 2, 2, 2, 2};
        int m = 0;
        for (int e = 0; e < 8; ++e)
            for (int k = 0; k < kWidths[e]; ++k)
                dark[m++] = e % 2 == 0;
    }
    for (int m = 0; m < kPdf417Modules; ++m)
        setDark(sym, row, at + m, dark[m]);
    redraw(sym);
}

}  // namespace

void overwritePdf417Codeword(Symbol &sym, int row, int column, int source)
{
    Piece &p = sym.pieces.at(0);
    // Start pattern and left row indicator come first, 17 modules each.
    const auto first = [](int c) { return kPdf417Modules * (2 + c); };
    const int dataColumns = (p.cols - 1) / kPdf417Modules - 4;
    if (row < 0 || row >= p.rows || column < 0 || column >= dataColumns || source >= dataColumns)
        throw std::invalid_argument("no such PDF417 data codeword");
    overwriteCodewordModules(sym, row, first(column), source >= 0 ? first(source) : -1);
}

void overwriteMicroPdf417Codeword(Symbol &sym, int row, int column, int source)
{
    Piece &p = sym.pieces.at(0);
    // Row layouts by width: left RAP (10 modules), the columns with the
    // centre RAP (10) between the second and third of three or four, the
    // right RAP and its closing bar (11).
    struct Layout {
        int width;
        int first[4];
    };
    static const Layout kLayouts[] = {{38, {10}}, {55, {10, 27}}, {82, {10, 37, 54}}, {99, {10, 27, 54, 71}}};
    const Layout *layout = nullptr;
    int columns = 0;
    for (int k = 0; k < 4; ++k) {
        if (kLayouts[k].width == p.cols) {
            layout = &kLayouts[k];
            columns = k + 1;
        }
    }
    if (layout == nullptr || row < 0 || row >= p.rows || column < 0 || column >= columns || source >= columns)
        throw std::invalid_argument("no such MicroPDF417 data codeword");
    overwriteCodewordModules(sym, row, layout->first[column], source >= 0 ? layout->first[source] : -1);
}

std::vector<std::uint8_t> randomCodewords(int count, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(count));
    for (std::uint8_t &c : out)
        c = static_cast<std::uint8_t>(gen() >> 24);
    return out;
}

}  // namespace qmtest
