/*
 * Corrects GF(929) Reed-Solomon codewords with errors and erasures. dcdecc takes syndromes at 3^1
 * .. 3^k, bkm builds the errata locator from them, a Chien search over positions 1 .. n finds the
 * error roots, and forney turns these into values subtracted from the codewords. Every step works
 * through file-scope arrays (syndrome, lambdas, aux, omega, vals, errloc), so each call overwrites
 * the last one's state, and bkm and forney read what dcdecc set. InitLogTables must run first,
 * because mul and quotient index gfPwr and gfLog.
 */
#include "engine/stacked/ReedSolomon929.h"

#include <cstdio>
#include <cstring>

int32_t gfPwr[928];
int32_t gfLog[929];
int32_t errloc[GF929_MAX_ECC + 1];

namespace {

constexpr int kPrime = 929;
constexpr int kOrder = 928;

// Error locator, syndromes S1 .. Sk (index 1 .. k), error values, and the
// evaluator and auxiliary polynomial of the last correction.
int32_t lambdas[GF929_MAX_ECC + 1];
int32_t syndrome[GF929_MAX_ECC + 1];
int32_t vals[GF929_MAX_ECC + 1];
int32_t omega[GF929_MAX_ECC + 1];
int32_t aux[GF929_MAX_ECC + 1];

int residue(int32_t c)
{
    const int r = c % kPrime;
    return r < 0 ? r + kPrime : r;
}

int add(int a, int b)
{
    // Operands lie in 0 .. 928, so one reduction is enough; sub adds kPrime so a - b never goes
    // negative.
    return (a + b) % kPrime;
}

int sub(int a, int b)
{
    return (a - b + kPrime) % kPrime;
}

int mul(int a, int b)
{
    if (a == 0 || b == 0)
        return 0;
    // Multiplies by adding logarithms: 3 x 9 is 3^1 x 3^2, which gives gfPwr[3] = 27.
    return gfPwr[(gfLog[a] + gfLog[b]) % kOrder];
}

int quotient(int a, int b)
{
    if (a == 0)
        return 0;
    // Adding kOrder keeps the exponent difference non-negative before the reduction.
    return gfPwr[(gfLog[a] + kOrder - gfLog[b]) % kOrder];
}

// X = 3^p of a position; position 0 and 928 both give 1.
int locator(int p)
{
    return gfPwr[p % kOrder];
}

// 3^-p, the root of a locator.
int inverse_locator(int p)
{
    // For p = 1 this gives gfPwr[927] = 3^-1; for p = 0 or 928 it gives 1.
    return gfPwr[(kOrder - p % kOrder) % kOrder];
}

// Lambda(x) = 1 + l1 x + ... + lL x^L by Horner.
int eval_lambda(int L, int x)
{
    int v = 0;
    for (int i = L; i >= 1; --i)
        v = mul(add(v, lambdas[i]), x);
    return add(v, 1);
}

bool is_listed(int p, const int32_t *list, int count)
{
    for (int i = 0; i < count; ++i)
        if (list[i] % kOrder == p % kOrder)
            return true;
    return false;
}

}  // namespace

void InitLogTables()
{
    std::memset(gfLog, 0, sizeof gfLog);
    int a = 1;
    for (int i = 0; i < kOrder; ++i) {
        gfLog[a] = i;
        gfPwr[i] = a;
        // The tables rely on 3 stepping through all 928 non-zero residues.
        a = a * 3 % kPrime;
    }
}

int bkm(int k, const int32_t *erasures, int e)
{
    std::memset(lambdas, 0, sizeof(int32_t) * static_cast<size_t>(k + 1));
    std::memset(aux, 0, sizeof(int32_t) * static_cast<size_t>(k + 1));
    lambdas[0] = 1;
    aux[0] = 1;
    int L = 0;
    for (int r = 1; r <= k; ++r) {
        // The first e rounds only absorb erasures. Each one multiplies Lambda by (1 - X x), aux
        // keeps a copy, and L counts the erasures.
        if (r <= e) {
            // Lambda <- Lambda (1 - X x) for the erasure's locator X.
            const int X = locator(erasures[r - 1]);
            for (int i = r; i >= 1; --i)
                lambdas[i] = sub(lambdas[i], mul(X, lambdas[i - 1]));
            std::memcpy(aux, lambdas, sizeof(int32_t) * static_cast<size_t>(k + 1));
            ++L;
            continue;
        }
        // Discrepancy: S_r plus the sum of l_i S_(r-i) over the current locator.
        int delta = syndrome[r];
        for (int i = 1; i <= L && i < r; ++i)
            delta = add(delta, mul(lambdas[i], syndrome[r - i]));
        // aux is multiplied by x on every round, whether or not Lambda changes.
        for (int i = k; i >= 1; --i)
            aux[i] = aux[i - 1];
        aux[0] = 0;
        if (delta == 0)
            continue;
        // Erasure-aware length rule: the locator length grows only when 2L < r + e.
        if (r + e <= 2 * L) {
            for (int i = 0; i <= k; ++i)
                lambdas[i] = sub(lambdas[i], mul(delta, aux[i]));
        } else {
            for (int i = 0; i <= k; ++i) {
                const int old = lambdas[i];
                lambdas[i] = sub(old, mul(delta, aux[i]));
                aux[i] = quotient(old, delta);
            }
            // The old Lambda, divided by delta, becomes the new aux.
            L = r + e - L;
        }
    }
    int degree = 0;
    for (int i = k; i >= 1; --i) {
        if (lambdas[i] != 0) {
            degree = i;
            break;
        }
    }
    // When the highest non-zero coefficient is not at L, the locator is inconsistent.
    return degree == L ? L : -1;
}

