// The quality flags on synthetic surveys of questionnaire 28 whose truth is
// known (tests/collect/surveyworlds.h), each through the quality check as a
// run gives them, for each seed:
// - near-duplicates in each world: the honest respondents alone, then the
//   same with copies of some of them, 0 to 4 answers changed, and a
//   falsifier's questionnaires made from one template;
// - pace: morning and evening sittings on one computer, one class on three
//   workstations sent as the school's folder, and a falsifier's fast saves
//   after a sitting;
// - territory: a district's folder with three territories' files, 60, 25
//   and 15 %.
//
//   collect_worlds [RESPONDENTS [SEEDS [FIRST SEED]]]     (2000, 5, 1)
//
// Prints the share of honest respondents flagged and of the planted ones caught.

#include "surveyworlds.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <cstdio>

using namespace collect;
using namespace worlds;

namespace {

constexpr int MostChanged = 4;
constexpr int CopiesPerChange = 10;
constexpr int FalsifiersQuestionnaires = 20;

struct Share
{
    long long of = 0, flagged = 0;

    void add(bool isFlagged)
    {
        ++of;
        flagged += isFlagged;
    }
    double percent() const { return of > 0 ? 100.0 * double(flagged) / double(of) : 0.0; }
};

struct NearRates
{
    Share honest;
    std::array<Share, MostChanged + 1> copies;
    Share falsified;
};

bool has(const QualityResults &results, int file, QualityFlag flag)
{
    return results.of(file - 1)->flags & flag;
}

QString nameOf(int n)
{
    // Names that give no time of saving on the files' date: no pace flag.
    return QString("in/Школа %1/%2.dat").arg(n / 25).arg(10000000 + n);
}

void nearDuplicates(World world, int respondents, quint64 seed, NearRates &rates)
{
    const int threads = QThread::idealThreadCount();
    QRandomGenerator random(seed);
    std::vector<Respondent> drawn = honest(world, respondents + 1, random);
    const Answers falsifiersOwn = drawn.back().answers;
    drawn.pop_back();

    Survey alone;
    for (int i = 0; i < respondents; ++i)
        alone.add(nameOf(i), lines28(drawn[size_t(i)].answers));
    const QualityResults honestOnly = alone.results(threads);
    for (int i = 0; i < respondents; ++i)
        rates.honest.add(has(honestOnly, i + 1, NearDuplicate));

    Survey planted;
    for (int i = 0; i < respondents; ++i)
        planted.add(nameOf(i), lines28(drawn[size_t(i)].answers));
    int next = respondents;
    std::vector<std::pair<int, int>> copies; // (file, answers changed)
    for (int changes = 0; changes <= MostChanged; ++changes) {
        for (int c = 0; c < CopiesPerChange; ++c) {
            const Answers &original = drawn[random.bounded(quint32(respondents))].answers;
            copies.push_back(
                {planted.add(nameOf(next++), lines28(changed(original, changes, random))),
                 changes});
        }
    }
    std::vector<int> falsified;
    falsified.reserve(FalsifiersQuestionnaires);
    for (int f = 0; f < FalsifiersQuestionnaires; ++f)
        falsified.push_back(
            planted.add(nameOf(next++),
                        lines28(changed(falsifiersOwn, 1 + int(random.bounded(4u)), random))));
    const QualityResults results = planted.results(threads);
    for (const auto &[file, changes] : copies)
        rates.copies[size_t(changes)].add(has(results, file, NearDuplicate));
    for (int file : falsified)
        rates.falsified.add(has(results, file, NearDuplicate));
}

struct FolderRates
{
    Share evening, workstations, falsifiersHonest, falsifiers, district;
};

// Sittings of respondents of one trait; a falsifier's saves 20 to 45 s apart
// from `fastFrom` where it is not negative. Pace flags of the honest and of
// the falsifier's saves.
void sittings(const QString &folder, const std::vector<int> &starts, int perSitting, int fastFrom,
              QRandomGenerator &random, Share &honestShare, Share *fastShare)
{
    std::vector<int> saves;
    for (int start : starts) {
        const std::vector<int> sat = sitting(start + int(random.bounded(600u)), perSitting, random);
        saves.insert(saves.end(), sat.begin(), sat.end());
    }
    const std::vector<Respondent> drawn = honest(World::OneTrait, int(saves.size()) + 20, random);
    Survey survey;
    std::vector<int> honestFiles, fastFiles;
    int n = 0;
    for (int save : saves) {
        honestFiles.push_back(
            survey.add(folder + savedAt(save, n % 100), lines28(drawn[size_t(n)].answers)));
        ++n;
    }
    for (int save = fastFrom; fastFrom >= 0 && fastFiles.size() < 20;
         save += 20 + int(random.bounded(26u))) {
        fastFiles.push_back(
            survey.add(folder + savedAt(save, n % 100), lines28(drawn[size_t(n)].answers)));
        ++n;
    }
    const QualityResults results = survey.results();
    for (int file : honestFiles)
        honestShare.add(has(results, file, Pace));
    for (int file : fastFiles) {
        if (fastShare)
            fastShare->add(has(results, file, Pace));
    }
}

void folders(quint64 seed, FolderRates &rates)
{
    QRandomGenerator random(seed);
    sittings("in/Школа 1/ПК 1/", {8 * 3600, 18 * 3600}, 20, -1, random, rates.evening, nullptr);
    sittings("in/Школа 1/", {8 * 3600, 8 * 3600, 8 * 3600}, 12, -1, random, rates.workstations,
             nullptr);
    sittings("in/Школа 1/ПК 1/", {8 * 3600}, 12, 15 * 3600, random, rates.falsifiersHonest,
             &rates.falsifiers);

    Survey district;
    std::vector<int> files;
    files.reserve(100);
    const std::vector<Respondent> drawn = honest(World::OneTrait, 100, random);
    for (int i = 0; i < 100; ++i)
        files.push_back(district.add(QString("in/Район 1/%1.dat").arg(10000000 + i),
                                     lines28(drawn[size_t(i)].answers, QDate(2017, 3, 14),
                                             i < 60   ? 2
                                             : i < 85 ? 7
                                                      : 9)));
    const QualityResults results = district.results();
    for (int file : files)
        rates.district.add(has(results, file, WrongTerritory));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int respondents = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 5;
    const quint64 first = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    std::printf("questionnaire 28, %d honest respondents, seeds %llu to %llu; %d copies per "
                "number of answers changed; a falsifier's %d from one template, 1 to 4 changed\n",
                respondents, (unsigned long long)first, (unsigned long long)(first + seeds - 1),
                CopiesPerChange, FalsifiersQuestionnaires);
    std::printf("%-15s %15s %7s %7s %7s %7s %7s %7s %12s\n", "world", "honest flagged", "k=0",
                "k=1", "k=2", "k=3", "k=4", "k<=4", "falsifier's");
    for (World world : {World::Independent, World::OneTrait, World::Schools}) {
        NearRates rates;
        for (int s = 0; s < seeds; ++s)
            nearDuplicates(world, respondents, first + quint64(s), rates);
        Share all;
        std::printf("%-15s %6lld (%5.2f %%)", worldName(world), rates.honest.flagged,
                    rates.honest.percent());
        for (const Share &copies : rates.copies) {
            all.of += copies.of;
            all.flagged += copies.flagged;
            std::printf(" %5.1f %%", copies.percent());
        }
        std::printf(" %5.1f %% %10.1f %%\n", all.percent(), rates.falsified.percent());
    }

    FolderRates rates;
    for (int s = 0; s < seeds; ++s)
        folders(first + quint64(s), rates);
    std::printf("pace, morning and evening sittings of 20 on one computer: %.1f %% flagged\n",
                rates.evening.percent());
    std::printf("pace, one class of 36 on three workstations in the school's folder: %.1f %% "
                "flagged\n",
                rates.workstations.percent());
    std::printf("pace, a sitting of 12 and then a falsifier's 20 saves 20 to 45 s apart: %.1f %% "
                "of the sitting flagged, %.1f %% of the falsifier's\n",
                rates.falsifiersHonest.percent(), rates.falsifiers.percent());
    std::printf("territory, a district's folder of 100, 60 / 25 / 15 %%: %.1f %% flagged\n",
                rates.district.percent());
    return 0;
}
