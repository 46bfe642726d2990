// The data-quality flags on synthetic surveys whose truth is known, then the
// same flags read back from respondents.csv and the wide table (pandas), the workbook
// (openpyxl), the .sav (PSPP) and the report.

#include "fixtures.h"
#include "surveyworlds.h"
#include "checks/nearduplicates.h"
#include "outputs/formats.h"
#include "outputs/qualityreport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <set>

using namespace collect;
using namespace worlds;

namespace {

// Passed to lines28 wherever a survey date has to be spelled out. The day is the 14th, and its
// last digit, 4, is the digit the file names in this folder layout open with: a save at 05:00:00
// that day is named 45000000.dat.
const QDate Surveyed(2017, 3, 14);

// Options drawn with the given weights of options 1 to 5.
Answers drawn(QRandomGenerator &random, const std::vector<double> &weights)
{
    // Each statement takes one draw from the generator, so a call uses up Statements draws.
    // Adding, removing or reordering calls shifts all later random answers of the same test.
    Answers options;
    for (int n = 0; n < Statements; ++n) {
        double u = random.generateDouble();
        int option = 1;
        // Walks down the weights until the draw falls inside one. With Uniform and u = 0.45: 0.45
        // - 0.2 = 0.25, option 2; 0.25 - 0.2 = 0.05, option 3; 0.05 is below 0.2, so the answer is
        // 3. Option 5 takes whatever remains, so its own weight is not read and rounding in the
        // sum cannot push the option past 5.
        while (option < 5 && u >= weights[size_t(option - 1)]) {
            u -= weights[size_t(option - 1)];
            ++option;
        }
        options.push_back(option);
    }
    return options;
}

// The 44 statements answered 1, 2, …, options, 1, 2, …
Answers cycling(int options)
{
    // The counts follow from the 44 statements: cycling(4) gives each option 11 times, cycling(5)
    // gives options 1 to 4 nine times and option 5 eight times. No option comes near filling the
    // block, so these answers are not straight-lined.
    Answers answers(Statements);
    for (size_t n = 0; n < answers.size(); ++n)
        answers[n] = int(n % size_t(options)) + 1;
    return answers;
}

// The weights of each table add up to 1. Under these, two respondents agree on a statement with
// probability 5 × 0.2 × 0.2 = 0.2, or about 9 of 44, so a match of 43 stands far out.
const std::vector<double> Uniform{0.2, 0.2, 0.2, 0.2, 0.2};
const std::vector<double> MostlyYes{0.9, 0.025, 0.025, 0.025, 0.025};
// Option 1 on all 44 statements has the probability 0.95 to the power 44, about 0.10, so some 60
// of 600 respondents give exactly the same answers without any copying.
const std::vector<double> NearlyAllYes{0.95, 0.0125, 0.0125, 0.0125, 0.0125};

// Takes hh:mm:ss and gives seconds since midnight, the unit savedAt is called with: "08:10:00" is
// 29400. Text that is no time gives 0, because secsTo returns 0 for an invalid time.
int secondsOf(const QString &time)
{
    return QTime(0, 0).secsTo(QTime::fromString(time, "hh:mm:ss"));
}

// The respondent of the file, by its number from 1 as file_id counts.
const RespondentQuality *respondentOf(const QualityResults &results, int file)
{
    // Results index files from 0, while Survey::add and the expected values in the tests count
    // from 1. The shift is made here and in the helpers below, so that the tests hold file numbers
    // only.
    return results.of(file - 1);
}

// Gathers the 1-based numbers of the files whose respondents carry the flag. Being a set, it
// compares equal whatever order the respondents stand in, and a comparison catches a missing flag
// as well as a surplus one.
std::set<int> flagged(const QualityResults &results, QualityFlag flag)
{
    std::set<int> files;
    for (const RespondentQuality &r : results.respondents) {
        if (r.flags & flag)
            files.insert(r.fileIndex + 1);
    }
    return files;
}

// Counts how many of the listed files carry the flag. The respondent is dereferenced unchecked, so
// each number passed must belong to a file that was accepted as a respondent.
int flaggedAmong(const QualityResults &results, QualityFlag flag, const std::vector<int> &files)
{
    return int(std::count_if(files.begin(), files.end(),
                             [&](int file) { return respondentOf(results, file)->flags & flag; }));
}

// Returns the text of the first finding that has both this file and this flag's rule, or a null
// string when there is none. Tests compare that with QString() to state that no finding was made.
QString findingOf(const QualityResults &results, int file, QualityFlag flag)
{
    for (const QualityFinding &finding : results.findings) {
        if (finding.fileIndex + 1 == file && finding.rule == qualityRule(flag))
            return finding.text;
    }
    return QString();
}

// The summary as it reads when both the report and the workbook are written, cut into lines. Blank
// lines are dropped and indentation trimmed, so a test can look for a whole line by its words
// alone.
QStringList summaryLines(const QualityResults &results)
{
    QStringList lines =
        qualitySummaryText(results, ReportOutput | WorkbookOutput).split('\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

// Most tests build a Survey in memory: add() takes a file name and its lines and returns the
// file's number, and results() then gives the flags, findings and counts that are checked. The
// options have to be set before the Survey is constructed from them. closestMatchesAreExact,
// saveTimeOfName and excludeNames call the library's functions directly, and flagsInOutputs runs
// the whole program and reads its output files.
class TestCollectQuality : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot whose name ends in _data before its namesake, then runs the namesake
    // once for each row. The column names given there must match the QFETCH names, in type as
    // well.
    void closestMatchesAreExact_data();
    void closestMatchesAreExact();
    void nearDuplicatesInWorlds_data();
    void nearDuplicatesInWorlds();
    void nearDuplicatePairs();
    void identicalAnswers_data();
    void identicalAnswers();
    void untestedQuestionnaires_data();
    void untestedQuestionnaires();
    void straightlining_data();
    void straightlining();
    void incompleteFile();
    void territoryOfSchool_data();
    void territoryOfSchool();
    void saveTimeOfName_data();
    void saveTimeOfName();
    void paceOfOneWorkstation_data();
    void paceOfOneWorkstation();
    void paceOfSittings_data();
    void paceOfSittings();
    void nothingToCompare_data();
    void nothingToCompare();
    void excludeNames_data();
    void excludeNames();
#ifdef Q_OS_UNIX
    // Read back by Linux's programs (pandas, openpyxl, PSPP).
    void flagsInOutputs();
#endif
};

// minimum is the number of items two respondents must both have answered to be compared at all:
// half of the items, rounded up. So 7 items need 4, 44 need 22 and 64 need 32.
void TestCollectQuality::closestMatchesAreExact_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("respondents");
    QTest::addColumn<int>("answers"); // codes an item's answer can take
    QTest::addColumn<bool>("copies"); // every seventh respondent mostly like the one before
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("minimum");
    QTest::newRow("7 items, 3 answers") << 7 << 300 << 3 << false << 3 << 4;
    // Codes run from 1 to 300, and 300 lies between 256 and 512, so a code takes nine bits: one
    // plane for each bit.
    QTest::newRow("64 items, 9 planes, copies") << 64 << 203 << 300 << true << 4 << 32;
    QTest::newRow("44 items, 7 answers, copies, one thread") << 44 << 130 << 7 << true << 1 << 22;
    QTest::newRow("fewer respondents than a vector holds") << 12 << 5 << 4 << true << 2 << 6;
    // More than a run of columns that the rows are compared with at a time.
    QTest::newRow("2500 respondents, copies") << 20 << 2500 << 5 << true << 3 << 10;
}

// The bit-parallel search against the plain one, pair by pair.
void TestCollectQuality::closestMatchesAreExact()
{
    QFETCH(int, items);
    QFETCH(int, respondents);
    QFETCH(int, answers);
    QFETCH(bool, copies);
    QFETCH(int, threads);
    QFETCH(int, minimum);
    // A fixed seed makes each row's data the same from run to run, so a failure can be repeated.
    QRandomGenerator random(7);
    AnswerCodes codes;
    codes.items = items;
    const int n = respondents;
    // About one code in five is 0, which stands for no answer; real answers start at 1. The gaps
    // make the number of common items differ from pair to pair, which the choice of the closest
    // match depends on.
    for (int i = 0; i < n * items; ++i)
        codes.codes.push_back(random.bounded(5) == 0 ? 0 : uint16_t(1 + random.bounded(answers)));
    // Respondents 1, 8, 15 and so on take each code of the one before with a chance of three in
    // four, gaps included. Without such pairs, the rows would hold chance matches only. The flag
    // stands in the loop's condition, so a row without copies draws nothing more from the
    // generator.
    for (int i = 1; copies && i < n; i += 7) {
        for (int k = 0; k < items; ++k) {
            if (random.bounded(4) != 0)
                codes.codes[size_t(i) * size_t(items) + size_t(k)] =
                    codes.codes[size_t(i - 1) * size_t(items) + size_t(k)];
        }
    }
    const std::vector<ClosestMatch> fast = closestMatches(codes, threads);
    // Checked before the loop, which indexes fast by respondent and would read past its end if it
    // were shorter.
    QCOMPARE(int(fast.size()), n);
    QCOMPARE(minimumCommonItems(items), minimum);
    for (int i = 0; i < n; ++i) {
        // The plain search starts from an empty match. When nobody shares enough items with
        // respondent i it stays empty, and the fast search has to give the same values for that
        // case too.
        ClosestMatch best;
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            int common = 0, matches = 0;
            for (int k = 0; k < items; ++k) {
                const int a = codes.codes[size_t(i) * size_t(items) + size_t(k)];
                const int b = codes.codes[size_t(j) * size_t(items) + size_t(k)];
                // An item counts only when both answered it. Two gaps hold equal codes, 0 and 0,
                // and would otherwise pass for agreement.
                if (a != 0 && b != 0) {
                    ++common;
                    matches += a == b;
                }
            }
            // A pair with few items in common can agree on all of them by chance, so it is passed
            // over however high its share is.
            if (common < minimum)
                continue;
            // Compares the shares matches / common by cross-multiplying, without division or
            // rounding. For 30 of 40 against a best of 20 of 25: 30 × 25 = 750 is less than 20 ×
            // 40 = 800, so the best stays.
            const long long left = (long long)matches * best.common;
            const long long right = (long long)best.matches * common;
            // With equal shares the pair with more common items wins: 30 of 40 replaces 15 of 20,
            // both products being 600. When that is equal too, the comparison is strict and the
            // earlier respondent stays, so the fast search must also settle full ties by the
            // lowest index.
            if (best.other < 0 || left > right || (left == right && common > best.common))
                best = {j, matches, common};
        }
        QCOMPARE(fast[size_t(i)].other, best.other);
        QCOMPARE(fast[size_t(i)].matches, best.matches);
        QCOMPARE(fast[size_t(i)].common, best.common);
    }
}

