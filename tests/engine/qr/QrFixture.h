#pragma once

// The QR decode state of one test: a clean decode record with its own
// message buffer and placement walk, built-in settings, no encodation
// analysis, empty error-module list; and the reference pieces the tests
// build symbols from: a GF(256) Reed-Solomon encoder written from ISO/IEC
// 18004 (generator roots 2^0 ... 2^(ecc-1)), the standard's interleaving of
// blocks, and a bit writer for segment streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "QuilmarkCore/EngineStartup.h"
#include "QuilmarkCore/Settings.h"
#include "engine/appstd/EncodationAnalysis.h"
#include "engine/qr/QrDecodeState.h"
#include "engine/report/PrintableData.h"
#include "engine/report/ReportText.h"

namespace qrtest {

class QrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedSettings_ = currentSystemSetup;
        savedDatapos_ = datapos;
        settings = BuiltInSettings();
        currentSystemSetup = &settings;
        qrDec = {};
        message.assign(OUT_MSG_BUF_SIZE, 0xEE);
        qrDec.messageText = message.data();
        walk.assign(2 * DATAPOS_ENTRIES, 0);
        datapos = reinterpret_cast<unsigned char *>(walk.data());
        nummoderrors = 0;
        intqrsize = 0;
        gs1FuncFlag = 0xFF;
        numKanjiIndexes = 0;
        encodationAnalysis = nullptr;
        display_string[0] = '\0';
        std::memset(cw, 0, sizeof cw);
        std::memset(corrcw, 0, sizeof corrcw);
        std::memset(data, 0, sizeof data);
        std::memset(numErrorInBlock, 0, sizeof numErrorInBlock);
        std::memset(cwStartBitPos, 0, sizeof cwStartBitPos);
    }

    void TearDown() override
    {
        currentSystemSetup = savedSettings_;
        datapos = savedDatapos_;
        qrDec = {};
    }

    // Module (row, column) of placement-walk entry index.
    void setWalk(int index, int row, int column)
    {
        walk[2 * index] = static_cast<int16_t>(row);
        walk[2 * index + 1] = static_cast<int16_t>(column);
    }

    std::string messageBytes() const
    {
        return std::string(reinterpret_cast<const char *>(message.data()), static_cast<size_t>(qrDec.messageLength));
    }

    Settings settings{};
    std::vector<unsigned char> message;
    std::vector<int16_t> walk;

private:
    Settings *savedSettings_ = nullptr;
    unsigned char *savedDatapos_ = nullptr;
};

// GF(256) with x^8 + x^4 + x^3 + x^2 + 1, multiplied bit by bit.
inline int gfMul(int a, int b)
{
    int r = 0;
    while (b != 0) {
        if (b & 1)
            r ^= a;
        b >>= 1;
        a <<= 1;
        if (a & 0x100)
            a ^= 0x11D;
    }
    return r;
}

// The ecc error-correction codewords of a block's data: the remainder of
// data(x) x^ecc divided by the product of (x - 2^i), i = 0 ... ecc - 1.
inline std::vector<int> rsEncode(const std::vector<int> &dataCodewords, int ecc)
{
    std::vector<int> generator{1};
    int root = 1;
    for (int i = 0; i < ecc; ++i) {
        std::vector<int> next(generator.size() + 1, 0);
        for (size_t k = 0; k < generator.size(); ++k) {
            next[k] ^= generator[k];
            next[k + 1] ^= gfMul(generator[k], root);
        }
        generator = next;
        root = gfMul(root, 2);
    }
    std::vector<int> remainder(static_cast<size_t>(ecc), 0);
    for (const int d : dataCodewords) {
        const int factor = d ^ remainder[0];
        for (int k = 0; k + 1 < ecc; ++k)
            remainder[k] = remainder[k + 1] ^ gfMul(factor, generator[k + 1]);
        remainder[ecc - 1] = gfMul(factor, generator[ecc]);
    }
    return remainder;
}

// A symbol's data codewords split into nb blocks (the shorter ones first, as
// the standard's table lists them), each with its error correction, and
// interleaved: data codeword 1 of every block, codeword 2 of every block, ...,
// then the error-correction codewords likewise.
struct Interleaved {
    std::vector<int> codewords;                // reading order
    std::vector<std::vector<int>> blockData;   // data codewords per block
    std::vector<std::vector<int>> blockEcc;
    std::vector<std::vector<int>> positions;   // reading-order index of each block codeword, data then ecc
};

inline Interleaved interleave(const std::vector<int> &dataCodewords, int nb, int ecc)
{
    Interleaved r;
    const int total = static_cast<int>(dataCodewords.size());
    const int longBlocks = total % nb;
    size_t at = 0;
    size_t longest = 0;
    for (int b = 0; b < nb; ++b) {
        const size_t length = static_cast<size_t>(total / nb + (b >= nb - longBlocks ? 1 : 0));
        r.blockData.emplace_back(dataCodewords.begin() + static_cast<long>(at),
                                 dataCodewords.begin() + static_cast<long>(at + length));
        r.blockEcc.push_back(rsEncode(r.blockData.back(), ecc));
        r.positions.emplace_back();
        at += length;
        longest = length > longest ? length : longest;
    }
    for (size_t j = 0; j < longest; ++j)
        for (int b = 0; b < nb; ++b)
            if (j < r.blockData[b].size()) {
                r.positions[b].push_back(static_cast<int>(r.codewords.size()));
                r.codewords.push_back(r.blockData[b][j]);
            }
    for (int j = 0; j < ecc; ++j)
        for (int b = 0; b < nb; ++b) {
            r.positions[b].push_back(static_cast<int>(r.codewords.size()));
            r.codewords.push_back(r.blockEcc[b][static_cast<size_t>(j)]);
        }
    return r;
}

// Bits appended most significant first, packed into codewords.
class BitWriter {
public:
    BitWriter &put(unsigned value, int count)
    {
        for (int k = count - 1; k >= 0; --k)
            bits_.push_back((value >> k) & 1u);
        return *this;
    }
    size_t size() const { return bits_.size(); }
    // The bits padded with zeros to whole codewords, at least minimum of them.
    std::vector<int> codewords(size_t minimum = 0) const
    {
        std::vector<int> out((bits_.size() + 7) / 8 > minimum ? (bits_.size() + 7) / 8 : minimum, 0);
        for (size_t i = 0; i < bits_.size(); ++i)
            out[i / 8] |= static_cast<int>(bits_[i] << (7 - i % 8));
        return out;
    }

private:
    std::vector<unsigned> bits_;
};

}  // namespace qrtest
