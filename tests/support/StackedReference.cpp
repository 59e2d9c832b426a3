/*
 * Computes GF(929) Reed-Solomon check codewords by polynomial division and measures bar and space
 * runs in one row of a module grid, independently of the engine.
 */
#include "tests/support/StackedReference.h"

#include <stdexcept>

namespace qmtest {

namespace {

constexpr int kPrime = 929;

int mod929(long long v)
{
    v %= kPrime;
    // C++ % keeps the dividend's sign, so -5 % 929 is -5; adding 929 gives 924, keeping results in
    // 0..928.
    return static_cast<int>(v < 0 ? v + kPrime : v);
}

}  // namespace

std::vector<int> gf929CheckCodewords(const std::vector<int> &data, int k)
{
    if (k < 1)
        throw std::invalid_argument("at least one check codeword");
    // g(x) = (x - 3)(x - 3^2) ... (x - 3^k), leading coefficient first.
    std::vector<int> g{1};
    int root = 1;
    for (int i = 1; i <= k; ++i) {
        // root runs 3, 9, 27, ..., so pass i multiplies g by (x - 3^i).
        root = mod929(root * 3LL);
        std::vector<int> next(g.size() + 1, 0);
        for (std::size_t j = 0; j < g.size(); ++j) {
            next[j] = mod929(next[j] + g[j]);
            // Multiplying by x shifts g into next[j]; the -root term lands one place lower: g =
            // [1] with root 3 gives [1, 926].
            next[j + 1] = mod929(next[j + 1] - static_cast<long long>(g[j]) * root);
        }
        g = next;
    }
    // Long division of data(x) * x^k by the monic g(x).
    std::vector<int> work(data.size() + static_cast<std::size_t>(k), 0);
    for (std::size_t i = 0; i < data.size(); ++i)
        work[i] = mod929(data[i]);
    // g is monic, so the leading entry is the quotient digit itself; subtracting q times g zeroes
    // it, leaving the remainder in the last k entries.
    for (std::size_t i = 0; i < data.size(); ++i) {
        const int q = work[i];
        if (q == 0)
            continue;
        for (int j = 0; j <= k; ++j)
            work[i + static_cast<std::size_t>(j)] = mod929(work[i + static_cast<std::size_t>(j)] - static_cast<long long>(q) * g[static_cast<std::size_t>(j)]);
    }
    std::vector<int> check;
    for (int j = 0; j < k; ++j)
        check.push_back(mod929(-static_cast<long long>(work[data.size() + static_cast<std::size_t>(j)])));
    return check;
}

std::vector<int> rowElements(const Piece &piece, int row)
{
    int first = -1;
    int last = -1;
    for (int c = 0; c < piece.cols; ++c) {
        if (piece.at(row, c).dark) {
            if (first < 0)
                first = c;
            last = c;
        }
    }
    std::vector<int> widths;
    // Only first..last is scanned, so the list begins and ends with a bar: light, dark, dark,
    // light, dark gives [2, 1, 1].
    if (first < 0)
        return widths;
    bool dark = true;
    int run = 0;
    for (int c = first; c <= last; ++c) {
        if (piece.at(row, c).dark == dark) {
            ++run;
            continue;
        }
        widths.push_back(run);
        dark = !dark;
        run = 1;
    }
    widths.push_back(run);
    return widths;
}

}  // namespace qmtest