void TestCollectQuality::nearDuplicatesInWorlds_data()
{
    QTest::addColumn<int>("world");
    QTest::addColumn<int>("falseFlags"); // at most, of the 600 honest alone
    QTest::newRow("independent answers") << int(World::Independent) << 0;
    // Three of 600 is the 0.5 % allowed where the answers of honest respondents hang together.
    QTest::newRow("one trait") << int(World::OneTrait) << 3;
    QTest::newRow("schools of 25") << int(World::Schools) << 3;
}

// 600 honest respondents of a world alone: at most 0.5 % flagged, none where
// every statement is answered on its own. Then among them two copies of each
// of five respondents with 0 to 4 answers changed, and a falsifier's twenty
// questionnaires made from one template with 1 to 4 answers changed: every
// copy caught of a respondent who answers otherwise than «Да» to a quarter of
// the statements or more (a copy of one who answers «Да» to nearly all may be
// no more alike than honest respondents are: collect_worlds measures how
// often), and four in five of the twenty at least.
void TestCollectQuality::nearDuplicatesInWorlds()
{
    QFETCH(int, world);
    QFETCH(int, falseFlags);
    constexpr int Respondents = 600;
    QRandomGenerator random(33);
    // One respondent more than the survey needs. The last one's answers become the falsifier's
    // template: they come from the same world as the others, but their owner is not in the survey,
    // so a falsified questionnaire can match only others made from the template or match by
    // chance.
    std::vector<Respondent> respondents = honest(World(world), Respondents + 1, random);
    // Copied by value before pop_back, which destroys the respondent the answers came from.
    const Answers falsifiersOwn = respondents.back().answers;
    respondents.pop_back();
    // Spreads the files over folders of 25 in the order of their numbers: 0 to 24 go to folder 0
    // and 600, the first one planted, to folder 24.
    const auto name = [](int n) {
        return QString("in/Школа %1/%2.dat").arg(n / 25).arg(10000000 + n);
    };

    Survey alone;
    for (int i = 0; i < Respondents; ++i)
        alone.add(name(i), lines28(respondents[size_t(i)].answers));
    const QualityResults honestOnly = alone.results();
    // The honest respondents are judged alone first. Once copies are planted, their originals are
    // rightly flagged too, and false flags could no longer be told from those.
    QVERIFY2(int(flagged(honestOnly, NearDuplicate).size()) <= falseFlags,
             qPrintable(QString::number(flagged(honestOnly, NearDuplicate).size())));
    // A low count of flags proves something only if the test was carried out, so its status and
    // its number of strata are checked as well. With 600 respondents, 40 strata hold 15 each on
    // average.
    QCOMPARE(honestOnly.questionnaires.at(28).test, MatchTest::Tested);
    QCOMPARE(honestOnly.questionnaires.at(28).strata, 40);

    Survey planted;
    for (int i = 0; i < Respondents; ++i)
        planted.add(name(i), lines28(respondents[size_t(i)].answers));
    // Numbering goes on from the honest respondents, so no planted file takes the name of an
    // earlier one.
    int next = Respondents;
    std::vector<int> copies, falsified;
    for (int changes = 0; changes <= 4; ++changes) {
        for (int copy = 0; copy < 2; ++copy) {
            // Gives ten different respondents, two for each number of changes: 13 and 54 for none,
            // 110 and 151 for one, up to 401 and 442 for four. All lie below 600, and no
            // respondent is copied twice.
            const int chosen = 97 * changes + 41 * copy + 13;
            const Answers &original = respondents[size_t(chosen)].answers;
            const int file = planted.add(name(next++), lines28(changed(original, changes, random)));
            // At most 34 answers of option 1 leaves at least ten of the 44 that are something
            // else. The other copies stay in the survey but are not held against the result.
            if (std::count(original.begin(), original.end(), 1) <= 34)
                copies.push_back(file);
        }
    }
    // Each questionnaire has 1 to 4 answers changed from the template, so any two of them differ
    // in at most 8 and still agree on 36 or more of the 44.
    for (int f = 0; f < 20; ++f)
        falsified.push_back(
            planted.add(name(next++),
                        lines28(changed(falsifiersOwn, 1 + int(random.bounded(4u)), random))));
    const QualityResults results = planted.results();
    QVERIFY2(flaggedAmong(results, NearDuplicate, copies) == int(copies.size()),
             qPrintable(QString::number(flaggedAmong(results, NearDuplicate, copies))));
    // Sixteen is four in five of the twenty.
    QVERIFY2(flaggedAmong(results, NearDuplicate, falsified) >= 16,
             qPrintable(QString::number(flaggedAmong(results, NearDuplicate, falsified))));
}

