// qmstackedtables: writes the codeword pattern table "DTDIST.DAT" and the row
// address pattern table "RTDIST.DAT" that the stacked decoders load at start.
//
//   qmstackedtables [OUTDIR]
//
// The codeword patterns are read from PDF417 symbols that libzint encodes.
// Each symbol carries random bytes in byte compaction (a multiple of six bytes
// after latch 924, five base-900 codewords per six bytes), so its data
// codewords follow from the bytes; its pad and check codewords follow from
// ISO/IEC 15438 (pad 900, Reed-Solomon over GF(929)), and its row indicators
// from the row, column and level counts. Every codeword of every row is then
// known, and the 17 modules drawn for it give its pattern. A pattern seen for
// two codewords, or a codeword drawn with two patterns, means the prediction
// was wrong: the tool stops without writing anything.
//
// The row address patterns are the 104 edge-to-similar-edge sequences of the
// MicroPDF417 left/right and centre families.

#include "tests/support/RenderSymbol.h"
#include "tests/support/StackedReference.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kClusters = 3;
constexpr int kCodewords = 929;
constexpr int kRapsPerFamily = 52;
constexpr int kMaxSymbols = 20000;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Edge-to-similar-edge sequences e1 .. e5 of the row address patterns 1 .. 52,
// left/right family then centre family.
const char *const kLeftRightRaps[kRapsPerFamily] = {
    "43442", "42442", "43432", "44432", "34532", "35522", "45422", "44422", "54322", "53322", "63222", "64222", "65222",
    "55322", "54332", "53332", "52332", "52233", "52223", "53223", "43323", "42333", "42343", "42244", "42234", "42224",
    "43224", "43234", "43244", "43343", "44333", "43333", "53233", "54233", "54223", "44323", "34423", "33433", "33443",
    "33344", "33334", "33324", "32334", "32235", "32245", "32255", "32354", "32344", "32443", "32453", "32552", "33542"};
const char *const kCentreRaps[kRapsPerFamily] = {
    "23454", "33354", "34344", "44244", "44343", "45333", "55233", "55332", "56322", "46422", "45432", "44442", "34542",
    "35532", "36522", "26622", "25632", "25533", "35433", "35423", "34433", "34443", "33453", "33552", "23652", "24642",
    "24543", "24533", "24434", "34334", "44234", "44224", "34324", "24424", "23434", "23444", "23543", "23553", "22563",
    "22464", "22454", "22355", "22345", "22246", "22236", "22335", "23325", "33225", "33235", "33245", "23345", "23355"};

// The value's decimal key: its digits t1 t2 ... from the most significant.
int keyOf(const std::vector<int> &distances)
{
    int key = 0;
    for (int t : distances)
        key = key * 10 + t;
    return key;
}

void writeTable(const std::string &path, const std::map<int, int> &valueByKey)
{
    FILE *f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        throw Failure("cannot write " + path);
    for (const auto &[key, value] : valueByKey)
        std::fprintf(f, "%d,%d\n", value, key);
    if (std::fclose(f) != 0)
        throw Failure("cannot write " + path);
}

class CodewordPatterns {
public:
    CodewordPatterns()
    {
        for (auto &cluster : key_)
            cluster.fill(-1);
    }

    bool complete() const { return known_ == kClusters * kCodewords; }
    int known() const { return known_; }

    // The 8 elements of one codeword of cluster 0, 1 or 2 (ISO clusters 0,
    // 3, 6).
    void record(int cluster, int codeword, const std::vector<int> &elements)
    {
        int sum = 0;
        for (int w : elements) {
            if (w < 1 || w > 6)
                throw Failure("element of " + std::to_string(w) + " modules");
            sum += w;
        }
        if (elements.size() != 8 || sum != 17)
            throw Failure("codeword pattern not of 8 elements and 17 modules");
        const int bars = elements[0] - elements[2] + elements[4] - elements[6];
        if (((bars % 9) + 9) % 9 != 3 * cluster)
            throw Failure("pattern of codeword " + std::to_string(codeword) + " is not of cluster " +
                          std::to_string(3 * cluster));
        std::vector<int> t;
        for (int i = 0; i < 6; ++i) {
            t.push_back(elements[i] + elements[i + 1]);
            if (t.back() > 9)
                throw Failure("edge distance of " + std::to_string(t.back()) + " modules");
        }
        const int key = keyOf(t);
        int &known = key_[cluster][codeword];
        if (known == -1) {
            auto [slot, fresh] = codewordOf_[cluster].emplace(key, codeword);
            if (!fresh)
                throw Failure("one pattern for codewords " + std::to_string(slot->second) + " and " +
                              std::to_string(codeword) + " of cluster " + std::to_string(3 * cluster));
            known = key;
            ++known_;
        } else if (known != key) {
            throw Failure("two patterns for codeword " + std::to_string(codeword));
        }
    }

    std::map<int, int> table() const
    {
        std::map<int, int> valueByKey;
        for (int cluster = 0; cluster < kClusters; ++cluster)
            for (int cw = 0; cw < kCodewords; ++cw)
                valueByKey[key_[cluster][cw]] = cluster * kCodewords + cw;
        if (valueByKey.size() != static_cast<std::size_t>(kClusters * kCodewords))
            throw Failure("a pattern stands for codewords of two clusters");
        return valueByKey;
    }

private:
    std::array<std::array<int, kCodewords>, kClusters> key_{};
    std::array<std::map<int, int>, kClusters> codewordOf_;
    int known_ = 0;
};

int pick(std::mt19937 &rng, int n)
{
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}

