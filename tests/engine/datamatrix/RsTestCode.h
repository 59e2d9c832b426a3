#pragma once

// A Reed-Solomon encoder of the tests' own, for making codewords the codec
// must accept: systematic, generator with the roots alpha^1 .. alpha^k, over
// its own field tables. It shares nothing with the engine's codec.

#include <cstddef>
#include <vector>

namespace rstest {

class Field {
public:
    Field(int size, int poly) : size_(size), exp_(2 * size), log_(size, 0) {
        int v = 1;
        for (int i = 0; i < size - 1; ++i) {
            exp_[i] = exp_[i + size - 1] = v;
            log_[v] = i;
            v <<= 1;
            if (v & size) v ^= poly;
        }
    }
    int mul(int a, int b) const { return a == 0 || b == 0 ? 0 : exp_[log_[a] + log_[b]]; }
    int alpha(int i) const { return exp_[i % (size_ - 1)]; }
    int size() const { return size_; }

private:
    int size_;
    std::vector<int> exp_, log_;
};

// data followed by its k check codewords.
inline std::vector<int> encode(const Field &f, const std::vector<int> &data, int k) {
    // g(x) = (x + alpha^1) ... (x + alpha^k), g[0] the highest power.
    std::vector<int> g{1};
    for (int i = 1; i <= k; ++i) {
        std::vector<int> next(g.size() + 1, 0);
        for (std::size_t j = 0; j < g.size(); ++j) {
            next[j] ^= g[j];
            next[j + 1] ^= f.mul(g[j], f.alpha(i));
        }
        g = next;
    }
    if (k <= 0) return data;
    std::vector<int> remainder(static_cast<std::size_t>(k), 0);
    for (int d : data) {
        const int factor = d ^ remainder[0];
        for (int j = 0; j < k - 1; ++j) remainder[j] = remainder[j + 1] ^ f.mul(factor, g[j + 1]);
        remainder[k - 1] = f.mul(factor, g[k]);
    }
    std::vector<int> block = data;
    block.insert(block.end(), remainder.begin(), remainder.end());
    return block;
}

}  // namespace rstest