// Among 600 respondents answering at random: a copy with one answer changed
// saved before its original, a pair whose names give no time, and three
// copies of one template. Each finding says how unlikely its match is;
// --exclude near_duplicate leaves out all but the earliest of each (by the
// time of saving, then by name).
void TestCollectQuality::nearDuplicatePairs()
{
    QualityOptions options;
    // Excluding does not take the flag away: the respondents left out are still flagged and still
    // counted, as the checks on pairs and on nearDuplicates below show.
    options.exclude = NearDuplicate;
    Survey survey(options);
    QRandomGenerator random(5);
    // With 600 respondents the questionnaire stays above the 500 that the near-duplicate test
    // needs; below that, no pair would be tested.
    for (int i = 0; i < 600; ++i)
        survey.add(QString("in/Школа 1/%1.dat").arg(10000000 + i), lines28(drawn(random, Uniform)));
    const Answers first = drawn(random, Uniform), second = drawn(random, Uniform),
                  third = drawn(random, Uniform);
    const QString folder("in/Школа 2/ПК 1/");
    // The original is added first but saved at 08:10, five minutes after its copy. Order of adding
    // and order of saving thus disagree, and the exclusion below shows that the time of saving
    // decides.
    const int original = survey.add(folder + savedAt(secondsOf("08:10:00")), lines28(first));
    const int copy =
        survey.add(folder + savedAt(secondsOf("08:05:00")), lines28(changed(first, 1, random)));
    // Both names open with 2, while the surveys in this folder are from the 14th, so they give no
    // time to compare. The smaller name, 20000001.dat, then counts as the earlier.
    const int one = survey.add(folder + "20000002.dat", lines28(second));
    const int other = survey.add(folder + "20000001.dat", lines28(second));
    std::vector<int> three;
    // The template itself is not added. Two of its copies, each with two changes, differ in at
    // most four answers, so they have to be found through each other.
    for (const char *name : {"30000003.dat", "30000001.dat", "30000002.dat"})
        three.push_back(survey.add(folder + name, lines28(changed(third, 2, random))));
    const QualityResults results = survey.results();

    std::set<int> pairs{original, copy, one, other};
    pairs.insert(three.begin(), three.end());
    QCOMPARE(flagged(results, NearDuplicate), pairs);
    // One changed answer of 44 leaves 43 alike. The other file's name is the one savedAt makes of
    // 08:10:00 on the 14th: 4 for the day, 8 for the hour, then 10, 00 and 00.
    QCOMPARE(findingOf(results, copy, NearDuplicate),
             QString("совпадает с респондентом %1 (файл «in/Школа 2/ПК 1/48100000.dat») в 43 "
                     "из 44 общих вопросов; у честных анкет, отвечающих так же, такое совпадение "
                     "ожидается реже, чем 1 раз на 1 000 000 000 опросов такого размера")
                 .arg(respondentOf(results, original)->respondent));
    // One of each group is kept, and the rest are listed in the order they were added. Of the
    // three copies, 30000001.dat sorts first and stays, so the first and the third added are left
    // out.
    QCOMPARE(std::vector<QString>(results.excluded),
             (std::vector<QString>{respondentOf(results, original)->respondent,
                                   respondentOf(results, one)->respondent,
                                   respondentOf(results, three[0])->respondent,
                                   respondentOf(results, three[2])->respondent}));
    QVERIFY(!respondentOf(results, copy)->excluded);
    QVERIFY(!respondentOf(results, other)->excluded);
    QVERIFY(!respondentOf(results, three[1])->excluded);
    // Two, two and three make seven: the ones left out by the option are counted as well.
    QCOMPARE(results.questionnaires.at(28).nearDuplicates, 7);
}

void TestCollectQuality::identicalAnswers_data()
{
    QTest::addColumn<bool>("comment");
    QTest::addColumn<bool>("flag");
    // The 44 answers are the same in both rows. Only the typed text of item 45 turns the agreement
    // into evidence.
    QTest::newRow("the same comment too") << true << true;
    QTest::newRow("no comment: agreement is no surprise here") << false << false;
}

// Nineteen in twenty answer «Да» to each statement, so that many answer «Да»
// throughout: most agree with someone on more than 85 % of the statements,
// many on every one, by chance alone. The same lines of one of them under
// another name are no sign of a copy, but a comment typed alike is.
void TestCollectQuality::identicalAnswers()
{
    QFETCH(bool, comment);
    QFETCH(bool, flag);
    QRandomGenerator random(9);
    Survey survey;
    int allYes = 2; // the two below
    for (int i = 0; i < 600; ++i) {
        const Answers answers = drawn(random, NearlyAllYes);
        // Adds one for each respondent who happened to answer option 1 throughout, so the expected
        // size of the largest group is counted from the data actually drawn.
        allYes += answers == Answers(Statements, 1);
        survey.add(QString("in/Школа 1/%1.dat").arg(10000000 + i), lines28(answers));
    }
    QStringList lines = lines28(Answers(Statements, 1));
    if (comment)
        lines += "45,1,Спасибо, всё понятно";
    const int first = survey.add("in/Школа 1/20000000.dat", lines);
    const int again = survey.add("in/Школа 1/20000001.dat", lines);
    const QualityResults results = survey.results();
    const QuestionnaireQuality &q = results.questionnaires.at(28);
    QVERIFY2(q.overFixed > 500, qPrintable(QString::number(q.overFixed)));
    // Holds in both rows, so the group is formed by the answers to the statements: the two who
    // also typed a comment still belong to it.
    QCOMPARE(q.largestAlike, allYes);
    QCOMPARE(flagged(results, NearDuplicate),
             flag ? std::set<int>({first, again}) : std::set<int>());
    // The later file's finding names the earlier one. Without the comment there is no finding at
    // all, and the text is a null string.
    QCOMPARE(findingOf(results, again, NearDuplicate),
             flag ? QString("те же строки, что у респондента %1 (файл «in/Школа 1/20000000.dat»), "
                            "под другим именем, с тем же набранным текстом")
                        .arg(respondentOf(results, first)->respondent)
                  : QString());
    QVERIFY2(summaryLines(results).contains(
                 QString("анкета 28: ответы %1 респондентов целиком совпадают с ответами "
                         "другого, но так отвечают многие (одни и те же ответы у %2 "
                         "респондентов): это не признак копии")
                     .arg(q.commonCopies)
                     .arg(allYes)),
             qPrintable(summaryLines(results).join('\n')));
    // A lower bound, because other answer patterns may coincide by chance as well and add to the
    // count. The two flagged as real copies may be missing from it, hence the allowance of 2 in
    // that row.
    QVERIFY(q.commonCopies >= allYes - (flag ? 2 : 0));
}

