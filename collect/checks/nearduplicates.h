#pragma once

// Near-duplicates among the respondents of one questionnaire: for each, the
// largest share of items answered alike with any other respondent, over the
// items both answered, and how improbable that match is for an honest
// respondent who answers as this one does.

#include "model/qualityresults.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace collect {

// Each respondent's answer to each compared item as a small code: 0 for no
// answer, otherwise the number of its answer pattern on that item.
struct AnswerCodes
{
    int items = 0;               // compared items, at most 64
    std::vector<uint16_t> codes; // respondent by respondent, `items` codes each

    int respondents() const { return items > 0 ? int(codes.size() / size_t(items)) : 0; }
};

struct ClosestMatch
{
    int other = -1;  // 0-based respondent, -1 when no other shares enough items
    int matches = 0; // items answered alike
    int common = 0;  // items both answered

    double share() const { return common > 0 ? double(matches) / common : 0.0; }
};

// Pairs sharing fewer items than this are not compared: half the compared
// items, at least one.
int minimumCommonItems(int items);

// The closest other respondent of each, found over every pair exactly; ties
// go to the larger overlap, then to the earlier respondent.
std::vector<ClosestMatch> closestMatches(const AnswerCodes &answers, int threads);

// The respondents a test needs at the least: the fewest strata, each large
// enough for its answer shares.
int fewestTestedRespondents();

// How improbable each respondent's closest match is for honest respondents
// who answer as it does. Answers to different items go together (respondents
// share a trait, a positive or a critical attitude), so the respondents are
// ranked on the first principal axis of their answers and cut into strata of
// equal count; within a stratum an honest respondent answers each item
// independently, as often alike as that stratum's other respondents did. The
// chance that one other respondent, from a stratum drawn by its size, agrees
// with this one at least as closely as its closest match did is worked out
// exactly, item by item, and from it the chance p that any of the others
// does. A match is flagged where N·p, the respondents of a survey of this
// size expected to meet as improbable a match by chance, stays below
// MatchTest::budget. The strata are counted twice: the second time without
// the groups of respondents joined by improbable matches, so that a
// falsifier's copies of one template do not make their own answers look
// common.
MatchTest testClosestMatches(const AnswerCodes &answers, const std::vector<ClosestMatch> &closest,
                             int threads);

struct NearDuplicates
{
    std::vector<ClosestMatch> closest;
    MatchTest test;
};

// Both of the above for each of several questionnaires, all at once on
// `threads` threads: a region's many small questionnaires share the cores
// instead of each spreading its little work over them in turn.
std::vector<NearDuplicates> nearDuplicates(const std::vector<AnswerCodes> &questionnaires,
                                           int threads);

} // namespace collect
