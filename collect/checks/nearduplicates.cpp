#include "checks/nearduplicates.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <thread>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
    // The same words plane by plane (word b of respondent r at b * respondents
    // + r), for the kernel that loads eight respondents at once.
    std::vector<uint64_t> byPlane;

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
        byPlane.resize(words.size());
        for (int r = 0; r < respondents; ++r) {
            for (int b = 0; b < stride; ++b)
                byPlane[size_t(b) * size_t(respondents) + size_t(r)] =
                    words[size_t(r) * size_t(stride) + size_t(b)];
        }
    }
};

// Every share matches/common as a rank, 1 for the lowest: equal shares rank
// by the larger overlap; 0 for an overlap below the minimum.
struct Ranks
{
    static constexpr int Side = 65;
    int minimum = 1;
    std::vector<uint16_t> rank;                   // [common * Side + matches]
    std::vector<std::pair<int, int>> shareOfRank; // (matches, common), from rank 1

    explicit Ranks(int minimum) : minimum(minimum), rank(size_t(Side) * Side, 0)
    {
        shareOfRank.push_back({0, 0});
        for (int c = std::max(1, minimum); c < Side; ++c) {
            for (int m = 0; m <= c; ++m)
                shareOfRank.push_back({m, c});
        }
        std::sort(shareOfRank.begin() + 1, shareOfRank.end(), [](const auto &a, const auto &b) {
            const long long left = (long long)a.first * b.second;
            const long long right = (long long)b.first * a.second;
            return left != right ? left < right : a.second < b.second;
        });
        for (size_t r = 1; r < shareOfRank.size(); ++r)
            rank[size_t(shareOfRank[r].second) * Side + size_t(shareOfRank[r].first)] = uint16_t(r);
    }
};

// The closest match of each respondent as one thread sees it.
struct Partial
{
    std::vector<uint16_t> rank;
    std::vector<int> other;
    // The AVX-512 kernel's closest matches as (matches, common), made ranks
    // once every row is done; empty for the other kernels.
    std::vector<uint8_t> matches, common;

    explicit Partial(int n) : rank(static_cast<size_t>(n), 0), other(static_cast<size_t>(n), -1) {}
};

// The respondents that a run of rows is compared with at a time: their
// words stay in the processor's cache while every row of the run goes
// through them (136 KiB at 16 planes, 32 KiB at 3).
constexpr int ColumnsAtOnce = 1024;

// Rows begin to end, each against the later respondents of the columns
// [from, to); the closest match of both sides is kept. A thread's rows and
// columns come in rising order, so a tie keeps the earlier respondent.
// Planes is the plane count where the compiler may unroll over it, 0 where
// it is read at run time.
template<int Planes>
inline __attribute__((always_inline)) void scanRows(const Packed &packed, const Ranks &ranks,
                                                    int begin, int end, int from, int to,
                                                    Partial &best)
{
    const int planes = Planes > 0 ? Planes : packed.planes;
    const int stride = packed.stride;
    const uint16_t *rankOf = ranks.rank.data();
    uint16_t *bestRank = best.rank.data();
    int *bestOther = best.other.data();
    for (int i = begin; i < end; ++i) {
        const uint64_t *mine = &packed.words[size_t(i) * size_t(stride)];
        uint16_t ownRank = bestRank[i];
        int ownOther = bestOther[i];
        const int first = std::max(i + 1, from);
        const uint64_t *theirs = packed.words.data() + size_t(first) * size_t(stride);
        for (int j = first; j < to; ++j, theirs += stride) {
            const uint64_t both = mine[planes] & theirs[planes];
            uint64_t differ = 0;
            for (int b = 0; b < planes; ++b)
                differ |= mine[b] ^ theirs[b];
            const int common = __builtin_popcountll(both);
            const int matches = __builtin_popcountll(both & ~differ);
            const uint16_t rank = rankOf[common * Ranks::Side + matches];
            if (rank > ownRank) {
                ownRank = rank;
                ownOther = j;
            }
            if (rank > bestRank[j]) {
                bestRank[j] = rank;
                bestOther[j] = i;
            }
        }
        bestRank[i] = ownRank;
        bestOther[i] = ownOther;
    }
}