void TestCollectQuality::untestedQuestionnaires_data()
{
    // In the row of random answers two identical questionnaires are added on top: 497 + 2 = 499,
    // one short of the 500 needed, which is the number the expected line quotes.
    QTest::addColumn<int>("respondents"); // answering at random, or all alike
    QTest::addColumn<bool>("alike");
    QTest::addColumn<QString>("line");
    // And two alike, which a test would flag.
    QTest::newRow("fewer than the strata need")
        << 497 << false
        << "анкета 28: почти копии не проверялись: респондентов 499, а слоям по общей черте "
           "ответов нужно не меньше 500";
    // There are enough respondents here, but with no variation in any answer an agreement says
    // nothing about copying.
    QTest::newRow("everyone alike")
        << 600 << true
        << "анкета 28: почти копии не проверялись: все респонденты ответили на каждый вопрос "
           "одинаково";
}

// No flag, and a line that says why.
void TestCollectQuality::untestedQuestionnaires()
{
    QFETCH(int, respondents);
    QFETCH(bool, alike);
    QFETCH(QString, line);
    QRandomGenerator random(3);
    Survey survey;
    for (int i = 0; i < respondents; ++i)
        survey.add(QString("in/Школа 1/%1.dat").arg(10000000 + i),
                   lines28(alike ? cycling(5) : drawn(random, Uniform)));
    // Would be a plain pair of near duplicates in a tested questionnaire. Its staying unflagged
    // shows that the test was skipped and did not merely find nothing.
    if (!alike) {
        survey.add("in/Школа 1/20000000.dat", lines28(cycling(3)));
        survey.add("in/Школа 1/20000001.dat", lines28(cycling(3)));
    }
    const QualityResults results = survey.results();
    QVERIFY(flagged(results, NearDuplicate).empty());
    QVERIFY2(summaryLines(results).contains(line), qPrintable(summaryLines(results).join('\n')));
}

void TestCollectQuality::straightlining_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    // The share is 100 % and yet no flag is set: answering alike is flagged only beside another
    // flag. Such a respondent is counted in straightAlone instead.
    QTest::newRow("«Да» on all 44, nothing else")
        << lines28(Answers(Statements, 1)) << false << 100 << QString();
    Answers one(Statements, 3);
    // 43 of 44 is 97.7 %, which rounds to 98. A single different answer is enough to keep the flag
    // away.
    one[20] = 2;
    QTest::newRow("one answer of 44 differs") << lines28(one) << false << 98 << QString();
    Answers missing(Statements, 5);
    // The 0 leaves the last statement unanswered. The share is taken of the answers given, 43 of
    // 43, and the missing answer makes the questionnaire incomplete, which is the second flag that
    // lets this one through.
    missing[43] = 0;
    QTest::newRow("«Нет» on the 43 answered, incomplete too")
        << lines28(missing) << true << 100
        << QString("один ответ «Нет» на все утверждения вопросов 1–44 (отвечено: 43 из 44), "
                   "вместе с другими отметками; сам по себе это не признак подделки");
    QTest::newRow("four answers in turn") << lines28(cycling(4)) << false << 25 << QString();
    // The 16 characteristics of a good education, every one very important.
    QStringList matrix = file10();
    for (QString &line : matrix) {
        // Keeps the first two fields of a line of question 28 and puts 1 in place of the answer,
        // so that 28,7,3 would become 28,7,1.
        if (line.startsWith("28,"))
            line = line.section(',', 0, 1) + ",1";
    }
    QTest::newRow("a matrix answered alike, nothing else") << matrix << false << 100 << QString();
}

void TestCollectQuality::straightlining()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, flag);
    QFETCH(int, percent);
    QFETCH(QString, text);
    Survey survey;
    survey.add("in/10000001.dat", lines);
    const QualityResults results = survey.results();
    QCOMPARE(bool(respondentOf(results, 1)->flags & Straightline), flag);
    // The share is a fraction from 0 to 1 and is compared as a rounded percentage, so the table
    // needs no exact fractions.
    QCOMPARE(qRound(respondentOf(results, 1)->straightShare * 100), percent);
    QCOMPARE(findingOf(results, 1, Straightline), text);
    // Counts respondents who answered everything alike without being flagged. A row with 100 % and
    // the flag set must give 0.
    QCOMPARE(results.straightAlone, percent == 100 && !flag ? 1 : 0);
}

// A file cut at a line end after item 20, and one answered throughout.
void TestCollectQuality::incompleteFile()
{
    Survey survey;
    const Answers options = cycling(5);
    survey.add("in/10000001.dat", lines28(options));
    // The first four lines are the header and each further line is one item here, so 4 + 20 lines
    // end exactly after item 20.
    survey.add("in/10000002.dat", lines28(options).mid(0, 4 + 20));
    const QualityResults results = survey.results();
    QCOMPARE(flagged(results, Incomplete), (std::set<int>{2}));
    QCOMPARE(respondentOf(results, 2)->itemsPresent, 20);
    // Item 45, the free comment, is absent from this file too, and yet it is not flagged as
    // incomplete.
    QCOMPARE(respondentOf(results, 1)->itemsPresent, 44);
    // Of the 45 items the comment is optional, so the answers missed are 44 - 20 = 24 and not 25.
    QCOMPARE(findingOf(results, 2, Incomplete),
             QString("вопросов с ответом: 20 из 45; без ответа, которого требует экран вопросов: "
                     "24"));
    QCOMPARE(results.counts.at(Incomplete), 1);
}

void TestCollectQuality::territoryOfSchool_data()
{
    // The folder decides which files are judged together as one school; territories and flagged
    // then list the files in the order they are added, flagged by number from 1.
    QTest::addColumn<QString>("folder"); // %1 is 1 or 2 by turns
    QTest::addColumn<int>("schoolLevel");
    QTest::addColumn<QList<int>>("territories");
    QTest::addColumn<QList<int>>("flagged");
    QTest::addColumn<int>("unchecked");
    const QString workstation("in/Школа 1/ПК 1/");
    QTest::newRow("one of five elsewhere")
        << workstation << 0 << QList<int>{2, 2, 7, 2, 2} << QList<int>{3} << 0;
    // By turns, the first workstation gets territories 2, 7, 2 and the second 2, 2. The expected
    // finding speaks of 4 of 5, which is reached only by pooling the workstations of the school.
    QTest::newRow("across the school's workstations")
        << "in/Школа 1/ПК %1/" << 0 << QList<int>{2, 2, 7, 2, 2} << QList<int>{3} << 0;
    QTest::newRow("in the school's own folder")
        << "in/Школа 1/" << 0 << QList<int>{2, 2, 7, 2, 2} << QList<int>{3} << 0;
    QTest::newRow("one against one: no majority")
        << workstation << 0 << QList<int>{2, 7} << QList<int>{} << 0;
    // Three of four is 75 % and is not enough for a flag, while the four of five above, 80 %, is.
    QTest::newRow("three against one: no clear majority")
        << workstation << 0 << QList<int>{2, 2, 7, 2} << QList<int>{} << 0;
    QTest::newRow("two against two against one")
        << workstation << 0 << QList<int>{2, 2, 7, 7, 9} << QList<int>{} << 0;
    QTest::newRow("all alike") << workstation << 0 << QList<int>{4, 4, 4} << QList<int>{} << 0;
    // A district's files flat, 60 / 25 / 15 %.
    QList<int> district;
    // Twelve files of territory 2, five of 7 and three of 9. The largest share is 60 %, so even
    // when the folder is taken for a school nobody is flagged.
    for (int i = 0; i < 20; ++i)
        district += i < 12 ? 2 : i < 17 ? 7 : 9;
    QTest::newRow("a district's folder") << "in/Район 1/" << 0 << district << QList<int>{} << 0;
    // With the school level set to 2, files lying one folder deep belong to no school, so all 20
    // are reported as unchecked. The file of the neighbouring school lies two folders deep and is
    // not among them.
    QTest::newRow("a district's folder above the school level")
        << "in/Район 1/" << 2 << district << QList<int>{} << 20;
    // Four of five agree here as well, but files directly in the input have no school folder, so
    // they are counted as unchecked and not compared.
    QTest::newRow("the input itself")
        << "in/" << 0 << QList<int>{2, 2, 7, 2, 2} << QList<int>{} << 5;
}

