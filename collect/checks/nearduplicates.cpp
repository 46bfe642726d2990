#include "checks/nearduplicates.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <numeric>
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

namespace {

// The first count: strata of this many respondents, at least ten strata and
// at most 40. Copies of one template stay a minority of their stratum and
// stand out. With fewer strata each spans so much of the trait that
// respondents who share it agree more often than their stratum's shares tell.
constexpr int RespondentsPerStratum = 50;
constexpr int FewestStrata = 10;
constexpr int MostStrata = 40;
// The count that decides: 40 strata of the respondents not left out, each of
// closer traits than the first count's where there are fewer than 2 000.
constexpr int FinalStrata = 40;
// Items with more answer patterns than this (lists of many rows, many ticks
// at once) are counted over all respondents only: in a stratum nearly every
// pattern of theirs would be seen once or never.
constexpr int StratifiedPatterns = 64;
// A respondent answering as all respondents do, added to a stratum's count
// of each answer, so that an answer that none of the stratum's others gave
// is still possible.
constexpr double Smoothing = 1.0;
// From this N·p down in the first count a match is suspect; three or more
// respondents joined by suspect matches, a falsifier's copies of one template
// as a rule, are left out of the final count. A pair stays: leaving both out
// would make an honest pair's answers look rarer than they are.
constexpr double SuspectLevel = 1.0;
constexpr int LeftOutGroup = 3;
// At most this many respondents, evenly spread, find the trait's axis.
constexpr int AxisRespondents = 4096;

constexpr int Lanes = 8;
using Lane = double __attribute__((vector_size(Lanes * sizeof(double))));

// How often each answer was given by the respondents counted: over all of
// them, and for the items of few patterns in each stratum. Code 0, no
// answer, is counted like any other.
struct Counts
{
    int items = 0;
    int strata = 0;
    int counted = 0;
    std::vector<int> size;          // respondents counted per stratum
    std::vector<size_t> allOffset;  // per item, where its codes begin in `all`
    std::vector<int> stratumOffset; // per item, where in `byStratum`; -1 for all only
    std::vector<uint32_t> all;      // [allOffset + code]
    // [(stratumOffset + code) * strata + stratum]
    std::vector<uint32_t> byStratum;
    int stratumCodes = 0;

    explicit Counts(const AnswerCodes &answers) : items(answers.items)
    {
        std::vector<int> largest(size_t(items), 0);
        for (size_t i = 0; i < answers.codes.size(); ++i) {
            int &code = largest[i % size_t(items)];
            code = std::max(code, int(answers.codes[i]));
        }
        size_t codes = 0;
        for (int item = 0; item < items; ++item) {
            allOffset.push_back(codes);
            codes += size_t(largest[size_t(item)]) + 1;
            const bool few = largest[size_t(item)] <= StratifiedPatterns;
            stratumOffset.push_back(few ? stratumCodes : -1);
            stratumCodes += few ? largest[size_t(item)] + 1 : 0;
        }
        all.resize(codes);
    }

    // The counted respondents of each stratum.
    void count(const AnswerCodes &answers, int strataCount, const std::vector<int> &stratum,
               const std::vector<char> &isCounted)
    {
        strata = strataCount;
        counted = 0;
        size.assign(size_t(strata), 0);
        std::fill(all.begin(), all.end(), 0);
        byStratum.assign(size_t(stratumCodes) * size_t(strata), 0);
        for (int r = 0; r < answers.respondents(); ++r) {
            if (!isCounted[size_t(r)])
                continue;
            const size_t s = size_t(stratum[size_t(r)]);
            ++counted;
            ++size[s];
            const uint16_t *codes = &answers.codes[size_t(r) * size_t(items)];
            for (int item = 0; item < items; ++item) {
                ++all[allOffset[size_t(item)] + codes[item]];
                if (stratumOffset[size_t(item)] >= 0)
                    ++byStratum[(size_t(stratumOffset[size_t(item)]) + codes[item]) * size_t(strata)
                                + s];
            }
        }
    }

    // Whether some item has more than one answer among the counted.
    bool varies() const
    {
        for (int item = 0; item < items; ++item) {
            const size_t end = item + 1 < items ? allOffset[size_t(item) + 1] : all.size();
            if (std::count_if(all.begin() + std::ptrdiff_t(allOffset[size_t(item)]),
                              all.begin() + std::ptrdiff_t(end), [](uint32_t n) { return n > 0; })
                > 1)
                return true;
        }
        return false;
    }