// Reads one random symbol into the patterns; false when the random geometry
// does not fit a PDF417 symbol (nothing is encoded then).
bool readRandomSymbol(std::mt19937 &rng, CodewordPatterns &patterns)
{
    const int columns = 1 + pick(rng, 30);
    const int level = pick(rng, 9);
    const int groups = 1 + pick(rng, 24);
    const int k = 2 << level;
    const int dataCodewords = 2 + 5 * groups;
    const int minRows = (dataCodewords + k + columns - 1) / columns;
    if (dataCodewords + k > 928 || minRows > 90)
        return false;

    std::string bytes;
    std::vector<int> data{0, 924};
    for (int g = 0; g < groups; ++g) {
        uint64_t v = 0;
        for (int i = 0; i < 6; ++i) {
            // Bytes above 0x7F keep zint from text and numeric compaction.
            const int b = 0x80 + pick(rng, 0x80);
            bytes.push_back(static_cast<char>(b));
            v = (v << 8) | static_cast<uint64_t>(b);
        }
        int digits[5];
        for (int i = 4; i >= 0; --i) {
            digits[i] = static_cast<int>(v % 900);
            v /= 900;
        }
        data.insert(data.end(), digits, digits + 5);
    }

    qmtest::SymbolSpec spec;
    spec.symbology = BARCODE_PDF417;
    spec.data = bytes;
    spec.option1 = level;
    spec.option2 = columns;
    const qmtest::Symbol symbol = qmtest::encodeSymbol(spec);
    const qmtest::Piece &piece = symbol.pieces.at(0);
    const int rows = piece.rows;
    if (piece.cols != 17 * columns + 69)
        throw Failure("zint drew " + std::to_string(piece.cols) + " modules for " + std::to_string(columns) + " columns");
    const int total = rows * columns;
    if (rows < 3 || rows > 90 || total < dataCodewords + k)
        throw Failure("zint drew " + std::to_string(rows) + " rows");
    data.resize(static_cast<std::size_t>(total - k), 900);
    data[0] = total - k;
    const std::vector<int> check = qmtest::gf929CheckCodewords(data, k);
    std::vector<int> stream = data;
    stream.insert(stream.end(), check.begin(), check.end());

    const std::vector<int> start{8, 1, 1, 1, 1, 1, 1, 3};
    const std::vector<int> stop{7, 1, 1, 3, 1, 1, 1, 2, 1};
    for (int r = 0; r < rows; ++r) {
        const std::vector<int> e = qmtest::rowElements(piece, r);
        if (e.size() != static_cast<std::size_t>(8 * (columns + 2) + 17))
            throw Failure("row " + std::to_string(r) + " has " + std::to_string(e.size()) + " elements");
        if (!std::equal(start.begin(), start.end(), e.begin()) || !std::equal(stop.begin(), stop.end(), e.end() - 9))
            throw Failure("row " + std::to_string(r) + " lacks its start or stop pattern");
        const int cluster = r % 3;
        const int base = 30 * (r / 3);
        // Row indicators: rows, level and columns spread over the clusters.
        const int rowsValue = (rows - 1) / 3;
        const int levelValue = 3 * level + (rows - 1) % 3;
        const int columnsValue = columns - 1;
        const int left = base + (cluster == 0 ? rowsValue : cluster == 1 ? levelValue : columnsValue);
        const int right = base + (cluster == 0 ? columnsValue : cluster == 1 ? rowsValue : levelValue);
        for (int j = 0; j < columns + 2; ++j) {
            const int codeword = j == 0 ? left : j == columns + 1 ? right : stream[static_cast<std::size_t>(r * columns + j - 1)];
            const auto first = e.begin() + 8 + 8 * j;
            patterns.record(cluster, codeword, std::vector<int>(first, first + 8));
        }
    }
    return true;
}

std::map<int, int> codewordTable()
{
    std::mt19937 rng(929);
    CodewordPatterns patterns;
    int symbols = 0;
    while (!patterns.complete()) {
        if (symbols >= kMaxSymbols)
            throw Failure("only " + std::to_string(patterns.known()) + " codeword patterns seen");
        if (readRandomSymbol(rng, patterns))
            ++symbols;
    }
    std::fprintf(stderr, "codeword patterns read from %d symbols\n", symbols);
    return patterns.table();
}

std::map<int, int> rapTable()
{
    std::map<int, int> valueByKey;
    for (int family = 0; family < 2; ++family) {
        for (int n = 1; n <= kRapsPerFamily; ++n) {
            const std::string e = (family == 0 ? kLeftRightRaps : kCentreRaps)[n - 1];
            std::vector<int> t;
            for (char c : e) {
                t.push_back(c - '0');
                if (t.back() < 2 || t.back() > 6)
                    throw Failure("row address pattern " + e + " has an edge distance out of 2 .. 6");
            }
            if (t[0] + t[2] + t[4] != 10)
                throw Failure("row address pattern " + e + " is not of 10 modules");
            // The fifth distance follows from the other four.
            t.pop_back();
            if (!valueByKey.emplace(keyOf(t), family * kRapsPerFamily + n).second)
                throw Failure("two row address patterns share " + e.substr(0, 4));
        }
    }
    return valueByKey;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 2) {
        std::fputs("usage: qmstackedtables [OUTDIR]\n", stderr);
        return 2;
    }
    const std::string dir = argc == 2 ? argv[1] : ".";
    try {
        const std::map<int, int> codewords = codewordTable();
        const std::map<int, int> raps = rapTable();
        writeTable(dir + "/DTDIST.DAT", codewords);
        writeTable(dir + "/RTDIST.DAT", raps);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qmstackedtables: %s\n", e.what());
        return 1;
    }
    return 0;
}
