#include "checks/nearduplicates.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <thread>

namespace collect {

namespace {

// A respondent's codes as bit planes over the items: bit k of plane b is bit
// b of item k's code, and one more word marks the items answered. Two
// respondents agree on the items where no plane differs, so one pair costs a
// few word operations and two population counts, whatever the item count.
struct Packed
{
    int planes = 0;
    int stride = 0; // planes + 1 words per respondent
    int respondents = 0;
    std::vector<uint64_t> words;

    explicit Packed(const AnswerCodes &answers)
    {
        respondents = answers.respondents();
        uint16_t largest = 0;
        for (uint16_t code : answers.codes)
            largest = std::max(largest, code);
        while (planes < 16 && (largest >> planes) != 0)
            ++planes;
        stride = planes + 1;
        words.assign(size_t(respondents) * size_t(stride), 0);
        for (int r = 0; r < respondents; ++r) {
            uint64_t *out = &words[size_t(r) * size_t(stride)];
            const uint16_t *codes = &answers.codes[size_t(r) * size_t(answers.items)];
            for (int item = 0; item < answers.items; ++item) {
                const uint64_t bit = uint64_t(1) << item;
                if (codes[item] == 0)
                    continue;
                out[planes] |= bit;
                for (int b = 0; b < planes; ++b) {
                    if ((codes[item] >> b) & 1)
                        out[b] |= bit;
                }
            }
        }
    }
};

bool closer(int matches, int common, int other, const ClosestMatch &than)
{
    if (than.other < 0)
        return true;
    const long long left = (long long)matches * than.common;
    const long long right = (long long)than.matches * common;
    if (left != right)
        return left > right;
    if (common != than.common)
        return common > than.common;
    return other < than.other;
}

// Rows first, first + step, …, each against every later respondent; the
// closest match of both sides is kept in `best`.
inline __attribute__((always_inline)) void scanRows(const Packed &packed, int minimum, int first,
                                                    int step, std::vector<ClosestMatch> &best)
{
    const int planes = packed.planes;
    const int stride = packed.stride;
    for (int i = first; i < packed.respondents; i += step) {
        const uint64_t *mine = &packed.words[size_t(i) * size_t(stride)];
        ClosestMatch own = best[size_t(i)];
        const uint64_t *theirs = mine + stride;
        for (int j = i + 1; j < packed.respondents; ++j, theirs += stride) {
            const uint64_t both = mine[planes] & theirs[planes];
            const int common = __builtin_popcountll(both);
            if (common < minimum)
                continue;
            uint64_t differ = 0;
            for (int b = 0; b < planes; ++b)
                differ |= mine[b] ^ theirs[b];
            const int matches = __builtin_popcountll(both & ~differ);
            if (closer(matches, common, j, own))
                own = {j, matches, common};
            ClosestMatch &other = best[size_t(j)];
            if (closer(matches, common, i, other))
                other = {i, matches, common};
        }
        best[size_t(i)] = own;
    }
}

#if defined(__x86_64__)
// The processor's own population count where it has one (nearly every x86-64
// of this century); the portable one otherwise.
__attribute__((target("popcnt"))) void scanRowsPopcnt(const Packed &packed, int minimum,
                                                      int first, int step,
                                                      std::vector<ClosestMatch> &best)
{
    scanRows(packed, minimum, first, step, best);
}
#endif

void scanRowsPortable(const Packed &packed, int minimum, int first, int step,
                      std::vector<ClosestMatch> &best)
{
    scanRows(packed, minimum, first, step, best);
}

void scan(const Packed &packed, int minimum, int first, int step, std::vector<ClosestMatch> &best)
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("popcnt"))
        return scanRowsPopcnt(packed, minimum, first, step, best);
#endif
    scanRowsPortable(packed, minimum, first, step, best);
}

} // namespace

int minimumCommonItems(int items)
{
    return std::max(1, (items + 1) / 2);
}