#if defined(__x86_64__)
// The processor's own population count where it has one (nearly every x86-64
// of this century); the portable one otherwise.
__attribute__((target("popcnt"))) void scanRowsPopcnt(const Packed &packed, const Ranks &ranks,
                                                      int begin, int end, int from, int to,
                                                      Partial &best)
{
    // Statements on a scale of up to seven answers take three planes.
    if (packed.planes == 3)
        return scanRows<3>(packed, ranks, begin, end, from, to, best);
    scanRows<0>(packed, ranks, begin, end, from, to, best);
}

// GCC 12's own AVX-512 header functions start some results from an undefined
// value, which it then warns of where they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Functions that use the AVX-512 instructions; called only where the processor has them.
#define COLLECT_AVX512 __attribute__((target("avx512f,avx512vl,avx512bw,avx512vpopcntdq")))

// Whether (m, c) ranks above (mb, cb), lane by lane, for c above least.
COLLECT_AVX512 inline __mmask8 above(__m256i m, __m256i c, __m256i mb, __m256i cb, __m256i least)
{
    const __m256i left = _mm256_mullo_epi32(m, cb);
    const __m256i right = _mm256_mullo_epi32(mb, c);
    const __mmask8 higher =
        _mm256_cmpgt_epi32_mask(left, right)
        | (_mm256_cmpeq_epi32_mask(left, right) & _mm256_cmpgt_epi32_mask(c, cb));
    return __mmask8(higher & _mm256_cmpgt_epi32_mask(c, least));
}

// Eight later respondents at a time, with the vector population count of
// recent processors. A table look-up per pair would wait on a gather, so the
// closest matches so far are kept as (matches, common) and compared as the
// ranks order them: the larger share by cross-multiplication, then the
// larger overlap; the few pairs that beat a row's own closest match are
// kept in order, the earlier respondent on a tie.
COLLECT_AVX512 void scanRowsAvx512(const Packed &packed, const Ranks &ranks, int begin, int end,
                                   int from, int to, Partial &best)
{
    const int n = packed.respondents;
    const int planes = packed.planes;
    const uint64_t *byPlane = packed.byPlane.data();
    if (best.matches.empty()) {
        best.matches.assign(size_t(n) + 8, 0); // eight loaded at once
        best.common.assign(size_t(n) + 8, 0);
    }
    uint8_t *bestMatches = best.matches.data();
    uint8_t *bestCommon = best.common.data();
    int *bestOther = best.other.data();
    const __m256i least = _mm256_set1_epi32(ranks.minimum - 1);
    for (int i = begin; i < end; ++i) {
        __m512i mine[17];
        for (int b = 0; b <= planes; ++b)
            mine[b] = _mm512_set1_epi64((long long)byPlane[size_t(b) * size_t(n) + size_t(i)]);
        int ownMatches = bestMatches[size_t(i)], ownCommon = bestCommon[size_t(i)];
        int ownOther = bestOther[i];
        const __m256i row = _mm256_set1_epi32(i);
        for (int j = std::max(i + 1, from); j < to; j += 8) {
            const __mmask8 lanes = to - j >= 8 ? __mmask8(0xFF) : __mmask8((1u << (to - j)) - 1);
            const uint64_t *theirs = byPlane + size_t(j);
            const __m512i both =
                _mm512_and_si512(mine[planes],
                                 _mm512_maskz_loadu_epi64(lanes,
                                                          theirs + size_t(planes) * size_t(n)));
            __m512i differ = _mm512_setzero_si512();
            for (int b = 0; b < planes; ++b)
                differ =
                    _mm512_or_si512(differ,
                                    _mm512_xor_si512(mine[b],
                                                     _mm512_maskz_loadu_epi64(
                                                         lanes, theirs + size_t(b) * size_t(n))));
            const __m256i common = _mm512_cvtepi64_epi32(_mm512_popcnt_epi64(both));
            const __m256i matches =
                _mm512_cvtepi64_epi32(_mm512_popcnt_epi64(_mm512_andnot_si512(differ, both)));
            if (above(matches, common, _mm256_set1_epi32(ownMatches), _mm256_set1_epi32(ownCommon),
                      least)
                != 0) {
                alignas(32) int32_t m[8], c[8];
                _mm256_store_si256(reinterpret_cast<__m256i *>(m), matches);
                _mm256_store_si256(reinterpret_cast<__m256i *>(c), common);
                for (int lane = 0; lane < 8 && j + lane < to; ++lane) {
                    if (c[lane] >= ranks.minimum
                        && ranks.rank[size_t(c[lane]) * Ranks::Side + size_t(m[lane])]
                               > ranks.rank[size_t(ownCommon) * Ranks::Side + size_t(ownMatches)]) {
                        ownMatches = m[lane];
                        ownCommon = c[lane];
                        ownOther = j + lane;
                    }
                }
            }
            const __m256i theirMatches = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&bestMatches[size_t(j)])));
            const __m256i theirCommon = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&bestCommon[size_t(j)])));
            const __mmask8 better =
                above(matches, common, theirMatches, theirCommon, least) & lanes;
            if (better != 0) {
                _mm256_mask_cvtepi32_storeu_epi8(&bestMatches[size_t(j)], better, matches);
                _mm256_mask_cvtepi32_storeu_epi8(&bestCommon[size_t(j)], better, common);
                _mm256_mask_storeu_epi32(bestOther + j, better, row);
            }
        }
        bestMatches[size_t(i)] = uint8_t(ownMatches);
        bestCommon[size_t(i)] = uint8_t(ownCommon);
        bestOther[i] = ownOther;
    }
}
#pragma GCC diagnostic pop
#endif