void TestCollectQuality::territoryOfSchool()
{
    QFETCH(QString, folder);
    QFETCH(int, schoolLevel);
    QFETCH(QList<int>, territories);
    QFETCH(QList<int>, flagged);
    QFETCH(int, unchecked);
    QualityOptions options;
    options.schoolLevel = schoolLevel;
    Survey survey(options);
    const Answers answers = cycling(5);
    for (int i = 0; i < territories.size(); ++i)
        survey.add((folder.contains("%1") ? folder.arg(i % 2 + 1) : folder)
                       + QString("%1.dat").arg(10000000 + 100 * i),
                   lines28(answers, Surveyed, territories[i]));
    // A school beside it, of another territory, changes nothing.
    survey.add("in/Школа 2/ПК 1/20000000.dat", lines28(answers, Surveyed, 30));
    const QualityResults results = survey.results();
    // The fetched list named flagged hides the helper of the same name, so the helper is reached
    // with the global scope operator.
    QCOMPARE(::flagged(results, WrongTerritory), std::set<int>(flagged.begin(), flagged.end()));
    QCOMPARE(results.territoryUnchecked, unchecked);
    // One text serves all rows with a flag, because each of them has the same five territories: 7
    // once against 2 four times.
    if (!flagged.isEmpty())
        QCOMPARE(findingOf(results, flagged.first(), WrongTerritory),
                 QString("территория 7 «%1», а у 4 из 5 анкет этой школы (папка «Школа 1») — 2 "
                         "«%2»")
                     .arg(codebook().territoryName(7), codebook().territoryName(2)));
}

void TestCollectQuality::saveTimeOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("seconds");
    // The name reads as one digit for the day, one for the hour, then two each for minutes and
    // seconds: 4, 9, 05, 07. The last two digits do not enter the seconds compared here.
    QTest::newRow("day 14, 09:05:07.004") << "49050704.dat" << 4 << 9 * 3600 + 5 * 60 + 7;
    // Only the last digit of the day and of the hour are in the name. Day 31 leaves 1 and 23 hours
    // leave 3, so the result is 3:59:58, ten-hour steps being lost.
    QTest::newRow("day 31, 23:59:58.987") << "13595898.dat" << 1 << 3 * 3600 + 59 * 60 + 58;
    QTest::newRow("upper-case extension") << "30000000.DAT" << 3 << 0;
    // In this row and the two below the name gives no time, and -1 in both columns stands for the
    // empty optional.
    QTest::newRow("minute 61") << "10610000.dat" << -1 << -1;
    QTest::newRow("a copy's name") << "49050704 (2).dat" << -1 << -1;
    QTest::newRow("seven digits") << "4905070.dat" << -1 << -1;
}

void TestCollectQuality::saveTimeOfName()
{
    QFETCH(QString, name);
    QFETCH(int, day);
    QFETCH(int, seconds);
    // Qualified because the test slot has the same name and would be found first inside the class.
    const std::optional<SaveTime> time = collect::saveTimeOfName(name);
    QCOMPARE(time.has_value(), day >= 0);
    if (time) {
        QCOMPARE(time->dayUnits, day);
        QCOMPARE(time->seconds, seconds);
    }
}

void TestCollectQuality::paceOfOneWorkstation_data()
{
    QTest::addColumn<QStringList>("times"); // saved on 14 March, in one workstation's folder
    QTest::addColumn<QList<int>>("flagged");
    // The 44 answers need 132 s at the default of 3 s an item. An hour digit of 5 can mean 05 or
    // 15 o'clock, so of three saves at least two fall in the same turn, and those would be at most
    // 80 s apart. The fourth save is half an hour off and stays unflagged.
    QTest::newRow("three within 132 s")
        << QStringList{"05:00:00", "05:00:40", "05:01:20", "05:30:00"} << QList<int>{1, 2, 3};
    QTest::newRow("two 30 s apart, perhaps ten hours and 30 s")
        << QStringList{"05:00:00", "05:00:30", "15:40:00"} << QList<int>{};
    // At 1 s an item the 44 answers take 44 s. The first and the third save may share a turn, 80 s
    // apart, and the middle one may lie ten hours away, so the times are possible.
    QTest::newRow("three, 40 s apart, answered at 1 s an item")
        << QStringList{"05:00:00", "05:00:40", "05:01:20"} << QList<int>{};
    // An hour digit of 2 can mean 02, 12 or 22 o'clock. Three saves may each belong to a turn of
    // their own, so it takes a fourth to prove that two of them share one.
    QTest::newRow("three within 90 s before four o'clock: perhaps 10 and 20 hours apart")
        << QStringList{"02:00:00", "02:00:45", "02:01:30"} << QList<int>{};
    QTest::newRow("four within 90 s before four o'clock")
        << QStringList{"02:00:00", "02:00:30", "02:01:00", "02:01:30"} << QList<int>{1, 2, 3, 4};
    // 09:59 and 10:00 are 00:59 apart in the names, 20:00 and 10:00 too.
    QTest::newRow("four across the turn of the names")
        << QStringList{"09:59:00", "09:59:30", "10:00:00", "20:00:30"} << QList<int>{1, 2, 3, 4};
}

// One workstation's saves in its folder. The gap between two saves bounds
// the later one's time only where no ten-hour turn may lie between them: a
// day holds two turns (three where the names' hours are before four).
void TestCollectQuality::paceOfOneWorkstation()
{
    QFETCH(QStringList, times);
    QFETCH(QList<int>, flagged);
    QualityOptions options;
    // The row is known by words in its tag, so renaming the row would silently give it the default
    // pace again.
    if (QByteArray(QTest::currentDataTag()).contains("1 s an item"))
        options.secondsPerItem = 1;
    Survey survey(options);
    const Answers answers = cycling(5);
    for (const QString &time : times)
        survey.add("in/Школа 1/ПК 1/" + savedAt(secondsOf(time)), lines28(answers));
    const QualityResults results = survey.results();
    QCOMPARE(::flagged(results, Pace), std::set<int>(flagged.begin(), flagged.end()));
    if (QByteArray(QTest::currentDataTag()) == "three within 132 s")
        QCOMPARE(findingOf(results, 2, Pace),
                 QString("одна из 3 анкет этой папки, сохранённых в пределах 80 с (файлы с "
                         "«in/Школа 1/ПК 1/45000000.dat» по «in/Школа 1/ПК 1/45012000.dat»), а на "
                         "вопросы с ответом (44) нужно не меньше 132 с: одно рабочее место не "
                         "сохраняет столько так часто даже в разные смены (час в имени файла "
                         "известен лишь с точностью до 10 часов)"));
}