    // Respondent r's chances on each item that another respondent of stratum
    // s answers alike, and that it gives no answer; r itself not counted.
    void chances(const AnswerCodes &answers, int r, bool rCounted, int rStratum, int s,
                 double *same, double *none) const
    {
        const uint16_t *codes = &answers.codes[size_t(r) * size_t(items)];
        const double others = counted - (rCounted ? 1 : 0);
        const bool own = rCounted && rStratum == s;
        const double stratumOthers = size[size_t(s)] - (own ? 1 : 0) + Smoothing;
        for (int item = 0; item < items; ++item) {
            const uint16_t code = codes[item];
            if (code == 0) {
                same[item] = 0;
                none[item] = 1;
                continue;
            }
            const size_t at = allOffset[size_t(item)];
            const double alikeAll = (double(all[at + code]) - (rCounted ? 1 : 0)) / others;
            const double noneAll = all[at] / others;
            const int offset = stratumOffset[size_t(item)];
            if (offset < 0) {
                same[item] = alikeAll;
                none[item] = noneAll;
                continue;
            }
            const auto inStratum = [&](int c) {
                return double(byStratum[(size_t(offset) + size_t(c)) * size_t(strata) + size_t(s)]);
            };
            same[item] = (inStratum(code) - (own ? 1 : 0) + Smoothing * alikeAll) / stratumOthers;
            none[item] = (inStratum(0) + Smoothing * noneAll) / stratumOthers;
        }
    }
};

// For eight lanes at once: given per item the chance that the other
// respondent answers alike and that it gives no answer (1 where the lane's
// own respondent gave none), the chance that the two share c items, at least
// `minimum`, and agree on at least matches·c/common of them. Items that every
// lane answered and that the other always answers are shared for sure and
// add to c without a row of their own, so a questionnaire answered
// throughout costs a row per item, not a square.
struct ReachChances
{
    std::vector<Lane> cells; // [shared uncertain items * (items + 1) + alike]
    std::vector<bool> sure;  // per item
    std::vector<int> low;    // per row: below it every cell is 0