void scanRowsPortable(const Packed &packed, const Ranks &ranks, int begin, int end, int from,
                      int to, Partial &best)
{
    scanRows<0>(packed, ranks, begin, end, from, to, best);
}

void scan(const Packed &packed, const Ranks &ranks, int begin, int end, int from, int to,
          Partial &best)
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
        && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vpopcntdq"))
        return scanRowsAvx512(packed, ranks, begin, end, from, to, best);
    if (__builtin_cpu_supports("popcnt"))
        return scanRowsPopcnt(packed, ranks, begin, end, from, to, best);
#endif
    scanRowsPortable(packed, ranks, begin, end, from, to, best);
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
    const Ranks ranks(minimumCommonItems(answers.items));
    // Rows taken a few at a time by whichever thread is free, so that none
    // waits long on another that the machine holds back; each thread's rows
    // still come in rising order.
    constexpr int RowsAtOnce = 16;
    threads = std::max(1, std::min(threads, n / 64 + 1));
    std::vector<Partial> partial(static_cast<size_t>(threads), Partial(n));
    std::atomic<int> next{0};
    const auto work = [&](Partial &found) {
        for (int begin = next.fetch_add(RowsAtOnce); begin < n;
             begin = next.fetch_add(RowsAtOnce)) {
            const int end = std::min(n, begin + RowsAtOnce);
            for (int from = begin + 1; from < n; from += ColumnsAtOnce)
                scan(packed, ranks, begin, end, from, std::min(n, from + ColumnsAtOnce), found);
        }
        for (size_t r = 0; r < found.matches.size() && r < size_t(n); ++r)
            found.rank[r] = ranks.rank[size_t(found.common[r]) * Ranks::Side + found.matches[r]];
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work, std::ref(partial[size_t(t)]));
    work(partial[0]);
    for (std::thread &worker : workers)
        worker.join();
    std::vector<ClosestMatch> best(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        uint16_t rank = 0;
        int other = -1;
        for (const Partial &found : partial) {
            const uint16_t theirs = found.rank[size_t(r)];
            if (theirs > rank || (theirs == rank && theirs > 0 && found.other[size_t(r)] < other)) {
                rank = theirs;
                other = found.other[size_t(r)];
            }
        }
        if (rank > 0)
            best[size_t(r)] = {other, ranks.shareOfRank[rank].first,
                               ranks.shareOfRank[rank].second};
    }
    return best;
}