std::vector<ClosestMatch> closestMatches(const AnswerCodes &answers, int threads)
{
    const Packed packed(answers);
    const int n = packed.respondents;
    const int minimum = minimumCommonItems(answers.items);
    // Rows dealt out in turn, so that each thread gets long and short ones.
    threads = std::max(1, std::min(threads, n / 64 + 1));
    std::vector<std::vector<ClosestMatch>> partial(static_cast<size_t>(threads),
                                                   std::vector<ClosestMatch>(static_cast<size_t>(n)));
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([&, t] { scan(packed, minimum, t, threads, partial[size_t(t)]); });
    scan(packed, minimum, 0, threads, partial[0]);
    for (std::thread &worker : workers)
        worker.join();
    std::vector<ClosestMatch> best = std::move(partial[0]);
    for (int t = 1; t < threads; ++t) {
        for (int r = 0; r < n; ++r) {
            const ClosestMatch &found = partial[size_t(t)][size_t(r)];
            if (found.other >= 0 && closer(found.matches, found.common, found.other, best[size_t(r)]))
                best[size_t(r)] = found;
        }
    }
    return best;
}

double calibratedThreshold(const AnswerCodes &answers, double expectedFalse)
{
    constexpr int Synthetic = 1000;
    constexpr uint64_t Seed = 20150901;
    const int n = answers.respondents();
    const int items = answers.items;
    if (n < 2 || items == 0)
        return 2.0;
    const int minimum = minimumCommonItems(items);

    // How often each code was given on each item, and its running total for drawing.
    std::vector<std::vector<int>> counts(static_cast<size_t>(items));
    for (int r = 0; r < n; ++r) {
        for (int item = 0; item < items; ++item) {
            const uint16_t code = answers.codes[size_t(r) * size_t(items) + size_t(item)];
            std::vector<int> &c = counts[size_t(item)];
            if (c.size() <= code)
                c.resize(size_t(code) + 1, 0);
            ++c[code];
        }
    }
    std::vector<std::vector<int>> running(counts);
    for (std::vector<int> &r : running)
        std::partial_sum(r.begin(), r.end(), r.begin());

    // For each synthetic respondent, the chance that one other synthetic
    // respondent shares c items with it and agrees on m of them.
    std::mt19937_64 random(Seed);
    const int side = items + 1;
    std::vector<std::vector<double>> chances(static_cast<size_t>(Synthetic));
    for (std::vector<double> &chance : chances) {
        chance.assign(size_t(side) * size_t(side), 0.0);
        chance[0] = 1.0;
        for (int item = 0; item < items; ++item) {
            const std::vector<int> &total = running[size_t(item)];
            const int drawn = int(random() % uint64_t(n));
            const int code = int(std::upper_bound(total.begin(), total.end(), drawn) - total.begin());
            if (code == 0)
                continue;
            const double none = double(counts[size_t(item)][0]) / n;
            const double same = double(counts[size_t(item)][size_t(code)]) / n;
            const double differ = 1.0 - none - same;
            for (int c = item; c >= 0; --c) {
                for (int m = c; m >= 0; --m) {
                    const double p = chance[size_t(c) * size_t(side) + size_t(m)];
                    if (p == 0.0)
                        continue;
                    chance[size_t(c + 1) * size_t(side) + size_t(m + 1)] += p * same;
                    chance[size_t(c + 1) * size_t(side) + size_t(m)] += p * differ;
                    chance[size_t(c) * size_t(side) + size_t(m)] = p * none;
                }
            }
        }
    }

    // Expected number of the n respondents whose closest match among the
    // other n - 1 reaches the share matches/common.
    const auto expectedReaching = [&](int matches, int common) {
        double expected = 0.0;
        for (const std::vector<double> &chance : chances) {
            double reach = 0.0;
            for (int c = minimum; c <= items; ++c) {
                for (int m = c; m >= 0 && (long long)m * common >= (long long)matches * c; --m)
                    reach += chance[size_t(c) * size_t(side) + size_t(m)];
            }
            reach = std::min(1.0, reach);
            expected += -std::expm1(double(n - 1) * std::log1p(-reach));
        }
        return expected * n / Synthetic;
    };

    struct Share
    {
        int matches, common;
    };
    std::vector<Share> shares;
    for (int c = minimum; c <= items; ++c) {
        for (int m = 0; m <= c; ++m)
            shares.push_back({m, c});
    }
    std::sort(shares.begin(), shares.end(), [](const Share &a, const Share &b) {
        return (long long)a.matches * b.common < (long long)b.matches * a.common;
    });
    // The expectation falls as the share grows: the first share below the bound.
    size_t low = 0, high = shares.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (expectedReaching(shares[middle].matches, shares[middle].common) < expectedFalse)
            high = middle;
        else
            low = middle + 1;
    }
    return low < shares.size() ? double(shares[low].matches) / shares[low].common : 2.0;
}

} // namespace collect
