/*
 * Field arithmetic and the block decoder both read the logarithm and power tables that a live
 * GaloisFieldTables installs in the CDMCwd statics. Each decoder sizes its work arrays from the
 * field active when it is built. A caller loads a block with loadData, runs doErrorCorrection,
 * then takes the result with getCwds. doErrorCorrection computes syndromes, builds the erasure
 * locator, extends it with Berlekamp-Massey, and locates roots by Chien search. It then applies
 * Forney values and recomputes the syndromes, undoing every change if the block still fails.
 */
#include "engine/datamatrix/ReedSolomon.h"

#include <algorithm>

// Zero size and null tables mean no field is active until a GaloisFieldTables constructor
// succeeds.
int CDMCwd::m_GaloisField = 0;
int CDMCwd::m_PrimePoly = 0;
int *CDMCwd::m_Log = nullptr;
int *CDMCwd::m_ALog = nullptr;

CDMCwd cwdstr[RS_MAX_CODEWORDS];

namespace {

constexpr int kSmallestField = 4;
constexpr int kLargestField = 4096;

// Zero is excluded because it has no logarithm, so mul and divide return 0 whenever an operand is
// zero.
bool in_field(int v) { return CDMCwd::m_Log != nullptr && v > 0 && v < CDMCwd::m_GaloisField; }

int add(int a, int b) { return a ^ b; }

int mul(int a, int b) {
    if (!in_field(a) || !in_field(b)) return 0;
    const int order = CDMCwd::m_GaloisField - 1;
    // Logarithms add modulo the group order: in GF(256), logs 200 and 100 give (300 % 255) = 45.
    return CDMCwd::m_ALog[(CDMCwd::m_Log[a] + CDMCwd::m_Log[b]) % order];
}

int divide(int a, int b) {
    if (!in_field(a) || !in_field(b)) return 0;
    const int order = CDMCwd::m_GaloisField - 1;
    // Adding the order keeps the index non-negative: logs 10 and 200 give (10 - 200 + 255) % 255 =
    // 65.
    return CDMCwd::m_ALog[(CDMCwd::m_Log[a] - CDMCwd::m_Log[b] + order) % order];
}

// alpha^e for any integer e.
int power(int e) {
    const int order = CDMCwd::m_GaloisField - 1;
    // The C++ remainder keeps the sign of e, so -3 becomes -3 and is then shifted to 252 for an
    // order of 255.
    e %= order;
    if (e < 0) e += order;
    return CDMCwd::m_ALog[e];
}

// p(x) at x = v, p given by its coefficients 0 .. degree.
int evaluate(const int *p, int degree, int v) {
    int s = 0;
    // Horner's rule starts at the highest coefficient.
    for (int i = degree; i >= 0; --i) s = add(mul(s, v), p[i]);
    return s;
}

}  // namespace

CDMCwd operator+(const CDMCwd &a, const CDMCwd &b) { return CDMCwd(add(a.m_value, b.m_value)); }
// In characteristic 2 subtraction equals addition, so both are XOR.
CDMCwd operator-(const CDMCwd &a, const CDMCwd &b) { return CDMCwd(add(a.m_value, b.m_value)); }
CDMCwd operator+(const CDMCwd &a, int b) { return CDMCwd(add(a.m_value, b)); }
CDMCwd operator-(const CDMCwd &a, int b) { return CDMCwd(add(a.m_value, b)); }
CDMCwd operator*(const CDMCwd &a, const CDMCwd &b) { return CDMCwd(mul(a.m_value, b.m_value)); }
CDMCwd operator*(const CDMCwd &a, int b) { return CDMCwd(mul(a.m_value, b)); }
CDMCwd operator*(int a, const CDMCwd &b) { return CDMCwd(mul(a, b.m_value)); }
CDMCwd operator/(const CDMCwd &a, const CDMCwd &b) { return CDMCwd(divide(a.m_value, b.m_value)); }
CDMCwd operator/(const CDMCwd &a, int b) { return CDMCwd(divide(a.m_value, b)); }
CDMCwd operator/(int a, const CDMCwd &b) { return CDMCwd(divide(a, b.m_value)); }