double calibratedThreshold(const AnswerCodes &answers, int threads, double expectedFalse)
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
    std::vector<int> drawn(size_t(Synthetic) * size_t(items));
    for (int s = 0; s < Synthetic; ++s) {
        for (int item = 0; item < items; ++item) {
            const std::vector<int> &total = running[size_t(item)];
            const int pick = int(random() % uint64_t(n));
            drawn[size_t(s) * size_t(items) + size_t(item)] =
                int(std::upper_bound(total.begin(), total.end(), pick) - total.begin());
        }
    }
    // Kept of each: for c from the minimum on, the chance of c shared items
    // and m or more alike, for m above c / 2, the only counts a share above
    // one half asks for.
    const int side = items + 1;
    std::vector<size_t> rowOf(size_t(side), 0); // where row c begins, m = c / 2 + 1 first
    size_t kept = 0;
    for (int c = minimum; c <= items; ++c) {
        rowOf[size_t(c)] = kept;
        kept += size_t(c - c / 2);
    }
    std::vector<double> chances(size_t(Synthetic) * kept);
    const auto keptChance = [&](int s, int c, int m) {
        return chances[size_t(s) * kept + rowOf[size_t(c)] + size_t(m - c / 2 - 1)];
    };
    // Eight synthetic respondents side by side in one vector of the
    // compiler's, each lane with the same operations in the same order as one
    // alone (an item not drawn changes nothing: none 1, same and differ 0).
    constexpr int Lanes = 8;
    using Chances = double __attribute__((vector_size(Lanes * sizeof(double))));
    static_assert(Synthetic % Lanes == 0);
    const auto work = [&](int first, int step) {
        std::vector<Chances> chance(size_t(side) * size_t(side)); // reused group by group
        const auto cell = [&](int c, int m) -> Chances & {
            return chance[size_t(c) * size_t(side) + size_t(m)];
        };
        for (int group = first; group < Synthetic / Lanes; group += step) {
            std::fill(chance.begin(), chance.end(), Chances{});
            cell(0, 0) += 1.0;
            for (int item = 0; item < items; ++item) {
                Chances none{}, same{}, differ{};
                bool drawnAny = false;
                for (int lane = 0; lane < Lanes; ++lane) {
                    const int s = group * Lanes + lane;
                    const int code = drawn[size_t(s) * size_t(items) + size_t(item)];
                    none[lane] = code == 0 ? 1.0 : double(counts[size_t(item)][0]) / n;
                    same[lane] = code == 0 ? 0.0 : double(counts[size_t(item)][size_t(code)]) / n;
                    differ[lane] = code == 0 ? 0.0 : 1.0 - none[lane] - same[lane];
                    drawnAny = drawnAny || code != 0;
                }
                if (!drawnAny)
                    continue;
                for (int c = item; c >= 0; --c) {
                    for (int m = c; m >= 0; --m) {
                        const Chances p = cell(c, m);
                        cell(c + 1, m + 1) += p * same;
                        cell(c + 1, m) += p * differ;
                        cell(c, m) = p * none;
                    }
                }
            }
            // From here on: the chance of c shared items and m or more alike.
            for (int c = minimum; c <= items; ++c) {
                for (int m = c - 1; m > c / 2; --m)
                    cell(c, m) += cell(c, m + 1);
            }
            for (int lane = 0; lane < Lanes; ++lane) {
                double *out = &chances[size_t(group * Lanes + lane) * kept];
                for (int c = minimum; c <= items; ++c) {
                    for (int m = c / 2 + 1; m <= c; ++m)
                        *out++ = cell(c, m)[lane];
                }
            }
        }
    };
    threads = std::max(1, std::min(threads, 16));
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work, t, threads);
    work(0, threads);
    for (std::thread &worker : workers)
        worker.join();

    // Expected number of the n respondents whose closest match among the
    // other n - 1 reaches the share matches/common.
    const auto expectedReaching = [&](int matches, int common) {
        double expected = 0.0;
        for (int s = 0; s < Synthetic; ++s) {
            double reach = 0.0;
            for (int c = minimum; c <= items; ++c) {
                // The fewest alike of c that reach the share, above c / 2.
                const int least = int(((long long)matches * c + common - 1) / common);
                if (least <= c)
                    reach += keptChance(s, c, least);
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
    // A near-duplicate agrees on more than half the items, whatever the data.
    std::vector<Share> shares;
    for (int c = minimum; c <= items; ++c) {
        for (int m = c / 2 + 1; m <= c; ++m)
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

std::vector<NearDuplicates> nearDuplicates(const std::vector<AnswerCodes> &questionnaires,
                                           int threads)
{
    // Largest first, each with threads by its share of the pairs, at least one.
    std::vector<double> pairs;
    double total = 0;
    for (const AnswerCodes &answers : questionnaires) {
        pairs.push_back(double(answers.respondents()) * answers.respondents());
        total += pairs.back();
    }
    std::vector<size_t> order(questionnaires.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pairs[a] > pairs[b]; });
    std::vector<NearDuplicates> found(questionnaires.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t k = next++; k < order.size(); k = next++) {
            const AnswerCodes &answers = questionnaires[order[k]];
            const int own =
                total > 0 ? std::max(1, int(std::lround(threads * pairs[order[k]] / total))) : 1;
            found[order[k]] = {closestMatches(answers, own), calibratedThreshold(answers, own)};
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < std::min(threads, int(order.size())); ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
    return found;
}

} // namespace collect
