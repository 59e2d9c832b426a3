#include "engine/datamatrix/DmxCodewords.h"

#include <memory>

#include "QuilmarkCore/DebugTrace.h"
#include "engine/datamatrix/TdmFinder.h"

unsigned char finarray[DMX_MAX_CODEWORDS];
unsigned char ccw_str[DMX_MAX_CODEWORDS];
int final_array[DMX_MAX_CODEWORDS];
int era_pos[DMX_MAX_CODEWORDS];

namespace {

constexpr int kFieldSize = 256;

// Symbol index of codeword k of block j: data codewords, then check codewords.
// The codewords are dealt to the blocks in turn. Where the data does not
// deal evenly (144 x 144: the first blocks take one codeword more) the check
// codewords of the shorter blocks come first.
int symbol_index(int j, int k, int blocks, int blockData, int dataCount) {
    if (k < blockData) return j + k * blocks;
    const int longer = dataCount % blocks;
    const int shift = longer != 0 ? blocks - longer : 0;
    return dataCount + (j + shift) % blocks + (k - blockData) * blocks;
}

// Corrected data all 0 or all 255 is a blank or solid area, not a symbol.
bool uniform_data(int dataCount) {
    for (int i = 1; i < dataCount; ++i)
        if (ccw_str[i] != ccw_str[0]) return false;
    return ccw_str[0] == 0 || ccw_str[0] == 255;
}

}  // namespace

int DoECC(int dataCount, int checkCount, int primePoly) {
    const int blocks = tdm != nullptr ? tdm->numBlocks : 0;
    if (blocks < 1 || dataCount < 1 || checkCount < 0 || dataCount + checkCount > DMX_MAX_CODEWORDS) return 0;
    // Check codewords left over by the deal would check nothing.
    if (checkCount % blocks != 0) return 0;
    const int a = checkCount / blocks;
    if (dataCount / blocks + 1 + a > kFieldSize - 1) return 0;

    GaloisFieldTables field(kFieldSize, primePoly);
    if (!field.ok()) return 0;
    decoder rs;
    int erasures[kFieldSize];
    int result = 1;
    for (int j = 0; j < blocks; ++j) {
        const int n = dataCount / blocks + (j < dataCount % blocks ? 1 : 0);
        for (int k = 0; k < n + a; ++k) {
            const int index = symbol_index(j, k, blocks, n, dataCount);
            cwdstr[k] = CDMCwd(finarray[index]);
            erasures[k] = era_pos[index];
        }
        rs.reset();
        rs.loadData(cwdstr, n + a, a, erasures, 0);
        CDMCwd *corrected = nullptr;
        if (rs.doErrorCorrection(false) == 0 || rs.getCwds(&corrected) != n + a) {
            delete[] corrected;
            debugprintf("\nDMX Not completely decoded. ECC FAIL");
            result = 0;
            continue;
        }
        std::unique_ptr<CDMCwd[]> block(corrected);
        for (int k = 0; k < n + a; ++k) {
            const int index = symbol_index(j, k, blocks, n, dataCount);
            final_array[index] = block[k].m_value;
            ccw_str[index] = static_cast<unsigned char>(block[k].m_value);
        }
    }
    if (uniform_data(dataCount)) return 0;
    return result;
}