GaloisFieldTables::GaloisFieldTables(int size, int primePoly) {
    CDMCwd::m_GaloisField = size;
    CDMCwd::m_PrimePoly = primePoly;
    // Any tables left by an earlier field are freed before the new ones are built, even if this
    // construction then fails.
    delete[] CDMCwd::m_Log;
    delete[] CDMCwd::m_ALog;
    CDMCwd::m_Log = CDMCwd::m_ALog = nullptr;
    // A power of two shares no bit with its predecessor: 256 & 255 is 0.
    if (size < kSmallestField || size > kLargestField || (size & (size - 1)) != 0) return;

    int *log = new int[size];
    int *alog = new int[size];
    std::fill(log, log + size, 0);
    log[0] = 1 - size;
    alog[0] = 1;
    bool generates = true;
    for (int i = 1; i < size; ++i) {
        // Multiplying by alpha shifts left and reduces with the polynomial once the degree bit is
        // reached: with 0x12D, 128 * 2 = 256 becomes 256 ^ 301 = 45.
        int v = alog[i - 1] * 2;
        if (v >= size) v ^= primePoly;
        // Returning to 1 before the last step means alpha has a shorter period and does not reach
        // every nonzero element.
        if (v <= 0 || v >= size || (v == 1 && i < size - 1)) {
            generates = false;
            break;
        }
        alog[i] = v;
        log[v] = i;
    }
    // alpha^(size - 1) must come back to 1, having passed every other element.
    if (!generates || alog[size - 1] != 1) {
        delete[] log;
        delete[] alog;
        return;
    }
    // The tables are installed and m_ok is set only after generation succeeds.
    CDMCwd::m_Log = log;
    CDMCwd::m_ALog = alog;
    m_ok = true;
}

GaloisFieldTables::~GaloisFieldTables() {
    // A failed construction installed nothing, so there is nothing to free.
    if (!m_ok) return;
    delete[] CDMCwd::m_Log;
    delete[] CDMCwd::m_ALog;
    CDMCwd::m_Log = CDMCwd::m_ALog = nullptr;
}

// A decoder built while no field is active gets size 0, and doErrorCorrection refuses its blocks
// because the sizes then disagree.
decoder::decoder() : m_size(CDMCwd::m_GaloisField > 0 ? CDMCwd::m_GaloisField : 0) {
    const std::size_t n = static_cast<std::size_t>(m_size) + 1;
    for (std::vector<int> *a : {&m_cwds, &m_syndromes, &m_lambdaPoly, &m_lambdaPolyDerivative, &m_zPoly,
                                &m_errorValues, &m_positions, &m_bPoly, &m_tPoly})
        a->assign(n, 0);
}

decoder::~decoder() = default;

void decoder::reset() {
    m_numErasures = 0;
    m_numErrors = 0;
    m_numCwds = 0;
    m_numCheck = 0;
    m_corrected = false;
}

void decoder::loadData(CDMCwd *cwds, int count, int numCheck, int *erasureFlags, int reserve) {
    m_numCheck = numCheck;
    m_numCwds = count;
    m_reserve = reserve;
    m_numErasures = 0;
    std::fill(m_cwds.begin(), m_cwds.end(), 0);
    // Copying stops at the field size so m_cwds is never overrun, and out-of-range values are
    // loaded as 0.
    const int loaded = std::min(count, m_size);
    for (int i = 0; i < loaded; ++i) {
        const int v = cwds[i].m_value;
        m_cwds[i] = v >= 0 && v < m_size ? v : 0;
        // Index i maps to position count - 1 - i: in a block of 10, index 2 is position 7.
        if (erasureFlags != nullptr && erasureFlags[i] == 1) m_positions[m_numErasures++] = count - 1 - i;
    }
}