int forney(int L, int k)
{
    // Omega(x) = S(x) Lambda(x) mod x^k, S(x) = S1 + S2 x + ... + Sk x^(k-1).
    for (int j = 0; j < k; ++j) {
        int v = 0;
        for (int i = 0; i <= j && i <= L; ++i)
            v = add(v, mul(lambdas[i], syndrome[j - i + 1]));
        omega[j] = v;
    }
    for (int n = 0; n < L; ++n) {
        // Each locator root y = X^-1 is evaluated in Omega by Horner.
        const int y = inverse_locator(errloc[n]);
        int om = 0;
        for (int j = k - 1; j >= 0; --j)
            om = add(mul(om, y), omega[j]);
        // y Lambda'(y), Lambda'(y) = sum of i li y^(i-1), i a field element.
        int derivative = 0;
        int power = 1;
        for (int i = 1; i <= L; ++i) {
            derivative = add(derivative, mul(mul(i % kPrime, lambdas[i]), power));
            power = mul(power, y);
        }
        const int denominator = mul(y, derivative);
        if (denominator == 0) {
            std::fputs("divide by zero error.\n", stderr);
            return 0;
        }
        // Since y is never 0, it cancels, and the value is -Omega(y) / Lambda'(y).
        vals[n] = sub(0, quotient(mul(y, om), denominator));
    }
    return 1;
}

int dcdecc(int32_t *codewords, int n, int k, const int32_t *erasures, int e, int *errataOut)
{
    *errataOut = 0;
    if (n < 1 || n > GF929_MAX_CODEWORDS || k < 1 || k > GF929_MAX_ECC || k >= n || e < 0)
        return 0;
    for (int i = 0; i < e; ++i) {
        // Erasure 0 means position 928, so it is accepted only when n is 928.
        const int p = erasures[i] == 0 ? kOrder : erasures[i];
        if (p < 1 || p > n)
            return 0;
    }

    for (int i = 1; i <= k; ++i) {
        const int x = gfPwr[i];
        int a = 0;
        // Horner with a final multiply gives c[m] the power n - m, so the last codeword gets x^1.
        // residue turns an unreadable -1 into 928.
        for (int m = 0; m < n; ++m)
            a = mul(add(a, residue(codewords[m])), x);
        syndrome[i] = a;
    }

    int L = bkm(k, erasures, e);
    *errataOut = L;
    if (L < 0) {
        std::fputs("\nbkm err ", stdout);
        return 0;
    }
    // L counts errors plus erasures, so 2L - e is 2 x errors + erasures. With k = 10 and e = 2, L
    // = 5 passes (8 < 9) but L = 6 fails.
    if (!(2 * L - e < k - 1 && L != k))
        return 0;
    if (L == 0)
        return 1;

    int found = 0;
    // Chien search: j is a position when Lambda(3^-j) is 0. Erasure roots are skipped here and
    // appended after, so errloc holds the errors first.
    for (int j = 1; j <= n && found < L; ++j) {
        if (eval_lambda(L, inverse_locator(j)) != 0)
            continue;
        const int p = j == kOrder ? 0 : j;
        if (!is_listed(p, erasures, e))
            errloc[found++] = p;
    }
    const int roots = found;
    for (int i = 0; i < e; ++i)
        errloc[found++] = erasures[i];
    // Fewer roots than L means the locator does not split over the positions.
    if (roots + e < L) {
        std::fputs(" chien err ", stdout);
        return 0;
    }
    if (!forney(L, k))
        return 0;
    for (int i = 0; i < L; ++i) {
        const int p = errloc[i] == 0 ? kOrder : errloc[i];
        int32_t &c = codewords[n - p];
        c = sub(residue(c), vals[i]);
    }
    // An unreadable codeword left as -1 that needed no correction is 928.
    for (int m = 0; m < n; ++m)
        codewords[m] = residue(codewords[m]);
    return 1;
}