    // With `shared`, only the other respondents who answer every item the
    // lane's respondent answered: a lower bound, a row per item whatever the
    // items left unanswered.
    void operator()(int items, int minimum, const Lane *same, const Lane *none, const int *matches,
                    const int *common, bool shared, double *reach)
    {
        sure.assign(size_t(items), false);
        int uncertain = 0;
        int answered[Lanes] = {};
        for (int item = 0; item < items; ++item) {
            bool always = true;
            for (int lane = 0; lane < Lanes; ++lane) {
                always = always && none[item][lane] == 0.0;
                answered[lane] += none[item][lane] < 1.0;
            }
            sure[size_t(item)] = always || shared;
            uncertain += sure[size_t(item)] ? 0 : 1;
        }
        // The lowest share that any lane asks for: a state that not even
        // every item left answered alike brings up to it is dropped, so a
        // close match costs a narrow band of states rather than all of them.
        long long lowMatches = 1, lowCommon = shared ? 0 : 1;
        for (int lane = 0; lane < Lanes && !shared; ++lane) {
            if (common[lane] > 0 && matches[lane] * lowCommon < lowMatches * common[lane]) {
                lowMatches = matches[lane];
                lowCommon = common[lane];
            }
        }
        const size_t side = size_t(items) + 1;
        cells.assign((size_t(uncertain) + 1) * side, Lane{});
        low.assign(size_t(uncertain) + 1, 0);
        cells[0] += 1.0;
        int rows = 0, top = 0, certain = 0;
        for (int item = 0; item < items; ++item) {
            const Lane s = same[item], n = none[item];
            Lane d = 1.0 - s - n;
            for (int lane = 0; lane < Lanes; ++lane)
                // Where only the shared count, an item the lane's respondent
                // left unanswered (or no other answers) changes nothing.
                d[lane] = shared && n[lane] == 1.0 ? 1.0 : std::max(0.0, d[lane]);
            if (sure[size_t(item)]) {
                for (int u = 0; u <= rows; ++u) {
                    Lane *row = &cells[size_t(u) * side];
                    // No more alike than shared: certain + u.
                    for (int m = std::min(top, certain + u); m >= low[size_t(u)]; --m) {
                        const Lane p = row[m];
                        row[m + 1] += p * s;
                        row[m] = p * d;
                    }
                }
                ++certain;
            } else {
                low[size_t(rows) + 1] = low[size_t(rows)];
                for (int u = rows; u >= 0; --u) {
                    Lane *row = &cells[size_t(u) * side];
                    Lane *next = row + side;
                    for (int m = std::min(top, certain + u); m >= low[size_t(u)]; --m) {
                        const Lane p = row[m];
                        next[m + 1] += p * s;
                        next[m] += p * d;
                        row[m] = p * n;
                    }
                    low[size_t(u) + 1] = std::min(low[size_t(u) + 1], low[size_t(u)]);
                }
                ++rows;
            }
            ++top;
            // m·C − M·c grows by at most C − M with each item left.
            const long long left = items - item - 1;
            for (int u = 0; u <= rows && lowCommon > 0; ++u) {
                const long long need = lowMatches * (certain + u) - (lowCommon - lowMatches) * left;
                const int dead =
                    need > 0 ? int(std::min<long long>((need + lowCommon - 1) / lowCommon, top + 1))
                             : 0;
                Lane *row = &cells[size_t(u) * side];
                for (int m = low[size_t(u)]; m < dead; ++m)
                    row[m] = Lane{};
                low[size_t(u)] = std::max(low[size_t(u)], dead);
            }
        }
        for (int lane = 0; lane < Lanes; ++lane) {
            double sum = 0.0;
            for (int u = 0; u <= rows && common[lane] > 0; ++u) {
                const int c = shared ? answered[lane] : certain + u;
                if (c < minimum)
                    continue;
                // The fewest alike of c that reach the share.
                const int least =
                    int(((long long)matches[lane] * c + common[lane] - 1) / common[lane]);
                for (int m = least; m <= c; ++m)
                    sum += cells[size_t(u) * side + size_t(m)][lane];
            }
            reach[lane] = std::min(1.0, sum);
        }
    }
};

// The chance that any of `others` respondents reaches a share that one reaches with chance q.
double anyOf(int others, double q)
{
    return q >= 1.0 ? 1.0 : -std::expm1(double(others) * std::log1p(-q));
}

// Each respondent's position on the first principal axis of its answers:
// every answer to an item of few patterns, and no answer, is an indicator;
// the axis is found by power iteration over evenly spread respondents, then
// every respondent is placed on it.
std::vector<double> traitScores(const AnswerCodes &answers, const Counts &counts)
{
    const int n = answers.respondents();
    const int items = answers.items;
    std::vector<int> used; // items of few patterns
    for (int item = 0; item < items; ++item) {
        if (counts.stratumOffset[size_t(item)] >= 0)
            used.push_back(item);
    }
    const auto score = [&](const std::vector<double> &axis, int r) {
        const uint16_t *codes = &answers.codes[size_t(r) * size_t(items)];
        double sum = 0.0;
        for (int item : used)
            sum += axis[counts.allOffset[size_t(item)] + codes[item]];
        return sum;
    };
    std::vector<double> axis(counts.all.size());
    // A fixed start, not along any one answer.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (double &x : axis) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        x = double(state >> 11) / double(1ull << 53) - 0.5;
    }
    const int step = std::max(1, (n + AxisRespondents - 1) / AxisRespondents);
    std::vector<double> sampled, next(axis.size());
    for (int iteration = 0; iteration < 50; ++iteration) {
        sampled.clear();
        double mean = 0.0;
        for (int r = 0; r < n; r += step) {
            sampled.push_back(score(axis, r));
            mean += sampled.back();
        }
        mean /= double(sampled.size());
        std::fill(next.begin(), next.end(), 0.0);
        for (size_t k = 0; k < sampled.size(); ++k) {
            const uint16_t *codes = &answers.codes[k * size_t(step) * size_t(items)];
            for (int item : used)
                next[counts.allOffset[size_t(item)] + codes[item]] += sampled[k] - mean;
        }
        double norm = 0.0;
        for (double x : next)
            norm += x * x;
        if (norm <= 0.0)
            break;
        norm = std::sqrt(norm);
        double moved = 0.0;
        for (size_t d = 0; d < axis.size(); ++d) {
            const double x = next[d] / norm;
            moved += (x - axis[d]) * (x - axis[d]);
            axis[d] = x;
        }
        if (moved < 1e-10)
            break;
    }
    std::vector<double> scores(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        scores[size_t(r)] = score(axis, r);
    return scores;
}

// Respondents in `order` (by trait) cut into strata of equal count over those
// counted; each one not counted goes with the counted one before it.
std::vector<int> strataOf(const std::vector<int> &order, const std::vector<char> &isCounted,
                          int counted, int strata)
{
    std::vector<int> stratum(order.size(), 0);
    int rank = 0, last = 0;
    for (int r : order) {
        if (isCounted[size_t(r)])
            last = int((long long)rank++ * strata / counted);
        stratum[size_t(r)] = last;
    }
    return stratum;
}

// N·p of each tested respondent under the counts: exact below `level`, a
// lower bound at or above it. Most respondents need only a bound from their
// own stratum and from the others that answer every item they answered; the
// rest their own stratum in full, and the few still below the level every
// stratum.
std::vector<double> expectedOf(const AnswerCodes &answers, const std::vector<ClosestMatch> &closest,
                               const Counts &counts, const std::vector<int> &stratum,
                               const std::vector<char> &isCounted, double level, int threads)
{
    const int n = answers.respondents();
    const int items = answers.items;
    const int minimum = minimumCommonItems(items);
    std::vector<double> expected(size_t(n), -1.0);
    const auto weight = [&](int r, int s) {
        const bool own = isCounted[size_t(r)] && stratum[size_t(r)] == s;
        return double(counts.size[size_t(s)] - (own ? 1 : 0))
               / double(counts.counted - (isCounted[size_t(r)] ? 1 : 0));
    };
    enum Stage { SharedOnly, OwnStratum, EveryStratum };
    // Eight lanes at a time: respondents of one stratum, or one respondent's strata.
    struct Batch
    {
        int stratum = 0;
        std::vector<int> respondents;
    };
    const auto work = [&](std::atomic<size_t> &next, Stage stage,
                          const std::vector<Batch> &batches) {
        ReachChances reach;
        std::vector<Lane> same(static_cast<size_t>(items)), none(static_cast<size_t>(items));
        std::vector<double> itemSame(static_cast<size_t>(items)),
            itemNone(static_cast<size_t>(items));
        int matches[Lanes], common[Lanes];
        double chance[Lanes];
        for (size_t b = next++; b < batches.size(); b = next++) {
            const Batch &batch = batches[b];
            const int r0 = batch.respondents.front();
            const int lanes = stage == EveryStratum ? counts.strata : int(batch.respondents.size());
            double q = 0.0;
            for (int first = 0; first < lanes; first += Lanes) {
                for (int lane = 0; lane < Lanes; ++lane) {
                    // A lane left over repeats the first, whose items it shares.
                    const int k = first + lane < lanes ? first + lane : first;
                    const int r = stage == EveryStratum ? r0 : batch.respondents[size_t(k)];
                    const int s = stage == EveryStratum ? k : batch.stratum;
                    counts.chances(answers, r, isCounted[size_t(r)], stratum[size_t(r)], s,
                                   itemSame.data(), itemNone.data());
                    for (int item = 0; item < items; ++item) {
                        same[size_t(item)][lane] = itemSame[size_t(item)];
                        none[size_t(item)][lane] = itemNone[size_t(item)];
                    }
                    matches[lane] = closest[size_t(r)].matches;
                    common[lane] = closest[size_t(r)].common;
                }
                reach(items, minimum, same.data(), none.data(), matches, common,
                      stage == SharedOnly, chance);
                for (int lane = 0; lane < Lanes && first + lane < lanes; ++lane) {
                    if (stage == EveryStratum) {
                        q += weight(r0, first + lane) * chance[lane];
                    } else {
                        const int r = batch.respondents[size_t(first) + size_t(lane)];
                        expected[size_t(r)] =
                            n * anyOf(n - 1, weight(r, batch.stratum) * chance[lane]);
                    }
                }
            }
            if (stage == EveryStratum)
                expected[size_t(r0)] = n * anyOf(n - 1, std::min(1.0, q));
        }
    };
    // The respondents still below the level, tested by the next stage.
    std::vector<int> below;
    for (int r = 0; r < n; ++r) {
        const ClosestMatch &match = closest[size_t(r)];
        if (match.other >= 0 && 2 * match.matches > match.common)
            below.push_back(r);
    }
    for (Stage stage : {SharedOnly, OwnStratum, EveryStratum}) {
        std::vector<Batch> batches;
        if (stage == EveryStratum) {
            for (int r : below)
                batches.push_back({0, {r}});
        } else {
            std::vector<Batch> byStratum(size_t(counts.strata));
            for (int r : below) {
                Batch &open = byStratum[size_t(stratum[size_t(r)])];
                open.stratum = stratum[size_t(r)];
                open.respondents.push_back(r);
                if (open.respondents.size() == size_t(Lanes)) {
                    batches.push_back(std::move(open));
                    open = Batch{};
                }
            }
            for (Batch &open : byStratum) {
                if (!open.respondents.empty())
                    batches.push_back(std::move(open));
            }
        }
        std::atomic<size_t> next{0};
        std::vector<std::thread> workers;
        for (int t = 1; t < std::min<int>(threads, int(batches.size())); ++t)
            workers.emplace_back(work, std::ref(next), stage, std::cref(batches));
        work(next, stage, batches);
        for (std::thread &worker : workers)
            worker.join();
        below.erase(std::remove_if(below.begin(), below.end(),
                                   [&](int r) { return expected[size_t(r)] >= level; }),
                    below.end());
    }
    return expected;
}

} // namespace