void decoder::calculateSyndromes() {
    // The first codeword carries the highest power, so Horner's rule over the block in order gives
    // S_i = r(alpha^i).
    m_syndromes[0] = 0;
    for (int i = 1; i <= m_numCheck; ++i) {
        const int root = power(i);
        int s = m_cwds[0];
        for (int k = 1; k < m_numCwds; ++k) s = add(mul(s, root), m_cwds[k]);
        m_syndromes[i] = s;
    }
}

// Gamma(x) = product of (1 + alpha^p x) over the erased positions p.
void decoder::calculateErasureLocator() {
    std::fill(m_lambdaPoly.begin(), m_lambdaPoly.end(), 0);
    m_lambdaPoly[0] = 1;
    for (int e = 0; e < m_numErasures; ++e) {
        const int root = power(m_positions[e]);
        // Running i downward reads each lower coefficient before it is updated. One erasure at
        // position 3 gives 1 + alpha^3 x.
        for (int i = e + 1; i >= 1; --i) m_lambdaPoly[i] = add(m_lambdaPoly[i], mul(root, m_lambdaPoly[i - 1]));
    }
}

// Berlekamp-Massey started from the erasure locator; returns the degree of
// the errata locator left in m_lambdaPoly.
int decoder::_calculateFilterTaps() {
    const int e = m_numErasures;
    const int top = m_numCheck;  // coefficients 0 .. top are kept
    int *lambda = m_lambdaPoly.data();
    int *B = m_bPoly.data();
    int *T = m_tPoly.data();
    // B begins as the erasure locator, and the iteration starts after the e syndromes that the
    // erasures already account for.
    std::copy(lambda, lambda + top + 1, B);
    int L = e;
    for (int i = e + 1; i <= m_numCheck; ++i) {
        int delta = m_syndromes[i];
        for (int m = 1; m <= L && m <= i; ++m) delta = add(delta, mul(lambda[m], m_syndromes[i - m]));
        if (delta == 0) {
            // With no discrepancy only B shifts by x, and the coefficient at top is dropped.
            for (int k = top; k >= 1; --k) B[k] = B[k - 1];
            B[0] = 0;
        } else if (2 * L < e + i) {
            // T = lambda - delta x B; B = lambda / delta; lambda = T.
            T[0] = lambda[0];
            for (int k = 1; k <= top; ++k) T[k] = add(lambda[k], mul(delta, B[k - 1]));
            for (int k = 0; k <= top; ++k) B[k] = divide(lambda[k], delta);
            std::copy(T, T + top + 1, lambda);
            // The locator length grows: with e = 2, L = 2 and i = 3, 4 < 5 and L becomes 3.
            L = i + e - L;
        } else {
            for (int k = top; k >= 1; --k) lambda[k] = add(lambda[k], mul(delta, B[k - 1]));
            for (int k = top; k >= 1; --k) B[k] = B[k - 1];
            B[0] = 0;
        }
    }
    // The degree is the highest nonzero coefficient, and it is 0 when only the constant term
    // remains.
    int degree = 0;
    for (int k = top; k > 0; --k)
        if (lambda[k] != 0) {
            degree = k;
            break;
        }
    return degree;
}

// Chien search over the block's positions; erasures stay first in
// m_positions, the error positions follow. Returns the number of roots, or
// -1 when more than degree were found or an erasure is not among them.
int decoder::findRoots(int degree) {
    int roots = 0;
    int erasedRoots = 0;
    int found = m_numErasures;
    const auto erasures = m_positions.begin() + m_numErasures;
    for (int j = 0; j < m_numCwds; ++j) {
        // A root at alpha^-j means position j is in error.
        if (evaluate(m_lambdaPoly.data(), degree, power(-j)) != 0) continue;
        if (++roots > degree) return -1;
        // Erasure positions already fill the front of m_positions, so only new positions are
        // appended after them.
        if (std::find(m_positions.begin(), erasures, j) != erasures)
            ++erasedRoots;
        else
            m_positions[found++] = j;
    }
    return erasedRoots == m_numErasures ? roots : -1;
}

