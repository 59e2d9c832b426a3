#pragma once

// A small MaxiCode reference encoder for the tests: GF(64) with x^6 + x + 1,
// Reed-Solomon check codewords for generator roots alpha^1 .. alpha^2t, the
// symbol's 144 codewords from message codewords by mode, and zint's module
// grid of a symbol.

#include <zint.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/qr/MaxiDecoder.h"

namespace maxitest {

struct Field {
    int log[64];
    int exp[126];
    Field()
    {
        int x = 1;
        for (int i = 0; i < 63; ++i) {
            exp[i] = exp[i + 63] = x;
            log[x] = i;
            x <<= 1;
            if (x & 64)
                x ^= 0x43;
        }
        log[0] = -1;
    }
    int mul(int a, int b) const { return a != 0 && b != 0 ? exp[log[a] + log[b]] : 0; }
};

inline const Field &field()
{
    static const Field f;
    return f;
}

// The check codewords of data (first codeword first), first check first.
inline std::vector<int> checkWords(const std::vector<int> &data, int check)
{
    const Field &f = field();
    std::vector<int> g(static_cast<size_t>(check) + 1, 0);  // g[i]: coefficient of x^i
    g[0] = 1;
    for (int i = 1; i <= check; ++i) {
        std::vector<int> next(g.size(), 0);
        for (size_t j = 0; j < g.size(); ++j) {
            if (j > 0)
                next[j] ^= g[j - 1];
            next[j] ^= f.mul(g[j], f.exp[i]);
        }
        g = next;
    }
    std::vector<int> rem(static_cast<size_t>(check), 0);
    for (const int v : data) {
        const int feedback = v ^ rem[0];
        for (int j = 0; j + 1 < check; ++j)
            rem[static_cast<size_t>(j)] = rem[static_cast<size_t>(j) + 1] ^ f.mul(feedback, g[static_cast<size_t>(check - 1 - j)]);
        rem[static_cast<size_t>(check) - 1] = f.mul(feedback, g[0]);
    }
    return rem;
}

// S_j = c(alpha^j), j = 1 .. check, of a block first codeword first; true
// when all vanish.
inline bool noSyndrome(const std::vector<int> &block, int check)
{
    const Field &f = field();
    for (int j = 1; j <= check; ++j) {
        int s = 0;
        for (const int c : block)
            s = f.mul(s, f.exp[j]) ^ c;
        if (s != 0)
            return false;
    }
    return true;
}

// zint's module grid [row][column] (true dark) of a MaxiCode symbol.
struct Grid {
    bool dark[MAXI_ROWS][MAXI_COLUMNS] = {};
};

inline bool zintGrid(int mode, const std::string &data, const std::string &primary, Grid &grid, int eci = 0,
                     int saIndex = 0, int saCount = 0)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> z(ZBarcode_Create(), ZBarcode_Delete);
    z->symbology = BARCODE_MAXICODE;
    z->option_1 = mode;
    z->eci = eci;
    if (saCount >= 2) {
        z->structapp.index = saIndex;
        z->structapp.count = saCount;
    }
    primary.copy(z->primary, sizeof z->primary - 1);
    if (ZBarcode_Encode(z.get(), reinterpret_cast<const unsigned char *>(data.data()), static_cast<int>(data.size())) >=
        ZINT_ERROR)
        return false;
    for (int r = 0; r < MAXI_ROWS; ++r)
        for (int c = 0; c < MAXI_COLUMNS; ++c)
            grid.dark[r][c] = ((z->encoded_data[r][c >> 3] >> (c & 7)) & 1) != 0;
    return true;
}

// A decoder object with its buffers, as the run makes it.
struct Decoder {
    std::unique_ptr<MaxiDecoder> d{new MaxiDecoder()};
    std::vector<char> text = std::vector<char>(MAXI_TEXT_SIZE);
    std::vector<uint8_t> corrected = std::vector<uint8_t>(MAXI_CODEWORDS);
    std::vector<uint8_t> message = std::vector<uint8_t>(MAXI_CODEWORDS);
    std::vector<char> postal = std::vector<char>(7);
    Decoder()
    {
        d->messageText = text.data();
        d->correctedCodewords = corrected.data();
        d->messageCodewords = message.data();
        d->postalCodeText = postal.data();
        d->rmax = 200;
        d->rmin = 20;
        d->threshold = 110;
    }
    // Module colours and grey values of zint's grid.
    void load(const Grid &g)
    {
        for (int r = 0; r < MAXI_ROWS; ++r)
            for (int c = 0; c < MAXI_COLUMNS; ++c) {
                d->moduleDark[c][r] = g.dark[r][c] ? 1 : 0;
                d->moduleGrey[c][r] = g.dark[r][c] ? 20 : 200;
            }
    }
    std::string textRead() const { return std::string(d->messageText, static_cast<size_t>(d->messageLength)); }
};

}  // namespace maxitest