int fewestTestedRespondents()
{
    return FewestStrata * RespondentsPerStratum;
}

MatchTest testClosestMatches(const AnswerCodes &answers, const std::vector<ClosestMatch> &closest,
                             int threads)
{
    MatchTest test;
    const int n = answers.respondents();
    test.expected.assign(size_t(n), -1.0);
    if (n < fewestTestedRespondents()) {
        test.outcome = MatchTest::TooFewRespondents;
        return test;
    }
    Counts counts(answers);
    std::vector<char> isCounted(size_t(n), 1);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    counts.count(answers, 1, std::vector<int>(size_t(n), 0), isCounted);
    if (!counts.varies()) {
        test.outcome = MatchTest::NoVariation;
        return test;
    }
    const std::vector<double> score = traitScores(answers, counts);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return score[size_t(a)] < score[size_t(b)]; });

    test.strata = std::clamp(n / RespondentsPerStratum, FewestStrata, MostStrata);
    std::vector<int> stratum = strataOf(order, isCounted, n, test.strata);
    counts.count(answers, test.strata, stratum, isCounted);
    test.expected = expectedOf(answers, closest, counts, stratum, isCounted,
                               std::max(SuspectLevel, MatchTest::budget), threads);

    // Groups of respondents joined by suspect matches.
    std::vector<int> group(static_cast<size_t>(n));
    std::iota(group.begin(), group.end(), 0);
    const auto root = [&group](int x) {
        while (group[size_t(x)] != x)
            x = group[size_t(x)] = group[size_t(group[size_t(x)])];
        return x;
    };
    std::vector<char> joined(size_t(n), 0);
    for (int r = 0; r < n; ++r) {
        const double e = test.expected[size_t(r)];
        if (e >= 0 && e < SuspectLevel) {
            const int other = closest[size_t(r)].other;
            joined[size_t(r)] = joined[size_t(other)] = 1;
            group[size_t(root(r))] = root(other);
        }
    }
    std::vector<int> members(size_t(n), 0);
    for (int r = 0; r < n; ++r)
        members[size_t(root(r))] += joined[size_t(r)];
    int counted = n;
    for (int r = 0; r < n; ++r) {
        if (joined[size_t(r)] && members[size_t(root(r))] >= LeftOutGroup) {
            isCounted[size_t(r)] = 0;
            --counted;
        }
    }
    // Where nearly all are joined, the first count is all there is to go by.
    if (counted < 2 * FinalStrata)
        return test;
    test.leftOut = n - counted;
    test.strata = FinalStrata;
    stratum = strataOf(order, isCounted, counted, test.strata);
    counts.count(answers, test.strata, stratum, isCounted);
    test.expected =
        expectedOf(answers, closest, counts, stratum, isCounted, MatchTest::budget, threads);
    return test;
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
            std::vector<ClosestMatch> closest = closestMatches(answers, own);
            MatchTest test = testClosestMatches(answers, closest, own);
            found[order[k]] = {std::move(closest), std::move(test)};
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
