#pragma once

// Near-duplicates among the respondents of one questionnaire: for each, the
// largest share of items answered alike with any other respondent, over the
// items both answered, and a threshold for that share drawn from the
// questionnaire's own answer distributions.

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

// The share from which a respondent's closest match is improbable for
// respondents who answer each item independently, as often as this
// questionnaire's respondents answered it: the smallest share that fewer than
// `expectedFalse` of as many such respondents would reach (a fixed number of
// synthetic respondents from a fixed seed, each with its exact chance of a
// match with as many others), and always above one half. Above 1 when even
// complete agreement is not improbable, and with fewer than two respondents.
double calibratedThreshold(const AnswerCodes &answers, int threads, double expectedFalse = 0.01);

struct NearDuplicates
{
    std::vector<ClosestMatch> closest;
    double threshold = 2.0;
};

// Both of the above for each of several questionnaires, all at once on
// `threads` threads: a region's many small questionnaires share the cores
// instead of each spreading its little work over them in turn.
std::vector<NearDuplicates> nearDuplicates(const std::vector<AnswerCodes> &questionnaires,
                                           int threads);

} // namespace collect