void TestCollectQuality::paceOfSittings_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QList<int>>("sittings"); // their first saves, in hours of 14 March
    QTest::addColumn<bool>("falsifier");      // 20 saves 20 to 45 s apart from 15:00
    QTest::addColumn<int>("unchecked");
    // 8 and 18 o'clock have the same hour digit, so the names of the two sittings mix although ten
    // hours lie between them.
    QTest::newRow("pupils in the morning, parents in the evening on one computer")
        << "in/Школа 1/ПК 1/" << QList<int>{8, 18} << false << 0;
    // Three classes of twelve in one school folder without workstation folders: the 36 files
    // cannot be told apart by computer, so they are counted as unchecked.
    QTest::newRow("one class on three workstations, sent as the school's folder")
        << "in/Школа 1/" << QList<int>{8, 8, 8} << false << 36;
    QTest::newRow("a falsifier after a sitting")
        << "in/Школа 1/ПК 1/" << QList<int>{8} << true << 0;
}

// Sittings of twelve respondents, each 3 to 10 minutes after the one
// before: honest, however their names interleave; a falsifier's saves are
// caught, and only they.
void TestCollectQuality::paceOfSittings()
{
    QFETCH(QString, folder);
    QFETCH(QList<int>, sittings);
    QFETCH(bool, falsifier);
    QFETCH(int, unchecked);
    QRandomGenerator random(12);
    std::vector<int> saves;
    for (int hour : sittings) {
        const std::vector<int> sat = sitting(hour * 3600 + int(random.bounded(600u)), 12, random);
        saves.insert(saves.end(), sat.begin(), sat.end());
    }
    // Their names side by side, as the folder lists them: some closer than
    // the 132 s that 44 items take.
    std::vector<int> names;
    names.reserve(saves.size());
    for (int save : saves)
        names.push_back(save % 36000);
    std::sort(names.begin(), names.end());
    int close = 0;
    for (size_t k = 1; k < names.size(); ++k)
        close += names[k] - names[k - 1] < 132;
    // Makes sure that the rows with several sittings are hard enough: at least three neighbouring
    // names must be closer than 132 s. A single sitting is exempt, since its saves are three
    // minutes apart or more.
    QVERIFY2(sittings.size() == 1 || close >= 3, qPrintable(QString::number(close)));

    Survey survey;
    int file = 0;
    for (int save : saves)
        survey.add(folder + savedAt(save, file++ % 100), lines28(cycling(5)));
    std::vector<int> fast;
    // Does nothing unless the row has a falsifier. Steps of 20 to 45 s put all twenty saves within
    // a quarter of an hour after 15:00, which the names show as hour 5, away from the morning
    // sitting. The counter file runs on from the loop above.
    for (int save = 15 * 3600; falsifier && fast.size() < 20; save += 20 + int(random.bounded(26u)))
        fast.push_back(survey.add(folder + savedAt(save, file++ % 100), lines28(cycling(5))));
    const QualityResults results = survey.results();
    QCOMPARE(::flagged(results, Pace), std::set<int>(fast.begin(), fast.end()));
    QCOMPARE(results.paceUnchecked, unchecked);
}

void TestCollectQuality::nothingToCompare_data()
{
    QTest::addColumn<QList<QStringList>>("files");
    Answers first(Statements, 0), second(Statements, 0);
    // The first respondent answers statements 1 to 22 and the second 23 to 44, so they share none
    // and the number of common items is 0.
    for (int n = 0; n < 22; ++n) {
        first[size_t(n)] = n % 5 + 1;
        second[size_t(n) + 22] = n % 5 + 1;
    }
    QTest::newRow("one respondent") << QList<QStringList>{lines28(first)};
    QTest::newRow("two without an item in common")
        << QList<QStringList>{lines28(first), lines28(second)};
    // This file has the four header lines and no answers. It is rejected, so one respondent
    // remains.
    QTest::newRow("a rejected file beside one respondent")
        << QList<QStringList>{lines28(first), QStringList{"14.03.2017", "15", "1", "2"}};
}

// No flag, no match, no division by zero; rejected files are not counted.
void TestCollectQuality::nothingToCompare()
{
    QFETCH(QList<QStringList>, files);
    Survey survey;
    int respondents = 0;
    // add gives a number above 0 only for an accepted file, so the comparison adds 1 for a
    // respondent and 0 for a rejected file.
    for (int i = 0; i < files.size(); ++i)
        respondents += survey.add(QString("in/%1.dat").arg(10000000 + i), files[i]) > 0;
    const QualityResults results = survey.results();
    QCOMPARE(int(results.respondents.size()), respondents);
    for (const RespondentQuality &r : results.respondents) {
        QVERIFY(!(r.flags & NearDuplicate));
        QVERIFY(r.nearRespondent.isEmpty());
    }
    QCOMPARE(results.questionnaires.at(28).respondents, respondents);
    QCOMPARE(results.questionnaires.at(28).test, MatchTest::TooFewRespondents);
}

void TestCollectQuality::excludeNames_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("unknown");
    // Flags combine as bits, and -1 in this column stands for a list that could not be parsed.
    QTest::newRow("two names") << "near_duplicate,pace" << int(NearDuplicate | Pace) << "";
    // A name may carry the quality. prefix or not; blanks around it and its letter case do not
    // matter.
    QTest::newRow("rules, blanks, letter case")
        << " quality.Straightline , territory" << int(Straightline | WrongTerritory) << "";
    QTest::newRow("nothing") << "" << 0 << "";
    // One unknown name makes the whole list fail, though the name before it is valid, and the
    // unknown name is handed back for the message.
    QTest::newRow("unknown") << "incomplete,speeding" << -1 << "speeding";
}

void TestCollectQuality::excludeNames()
{
    QFETCH(QString, list);
    QFETCH(int, flags);
    QFETCH(QString, unknown);
    QString named;
    const std::optional<quint8> parsed = parseQualityFlags(list, &named);
    QCOMPARE(parsed ? int(*parsed) : -1, flags);
    QCOMPARE(named, unknown);
}