// Forney: the value at position p is Z(alpha^-p) / (x Lambda')(alpha^-p);
// 0 when a denominator vanishes, which no simple root can give.
int decoder::calculateErrorValues() {
    const int degree = m_numErasures + m_numErrors;
    std::fill(m_lambdaPolyDerivative.begin(), m_lambdaPolyDerivative.end(), 0);
    // Differentiating over GF(2) keeps only odd terms, and storing each at its own index gives x
    // Lambda'(x).
    for (int k = 1; k <= degree; k += 2) m_lambdaPolyDerivative[k] = m_lambdaPoly[k];
    // Setting S_0 = 1 lets Z = Lambda (1 + S) be formed in one convolution, truncated to numCheck;
    // it is reset right after.
    m_syndromes[0] = 1;
    for (int k = 0; k <= m_numCheck; ++k) {
        int z = 0;
        for (int i = 0; i <= k && i <= degree; ++i) z = add(z, mul(m_lambdaPoly[i], m_syndromes[k - i]));
        m_zPoly[k] = z;
    }
    m_syndromes[0] = 0;
    for (int r = 0; r < degree; ++r) {
        const int x = power(-m_positions[r]);
        const int denominator = evaluate(m_lambdaPolyDerivative.data(), degree, x);
        if (denominator == 0) return 0;
        m_errorValues[r] = divide(evaluate(m_zPoly.data(), m_numCheck, x), denominator);
    }
    return 1;
}

// Adding the values twice restores the block as it was loaded.
void decoder::applyErrorValues(int degree) {
    for (int r = 0; r < degree; ++r) {
        // This is the inverse of loadData's mapping from index to position.
        const int index = m_numCwds - 1 - m_positions[r];
        m_cwds[index] = add(m_cwds[index], m_errorValues[r]);
    }
}

bool decoder::blockIsCodeword() {
    calculateSyndromes();
    for (int i = 1; i <= m_numCheck; ++i)
        if (m_syndromes[i] != 0) return false;
    return true;
}

int decoder::doErrorCorrection(bool) {
    m_corrected = false;
    m_numErrors = 0;
    if (m_numErasures < 0) m_numErasures = 0;
    if (m_numCheck < 0 || m_numCheck > m_size || m_numCheck < m_numErasures) return 0;
    // A block longer than the field has positions that alias each other.
    if (CDMCwd::m_Log == nullptr || m_size != CDMCwd::m_GaloisField || m_numCwds < m_numCheck ||
        m_numCwds > m_size - 1)
        return 0;
    // With no check codewords there is nothing to test, so the block is accepted as loaded.
    if (m_numErasures == 0 && m_numCheck == 0) {
        m_corrected = true;
        return 1;
    }

    calculateSyndromes();
    calculateErasureLocator();
    // With numCheck 5, four erasures are already refused.
    if (m_numErasures >= m_numCheck - 1) return 0;

    const int degree = _calculateFilterTaps();
    m_numErrors = degree - m_numErasures;
    // With numCheck 10, reserve 2 and two erasures, degree 4 gives 6 <= 8 and passes, but degree 6
    // gives 10 > 8 and is refused.
    if (m_numErrors < 0 || m_numCheck - m_reserve < 2 * degree - m_numErasures) return 0;
    // Each root must be a distinct position, so a locator with fewer roots than its degree does
    // not fit the block.
    if (findRoots(degree) != degree) return 0;

    if (degree > 0) {
        if (!calculateErrorValues()) return 0;
        applyErrorValues(degree);
        // Values taken from a locator that fits the block always give a
        // codeword; anything else is refused rather than reported corrected.
        if (!blockIsCodeword()) {
            // XOR is its own inverse, so a second application restores the loaded block.
            applyErrorValues(degree);
            return 0;
        }
    }
    m_corrected = true;
    return 1;
}

int decoder::getCwds(CDMCwd **out) {
    if (!m_corrected) {
        *out = nullptr;
        return 0;
    }
    // The caller owns this array and frees it with delete[].
    CDMCwd *block = new CDMCwd[m_numCwds];
    for (int i = 0; i < m_numCwds; ++i) block[i].m_value = m_cwds[i];
    *out = block;
    return m_numCwds;
}