#ifdef Q_OS_UNIX
// One school's workstation through the program with each flag, beside 500
// respondents of one trait in another school: the flags read back by the
// programs the analysts open the outputs with.
void TestCollectQuality::flagsInOutputs()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Creates the folders on the way and writes the lines in the survey's encoding. The file is
    // closed when the lambda returns, before the program is started. A failing QVERIFY here
    // returns from the lambda only.
    const auto write = [&](const QString &name, const QStringList &lines) {
        const QString path = dir.filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(windows1251(lines));
    };
    QRandomGenerator random(5);
    int n = 0;
    for (const Respondent &r : honest(World::OneTrait, 500, random))
        write(QString("in/Школа 2/ПК 1/%1.dat").arg(10000000 + n++), lines28(r.answers));
    const QString workstation("in/Школа 1/ПК 1/");
    const Answers copied = drawn(random, Uniform);
    // The names give 0:10 and 1:10, an hour apart, as do the files up to 44100000.dat, so that
    // none of them gets a pace flag by accident.
    write(workstation + "40100000.dat", lines28(copied));
    write(workstation + "41100000.dat", lines28(changed(copied, 1, random)));
    // Four header lines and 30 items, all answered with option 2: incomplete, and therefore also
    // flagged for straight-lining.
    write(workstation + "42100000.dat", lines28(Answers(Statements, 2)).mid(0, 4 + 30));
    write(workstation + "43100000.dat", lines28(drawn(random, Uniform)).mid(0, 14));
    write(workstation + "44100000.dat", lines28(drawn(random, Uniform), Surveyed, 9));
    // Three saves ten seconds apart, 20 s in all, against the 132 s that 44 answers need.
    for (const char *name : {"45100000.dat", "45101000.dat", "45102000.dat"})
        write(workstation + name, lines28(drawn(random, Uniform)));
    // Two honest files in the same folder. They must stay without a flag, and they bring the
    // folder to ten files, eight of them flagged.
    for (const char *name : {"46300000.dat", "47300000.dat"})
        write(workstation + name, lines28(drawn(random, Uniform)));
    const QMap<QString, QString> expected{{"40100000.dat", "quality.near_duplicate"},
                                          {"41100000.dat", "quality.near_duplicate"},
                                          {"42100000.dat",
                                           "quality.straightline quality.incomplete"},
                                          {"43100000.dat", "quality.incomplete"},
                                          {"44100000.dat", "quality.territory"},
                                          {"45100000.dat", "quality.pace"},
                                          {"45101000.dat", "quality.pace"},
                                          {"45102000.dat", "quality.pace"},
                                          {"46300000.dat", ""},
                                          {"47300000.dat", ""}};
    // Gives an empty string for the 500 files of the other school, so a flag on any of them fails
    // the comparison.
    const auto flagsOf = [&](const QString &name) { return expected.value(name); };

    QProcess collect;
    collect.setWorkingDirectory(dir.path());
    collect.start(COLLECT_PROGRAM, {"in", "-o", "out", "--exclude", "near_duplicate,territory"});
    QVERIFY(collect.waitForFinished(60000));
    QCOMPARE(collect.exitCode(), 0);
    const QString summary = QString::fromLocal8Bit(collect.readAllStandardOutput());
    QVERIFY2(summary.contains("Анкета не заполнена до конца (quality.incomplete): 2\n"),
             qPrintable(summary));
    QVERIFY2(summary.contains("не учтены в частотах отчёта и книги (--exclude), респондентов: 2\n"),
             qPrintable(summary));

    // The script reads all the outputs and prints a single JSON object, from which the checks
    // below take one key after another.
    QProcess read;
    read.start("/usr/bin/python3", {COLLECT_TESTS "/read_quality.py", dir.filePath("out")});
    QVERIFY(read.waitForFinished(60000));
    QVERIFY2(read.exitCode() == 0, read.readAllStandardError().constData());
    const QJsonObject outputs = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
    // The report names each flag in Russian, the data by its code.
    const QMap<QString, QString> inRussian{
        {"quality.near_duplicate", "Почти копия другой анкеты"},
        {"quality.straightline", "Один ответ на весь блок утверждений, вместе с другими отметками"},
        {"quality.incomplete", "Анкета не заполнена до конца"},
        {"quality.territory", "Территория не та, что у школы"},
        {"quality.pace", "Сохранена чаще, чем успевает одно рабочее место"}};
    const QStringList everyRespondent{"csv", "wide", "xlsx", "sqlite"};
    for (const QString &output :
         everyRespondent + QStringList{"findings", "sqlite_findings", "xlsx_findings", "report"}) {
        const QJsonObject byName = outputs.value(output).toObject();
        // The first four outputs list each respondent, 500 + 10; the others list only the eight
        // with a flag.
        QCOMPARE(byName.size(), everyRespondent.contains(output) ? 510 : 8);
        for (auto e = byName.begin(); e != byName.end(); ++e) {
            QStringList flags = flagsOf(e.key()).split(' ', Qt::SkipEmptyParts);
            if (output == "report") {
                for (QString &flag : flags)
                    flag = inRussian.value(flag);
            }
            QCOMPARE(output + ": " + e.key() + " " + e.value().toString(),
                     output + ": " + e.key() + " " + flags.join(' '));
        }
    }
    // The figures beside the flags, alike in every output, and as the
    // workstation's files were made: the closest respondent by its file's
    // name, the items alike and in common, the straight-lining flag and
    // percent, the items present; "*" where the answers were drawn at random.
    const QStringList figured{"csv", "wide", "xlsx", "sqlite"};
    const QMap<QString, QStringList>
        figures{{"40100000.dat", {"1", "41100000.dat", "43", "44", "0", "*", "0", "44", "0", "0"}},
                {"41100000.dat", {"1", "40100000.dat", "43", "44", "0", "*", "0", "44", "0", "0"}},
                {"42100000.dat", {"0", "*", "*", "*", "1", "100", "1", "30", "0", "0"}},
                {"43100000.dat", {"0", "*", "*", "*", "0", "*", "1", "10", "0", "0"}},
                {"44100000.dat", {"0", "*", "*", "*", "0", "*", "0", "44", "1", "0"}},
                {"45100000.dat", {"0", "*", "*", "*", "0", "*", "0", "44", "0", "1"}},
                {"45101000.dat", {"0", "*", "*", "*", "0", "*", "0", "44", "0", "1"}},
                {"45102000.dat", {"0", "*", "*", "*", "0", "*", "0", "44", "0", "1"}},
                {"46300000.dat", {"0", "*", "*", "*", "0", "*", "0", "44", "0", "0"}},
                {"47300000.dat", {"0", "*", "*", "*", "0", "*", "0", "44", "0", "0"}}};
    const QJsonObject figuresOf = outputs.value("figures").toObject();
    // The values of respondents.csv serve as the reference for the figures not known in advance,
    // so the outputs still have to agree with one another there.
    const QJsonObject reference = figuresOf.value("csv").toObject();
    QCOMPARE(reference.size(), 510);
    for (const QString &output : figured) {
        const QJsonObject byName = figuresOf.value(output).toObject();
        QCOMPARE(output + ": " + QString::number(byName.size()), output + ": 510");
        for (auto e = byName.begin(); e != byName.end(); ++e) {
            const QStringList found = e.value().toVariant().toStringList();
            QStringList wanted = reference.value(e.key()).toVariant().toStringList();
            // Starts from the reference and overwrites it with the known figures for the
            // workstation's ten files. At a "*" the reference stays, so for the csv itself that
            // position is compared with itself.
            for (qsizetype n = 0; n < wanted.size() && figures.contains(e.key()); ++n) {
                if (figures.value(e.key()).at(n) != "*")
                    wanted[n] = figures.value(e.key()).at(n);
            }
            QCOMPARE(output + ": " + e.key() + " " + found.join(' '),
                     output + ": " + e.key() + " " + wanted.join(' '));
        }
    }
    // Each flag's finding beside the status of its file.
    QVariantMap statuses;
    for (const QString &name : expected.keys()) {
        // Only files with a finding have a status here. The two files cut short, 42 and 43, were
        // accepted with warnings; the other flagged ones were accepted without any.
        if (!expected.value(name).isEmpty())
            statuses.insert(name, name.startsWith("42") || name.startsWith("43")
                                      ? "принят с предупреждениями"
                                      : "принят");
    }
    QCOMPARE(outputs.value("xlsx_statuses").toObject().toVariantMap(), statuses);
    // The report's flagged respondents by their own identifier and the other
    // respondent's (of a pace flag, the save nearest in time), its counts of
    // each flag, and the workstation's folder with its share flagged.
    const auto rowsOf = [](const QJsonValue &table) {
        QList<QStringList> texts;
        for (const QJsonValue row : table.toArray())
            texts += row.toVariant().toStringList();
        return texts;
    };
    const QString near = inRussian.value("quality.near_duplicate");
    const QString pace = inRussian.value("quality.pace");
    // A respondent with two flags takes two rows, as 42100000.dat does. The middle one of the
    // three quick saves is ten seconds from both neighbours, and the earlier one is named.
    QCOMPARE(rowsOf(outputs.value("report_respondents")),
             QList<QStringList>(
                 {{"40100000.dat", "40100000.dat", near, "41100000.dat"},
                  {"41100000.dat", "41100000.dat", near, "40100000.dat"},
                  {"42100000.dat", "42100000.dat", inRussian.value("quality.incomplete"), ""},
                  {"42100000.dat", "42100000.dat", inRussian.value("quality.straightline"), ""},
                  {"43100000.dat", "43100000.dat", inRussian.value("quality.incomplete"), ""},
                  {"44100000.dat", "44100000.dat", inRussian.value("quality.territory"), ""},
                  {"45100000.dat", "45100000.dat", pace, "45101000.dat"},
                  {"45101000.dat", "45101000.dat", pace, "45100000.dat"},
                  {"45102000.dat", "45102000.dat", pace, "45101000.dat"}}));
    const QJsonObject reportTables = outputs.value("report_tables").toObject();
    // The counts add up to nine for eight respondents, because 42100000.dat is counted under two
    // flags.
    QCOMPARE(rowsOf(reportTables.value("quality-flags")),
             QList<QStringList>({{"Отметка", "Респондентов"},
                                 {near, "2"},
                                 {inRussian.value("quality.straightline"), "1"},
                                 {inRussian.value("quality.incomplete"), "2"},
                                 {inRussian.value("quality.territory"), "1"},
                                 {pace, "3"}}));
    // The other school's folder has no flagged respondent and no row. The share is 8 of 10,
    // written with a decimal comma and a no-break space.
    QCOMPARE(rowsOf(reportTables.value("quality-folders")),
             QList<QStringList>({{"Папка", "Анкет", "Отмечено", "Доля"},
                                 {"in/Школа 1/ПК 1", "10", "8", "80,0\u00A0%"}}));
    // The workbook names each flag in Russian beside its code.
    const QJsonObject titles = outputs.value("xlsx_titles").toObject();
    QCOMPARE(titles.toVariantMap(),
             QVariantMap({{"quality.near_duplicate", "Почти копия другой анкеты"},
                          {"quality.straightline",
                           "Один ответ на весь блок утверждений, вместе с другими отметками"},
                          {"quality.incomplete", "Анкета не заполнена до конца"},
                          {"quality.territory", "Территория не та, что у школы"},
                          {"quality.pace", "Сохранена чаще, чем успевает одно рабочее место"}}));
    // Each of the pair says how unlikely its match is, in the workbook and the report.
    for (const char *output : {"xlsx_near", "report_near"}) {
        const QJsonObject texts = outputs.value(output).toObject();
        QCOMPARE(texts.keys(), QStringList({"40100000.dat", "41100000.dat"}));
        for (const auto &text : texts)
            QVERIFY2(text.toString().contains(" в 43 из 44 общих вопросов; у честных анкет, "
                                              "отвечающих так же, такое совпадение ожидается "
                                              "реже, чем 1 раз на 1 000 000 000 опросов"),
                     qPrintable(text.toString()));
    }
    // The tallies leave out the later of the pair and the other territory, and list them.
    QCOMPARE(outputs.value("report_base").toString(), QString("508"));
    QCOMPARE(outputs.value("report_listed").toString(), QString("508"));
    QCOMPARE(outputs.value("xlsx_base").toDouble(), 508.0);
    QCOMPARE(outputs.value("xlsx_excluded").toArray(),
             QJsonArray({"41100000.dat", "44100000.dat"}));
    QVERIFY2(outputs.value("report_excluded")
                     .toString()
                     .startsWith(
                         "Не учтены в частотах отчёта и книги (--exclude «Почти копия другой "
                         "анкеты», «Территория не та, что у школы»), респондентов: 2 (41100000-")
                 && outputs.value("report_excluded").toString().contains(", 44100000-"),
             qPrintable(outputs.value("report_excluded").toString()));

    // The .sav as PSPP lists it.
    QFile syntax(dir.filePath("out/check.sps"));
    QVERIFY(syntax.open(QIODevice::WriteOnly));
    syntax.write(
        "GET FILE='q28.sav'.\nLIST /VARIABLES=file quality_flags quality_near_duplicate TO "
        "quality_pace.\n");
    // Closing writes the buffered text to disk; PSPP opens the file by name and would otherwise
    // find it empty.
    syntax.close();
    QProcess pspp;
    // The syntax names q28.sav without a folder, so PSPP has to run inside the output folder.
    pspp.setWorkingDirectory(dir.filePath("out"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    pspp.setProcessEnvironment(environment);
    pspp.start("pspp", {"-O", "format=csv", "-o", dir.filePath("out/check.csv"),
                        dir.filePath("out/check.sps")});
    QVERIFY(pspp.waitForFinished(60000));
    QFile listed(dir.filePath("out/check.csv"));
    QVERIFY(listed.open(QIODevice::ReadOnly));
    // The closest respondent by its identifier, as respondents.csv names it.
    QMap<QString, QString> identifiers;
    {
        QProcess pandas;
        pandas.start("/usr/bin/python3",
                     {"-c",
                      "import sys, pandas; t = pandas.read_csv(sys.argv[1], sep=';', "
                      "encoding='utf-8-sig', dtype=str); print('\\n'.join(t.respondent + ' ' + "
                      "t.name))",
                      dir.filePath("out/respondents.csv")});
        QVERIFY(pandas.waitForFinished(60000));
        // Each line is the identifier, a blank and the file's name; the map turns the first into
        // the second.
        for (const QString &line : QString::fromUtf8(pandas.readAllStandardOutput()).split('\n'))
            identifiers.insert(line.section(' ', 0, 0), line.section(' ', 1));
    }
    int rows = 0;
    for (const QString &line : QString::fromUtf8(listed.readAll()).split('\n')) {
        QStringList fields = line.split(',');
        // A data row has the file, the flags and ten figures, twelve fields in all. Headings and
        // blank lines are skipped by this.
        if (fields.size() != 12 || !fields[0].endsWith(".dat"))
            continue;
        const QString name = QFileInfo(fields[0]).fileName();
        QCOMPARE("sav: " + name + " " + fields[1].trimmed(), "sav: " + name + " " + flagsOf(name));
        QStringList found;
        // PSPP prints a missing number as a dot, where the csv has an empty field.
        for (const QString &field : fields.mid(2))
            found += field.trimmed() == "." ? QString() : field.trimmed();
        // The second figure is the closest respondent's identifier, but the reference holds file
        // names. An empty field has no entry in the map and stays as it is.
        found[1] = identifiers.value(found[1], found[1]);
        QCOMPARE("sav: " + name + " " + found.join(' '),
                 "sav: " + name + " " + reference.value(name).toVariant().toStringList().join(' '));
        ++rows;
    }
    // Rows that do not look like data are skipped without a message above, so only this count
    // shows that no respondent was lost on the way.
    QCOMPARE(rows, 510);
}
#endif

// Makes a main function with a QCoreApplication, so the tests run without a display. The include
// after it brings in the meta-object code of the class, which is needed because Q_OBJECT stands in
// a source file.
QTEST_GUILESS_MAIN(TestCollectQuality)
#include "tst_collect_quality.moc"
