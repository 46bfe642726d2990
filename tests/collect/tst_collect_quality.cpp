// The data-quality flags on synthetic surveys whose truth is known, then the
// same flags read back from respondents.csv and the wide table (pandas), the workbook
// (openpyxl), the .sav (PSPP) and the report.

#include "fixtures.h"
#include "checks/duplicates.h"
#include "checks/filecheck.h"
#include "checks/nearduplicates.h"
#include "checks/quality.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace collect;

namespace {

// The codebook is loaded once, on the first call, and handed out by reference, so every Survey and
// every checkFile() call here looks at the same object, which lives until the program ends.
// Loading on demand keeps the work out of static initialisation before main().
const Codebook &codebook()
{
    static const Codebook loaded = Codebook::load();
    return loaded;
}

// Questionnaire 28 with the statements answered by the given options (1 to
// 5), 0 for a statement left out.
QStringList answers28(const std::vector<int> &options, const QString &date = "14.03.2017",
                      int territory = 2)
{
    // Four header lines come first: date, questionnaire code, age group and territory. The answers
    // therefore start at index 4 of the list, which incompleteFile() and flagsInOutputs() count on
    // when they cut a file with mid().
    QStringList lines{date, "28", "15", QString::number(territory)};
    for (size_t n = 0; n < options.size(); ++n) {
        // An answer line is "item,option,1" with items counted from 1. The options {3, 0, 1} give
        // "1,3,1" and "3,1,1": the statement left out has no line at all, rather than a line with
        // option 0.
        if (options[n] > 0)
            lines += QString("%1,%2,1").arg(n + 1).arg(options[n]);
    }
    return lines;
}

// Options drawn with the given weights of options 1 to 5.
std::vector<int> drawn(QRandomGenerator &random, const std::vector<double> &weights)
{
    // One number is taken from the generator per statement, 44 per respondent, so a fixed seed
    // gives the same survey on every run. An extra draw would shift all respondents after it, and
    // with them the digests in the identifiers that the tests expect.
    std::vector<int> options;
    for (int n = 0; n < 44; ++n) {
        double u = random.generateDouble();
        int option = 1;
        // Walks the cumulative weights by subtracting each one passed. With MostlyYes, u = 0.91 is
        // not below 0.9, so u becomes about 0.01 and option 2 is taken, since 0.01 is below 0.025.
        // The guard at 5 gives the last option whatever remains, so rounding in the subtractions
        // cannot run past the weights; the fifth weight is not compared.
        while (option < 5 && u >= weights[size_t(option - 1)]) {
            u -= weights[size_t(option - 1)];
            ++option;
        }
        options.push_back(option);
    }
    return options;
}

// The 44 statements answered 1, 2, …, options, 1, 2, …
std::vector<int> cycling(int options)
{
    // With 5 options the 44 answers hold options 1 to 4 nine times and option 5 eight times; with
    // 4 options each comes eleven times, which is the 25 % that straightlining_data() expects.
    std::vector<int> answers(44);
    for (size_t n = 0; n < answers.size(); ++n)
        answers[n] = int(n % size_t(options)) + 1;
    return answers;
}

// Two respondents drawn with these weights agree on a statement with probability 5 × 0.2 × 0.2 =
// 0.2, so a planted copy stands far above chance.
const std::vector<double> Uniform{0.2, 0.2, 0.2, 0.2, 0.2};
// Here two respondents agree on a statement with probability 0.9 × 0.9 + 4 × 0.025 × 0.025 =
// 0.8125, so high agreement says little about copying.
const std::vector<double> MostlyYes{0.9, 0.025, 0.025, 0.025, 0.025};

// Files given to the quality check as a run gives them: checked, copies
// told apart, each respondent named by its identifier.
class Survey
{
public:
    // The options default to those of QualityOptions; pace() passes its own to move a limit.
    explicit Survey(QualityOptions options = {}) : m_check(codebook(), options) {}

    // Both overloads return the file's number counted from 1, or 0 for a file that is not a
    // respondent. This one encodes the lines as the byte overload needs them.
    int add(const QString &path, const QStringList &lines) { return add(path, windows1251(lines)); }
    int add(const QString &path, const QByteArray &bytes)
    {
        CheckedFile file;
        // The index advances for every file, also for one that is rejected or a copy. File numbers
        // in the tests are therefore the order of the add() calls, whatever became of the files
        // before.
        file.index = m_index++;
        file.source.path = path;
        file.source.name = QFileInfo(path).fileName();
        checkFile(bytes, codebook(), file);
        // Runs after checkFile() has filled the file and before isRespondent() is asked, so that a
        // copy is not handed to the quality check as a second respondent.
        m_duplicates.classify(file);
        if (!file.isRespondent())
            return 0;
        // The identifier has to be set before the file goes to the quality check, because the
        // findings name other respondents by it.
        file.respondent = respondentIdentifier(file);
        m_check.add(file);
        return file.index + 1;
    }

    QualityResults results() { return m_check.results(3); }

private:
    QualityCheck m_check;
    Duplicates m_duplicates;
    // Index from 0 of the next file to be added; add() returns it plus one.
    int m_index = 0;
};

// The respondent of the file, by its number from 1 as file_id counts.
const RespondentQuality *respondentOf(const QualityResults &results, int file)
{
    // Turns the number from 1 back into the index from 0. The tests dereference the pointer
    // without a check, so ask only for files that add() accepted as respondents.
    return results.of(file - 1);
}

// The numbers of the respondents that carry the flag, in the numbering of add(). Flags are bits of
// one value, so a respondent with several flags appears in the set of each of them.
std::set<int> flagged(const QualityResults &results, QualityFlag flag)
{
    std::set<int> files;
    for (const RespondentQuality &r : results.respondents) {
        if (r.flags & flag)
            files.insert(r.fileIndex + 1);
    }
    return files;
}

// The text of the first finding for this file whose rule belongs to the flag. Without such a
// finding the string is empty, which the tests compare with QString() to state that nothing was
// reported.
QString findingOf(const QualityResults &results, int file, QualityFlag flag)
{
    for (const QualityFinding &finding : results.findings) {
        if (finding.fileIndex + 1 == file && finding.rule == qualityRule(flag))
            return finding.text;
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name without the ending, which then runs once per row.
class TestCollectQuality : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closestMatchesAreExact_data();
    void closestMatchesAreExact();
    void plantedNearDuplicatesAreFlagged();
    void homogeneousSurveyRaisesNoFlag();
    void identicalAnswersJoinTheFlag_data();
    void identicalAnswersJoinTheFlag();
    void straightlining_data();
    void straightlining();
    void incompleteFile();
    void territoryOfFolder_data();
    void territoryOfFolder();
    void saveTimeOfName_data();
    void saveTimeOfName();
    void pace();
    void nothingToCompare_data();
    void nothingToCompare();
    void excludeNames_data();
    void excludeNames();
    void flagsInOutputs();
};

// The rows vary what the fast search could trip over: the number of items, the number of distinct
// codes, the number of threads and the number of respondents. The last column is the least number
// of common items, half of the items rounded up: 7 gives 4, and 64 gives 32.
void TestCollectQuality::closestMatchesAreExact_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("respondents");
    QTest::addColumn<int>("answers"); // codes an item's answer can take
    QTest::addColumn<bool>("copies"); // every seventh respondent mostly like the one before
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("minimum");
    QTest::newRow("7 items, 3 answers") << 7 << 300 << 3 << false << 3 << 4;
    // Codes run from 0 to 300 here, which takes nine bits, since 256 ≤ 300 < 512; those are the
    // nine planes of the row's name.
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
    QRandomGenerator random(7);
    // The codes lie respondent after respondent in one flat array: item k of respondent i is at i
    // * items + k. Code 0 stands for no answer; about one in five is left at 0.
    AnswerCodes codes;
    codes.items = items;
    const int n = respondents;
    for (int i = 0; i < n * items; ++i)
        codes.codes.push_back(random.bounded(5) == 0 ? 0 : uint16_t(1 + random.bounded(answers)));
    // Respondents 1, 8, 15 and so on take each item from their predecessor with a chance of three
    // in four, unanswered items included. The predecessors 0, 7, 14 are not themselves rewritten,
    // so each pair stays one step of copying apart. With copies false the loop does not start.
    for (int i = 1; copies && i < n; i += 7) {
        for (int k = 0; k < items; ++k) {
            if (random.bounded(4) != 0)
                codes.codes[size_t(i) * size_t(items) + size_t(k)] =
                    codes.codes[size_t(i - 1) * size_t(items) + size_t(k)];
        }
    }
    const std::vector<ClosestMatch> fast = closestMatches(codes, threads);
    QCOMPARE(int(fast.size()), n);
    QCOMPARE(minimumCommonItems(items), minimum);
    for (int i = 0; i < n; ++i) {
        // The plain search used as the yardstick: every ordered pair, item by item. The largest
        // row costs 2500 × 2499 × 20, about 125 million comparisons, so much larger rows would
        // make the test slow.
        ClosestMatch best;
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            int common = 0, matches = 0;
            for (int k = 0; k < items; ++k) {
                const int a = codes.codes[size_t(i) * size_t(items) + size_t(k)];
                const int b = codes.codes[size_t(j) * size_t(items) + size_t(k)];
                // An item counts as common only when both answered it. Two unanswered items hold
                // equal codes, but that is not agreement.
                if (a != 0 && b != 0) {
                    ++common;
                    matches += a == b;
                }
            }
            // A pair with too few common items is no candidate at all, however well it agrees. A
            // respondent for whom this holds with everyone keeps the default match, and the fast
            // search must return that too.
            if (common < minimum)
                continue;
            // Compares matches / common with the best share so far by cross-multiplying, so no
            // division can round. For 33 of 44 against 30 of 40 both products are 1320, a tie, and
            // the pair with more common items, 44, wins.
            const long long left = (long long)matches * best.common;
            const long long right = (long long)best.matches * common;
            // A negative index means that no partner was found yet, so the first candidate is
            // taken as it is. The comparisons are strict: among candidates equal in share and in
            // common items the lowest index stays, and the fast search has to break ties the same
            // way, whichever thread found them.
            if (best.other < 0 || left > right || (left == right && common > best.common))
                best = {j, matches, common};
        }
        QCOMPARE(fast[size_t(i)].other, best.other);
        QCOMPARE(fast[size_t(i)].matches, best.matches);
        QCOMPARE(fast[size_t(i)].common, best.common);
    }
}

// Random respondents, and five copies of five of them with four answers of
// 44 changed: the ten and no one else.
void TestCollectQuality::plantedNearDuplicatesAreFlagged()
{
    QRandomGenerator random(28);
    Survey survey;
    std::vector<std::vector<int>> honest;
    // These become files 1 to 400 in twenty folders; the copies added afterwards are files 401 to
    // 405.
    for (int i = 0; i < 400; ++i) {
        honest.push_back(drawn(random, Uniform));
        survey.add(QString("in/Школа %1/%2.dat").arg(i % 20).arg(10000000 + i),
                   answers28(honest.back()));
    }
    std::set<int> planted;
    for (int copy = 0; copy < 5; ++copy) {
        // Zero-based originals 11, 48, 85, 122 and 159, spread over the survey; their file numbers
        // are one higher.
        const int original = 37 * copy + 11;
        std::vector<int> options = honest[size_t(original)];
        for (int changed = 0; changed < 4; ++changed) {
            // Copy c changes statements at indices c, 10 + c, 20 + c and 30 + c, at most 34, so
            // the four never coincide and stay within the 44.
            int &option = options[size_t(changed) * 10 + size_t(copy)];
            // Moves to the next option and from 5 back to 1, so the answer is sure to differ and
            // exactly 40 of 44 still match.
            option = option % 5 + 1;
        }
        planted.insert(original + 1);
        planted.insert(
            survey.add(QString("in/другая/%1.dat").arg(20000000 + copy), answers28(options)));
    }
    const QualityResults results = survey.results();
    // The whole set is compared, so one honest respondent flagged by chance fails the test as
    // surely as a copy missed.
    QCOMPARE(flagged(results, NearDuplicate), planted);
    const QuestionnaireQuality &q = results.questionnaires.at(28);
    QCOMPARE(q.respondents, 405);
    QCOMPARE(q.comparedItems, 44);
    // The threshold is worked out from the survey, so only a range is asserted: above what chance
    // gives here and below the 40 / 44 = 0.91 of the copies.
    QVERIFY2(q.threshold > 0.4 && q.threshold < 0.85, qPrintable(QString::number(q.threshold)));
    QCOMPARE(q.overThreshold, 10);
    QCOMPARE(q.overFixed, 10);
    // File 401 is the copy of the respondent at index 11, whose file is 10000011.dat in folder 11
    // % 20 = 11.
    const RespondentQuality &copy = *respondentOf(results, 401);
    QCOMPARE(copy.nearRespondent, QString("10000011-69F6FE"));
    QCOMPARE(copy.nearMatches, 40);
    QCOMPARE(copy.nearCommon, 44);
    // Only the beginning is compared, because the threshold's own figure follows in the text. The
    // 91 % is 40 / 44 = 0.909 rounded.
    QVERIFY2(
        findingOf(results, 401, NearDuplicate)
            .startsWith(
                "совпадает с респондентом 10000011-69F6FE (файл «in/Школа 11/10000011.dat») в 40 "
                "из 44 общих вопросов (91 %); порог анкеты 28"),
        qPrintable(findingOf(results, 401, NearDuplicate)));
}

// Nine in ten answer «Да» throughout: most respondents agree with someone on
// more than 85 % of the statements, and by chance alone.
void TestCollectQuality::homogeneousSurveyRaisesNoFlag()
{
    QRandomGenerator random(9);
    Survey survey;
    for (int i = 0; i < 400; ++i)
        survey.add(QString("in/%1.dat").arg(10000000 + i), answers28(drawn(random, MostlyYes)));
    const QualityResults results = survey.results();
    const QuestionnaireQuality &q = results.questionnaires.at(28);
    // Shows that the survey really is the hard case: by the fixed limit more than 300 of the 400
    // would be over. Without this check the test could pass on data that tempts no rule.
    QVERIFY2(q.overFixed > 300, qPrintable(QString::number(q.overFixed)));
    QCOMPARE(q.overThreshold, 0);
    QVERIFY(flagged(results, NearDuplicate).empty());
}

void TestCollectQuality::identicalAnswersJoinTheFlag_data()
{
    QTest::addColumn<bool>("comment");
    QTest::addColumn<bool>("flag");
    QTest::newRow("the same comment too") << true << true;
    QTest::newRow("no comment: agreement is no surprise here") << false << false;
}

// The same bytes under another name, the earlier file and the later one, in
// a survey where complete agreement by chance is no surprise: a comment
// typed alike is not chance.
void TestCollectQuality::identicalAnswersJoinTheFlag()
{
    QFETCH(bool, comment);
    QFETCH(bool, flag);
    // Seed and weights are those of homogeneousSurveyRaisesNoFlag(), so the background is known to
    // raise no flag by itself.
    QRandomGenerator random(9);
    Survey survey;
    QStringList first;
    for (int i = 0; i < 400; ++i) {
        QStringList lines = answers28(drawn(random, MostlyYes));
        // Index 3 is file 4. Its lines are kept, with the comment if the row asks for one, to be
        // added once more under another name after the other 400.
        if (i == 3) {
            if (comment)
                lines += "45,1,Спасибо, всё понятно";
            first = lines;
        }
        survey.add(QString("in/%1.dat").arg(10000000 + i), lines);
    }
    const int again = survey.add("in/99999999.dat", first);
    const QualityResults results = survey.results();
    // A share cannot exceed 1, so with this threshold the comparison of answers flags nobody. The
    // flag in the first row can then come only from the equal bytes with a typed comment.
    QVERIFY(results.questionnaires.at(28).threshold > 1.0);
    // Both partners are checked: the earlier file gets the flag although its twin was added long
    // after it.
    QCOMPARE(bool(respondentOf(results, 4)->flags & NearDuplicate), flag);
    QCOMPARE(bool(respondentOf(results, again)->flags & NearDuplicate), flag);
    QCOMPARE(findingOf(results, again, NearDuplicate),
             flag ? QString(
                 "те же байты, что у респондента 10000003-5D33D0 (файл «in/10000003.dat»), под "
                 "другим именем")
                  : QString());
}

void TestCollectQuality::straightlining_data()
{
    QTest::addColumn<std::vector<int>>("options");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    const QString yes("один ответ «Да» на все утверждения вопросов 1–44 (отвечено: 44 из 44)");
    QTest::newRow("«Да» on all 44") << std::vector<int>(44, 1) << true << 100 << yes;
    std::vector<int> one(44, 3);
    // 43 of 44 alike is 97.7 %, shown as 98: one differing answer is enough to avoid the flag.
    one[20] = 2;
    QTest::newRow("one answer of 44 differs") << one << false << 98 << QString();
    std::vector<int> missing(44, 5);
    // The share is taken over the answered statements, 43 of 43, so an unanswered one does not
    // hide a straight line.
    missing[43] = 0;
    QTest::newRow("«Нет» on the 43 answered")
        << missing << true << 100
        << QString("один ответ «Нет» на все утверждения вопросов 1–44 (отвечено: 43 из 44)");
    QTest::newRow("four answers in turn") << cycling(4) << false << 25 << QString();
}

void TestCollectQuality::straightlining()
{
    QFETCH(std::vector<int>, options);
    QFETCH(bool, flag);
    QFETCH(int, percent);
    QFETCH(QString, text);
    Survey survey;
    survey.add("in/10000001.dat", answers28(options));
    const QualityResults results = survey.results();
    QCOMPARE(bool(respondentOf(results, 1)->flags & Straightline), flag);
    // The share is compared as a whole percentage, so that 43 / 44 needs no tolerance for floating
    // point.
    QCOMPARE(qRound(respondentOf(results, 1)->straightShare * 100), percent);
    QCOMPARE(findingOf(results, 1, Straightline), text);
}

// A file cut at a line end after item 20, and one answered throughout.
void TestCollectQuality::incompleteFile()
{
    Survey survey;
    const std::vector<int> options = cycling(5);
    survey.add("in/10000001.dat", answers28(options));
    // Keeps the 4 header lines and the answers to items 1 to 20.
    survey.add("in/10000002.dat", answers28(options).mid(0, 4 + 20));
    const QualityResults results = survey.results();
    // File 1 has no comment line either and is not flagged: the comment is item 45 and may stay
    // blank. Hence 20 of 45 answered but only 24 missing, 44 − 20.
    QCOMPARE(flagged(results, Incomplete), (std::set<int>{2}));
    QCOMPARE(respondentOf(results, 2)->itemsPresent, 20);
    QCOMPARE(respondentOf(results, 1)->itemsPresent, 44);
    QCOMPARE(findingOf(results, 2, Incomplete),
             QString("вопросов с ответом: 20 из 45; без ответа, которого требует экран вопросов: "
                     "24"));
    QCOMPARE(results.counts.at(Incomplete), 1);
}

void TestCollectQuality::territoryOfFolder_data()
{
    QTest::addColumn<QList<int>>("territories");
    QTest::addColumn<QList<int>>("flagged");
    // The second list holds file numbers from 1: the third file, with territory 7, stands against
    // four with territory 2.
    QTest::newRow("one of five elsewhere") << QList<int>{2, 2, 7, 2, 2} << QList<int>{3};
    QTest::newRow("one against one: no majority") << QList<int>{2, 7} << QList<int>{};
    QTest::newRow("two against two against one") << QList<int>{2, 2, 7, 7, 9} << QList<int>{};
    QTest::newRow("all alike") << QList<int>{4, 4, 4} << QList<int>{};
}

void TestCollectQuality::territoryOfFolder()
{
    QFETCH(QList<int>, territories);
    QFETCH(QList<int>, flagged);
    Survey survey;
    const std::vector<int> options = cycling(5);
    for (int i = 0; i < territories.size(); ++i)
        survey.add(QString("in/Школа 1/ПК 1/%1.dat").arg(10000000 + 100 * i),
                   answers28(options, "14.03.2017", territories[i]));
    // A folder beside it, of another territory, changes nothing.
    survey.add("in/Школа 2/20000000.dat", answers28(options, "14.03.2017", 30));
    const QualityResults results = survey.results();
    // The fetched variable hides the helper function of the same name, hence the leading "::". The
    // file from the neighbouring folder has the number after the last of the list, so flagging it
    // would show up here.
    QCOMPARE(::flagged(results, WrongTerritory), std::set<int>(flagged.begin(), flagged.end()));
    // The text is spelled out for territories 7 and 2 and for four of five files. A new row with a
    // flagged file must keep those figures or bring its own text.
    if (!flagged.isEmpty())
        QCOMPARE(findingOf(results, flagged.first(), WrongTerritory),
                 QString("территория 7 «%1», а у 4 из 5 анкет этой папки — 2 «%2»")
                     .arg(codebook().territoryName(7), codebook().territoryName(2)));
}

void TestCollectQuality::saveTimeOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("seconds");
    // The name keeps the last digit of the day and of the hour, then two digits each for minutes
    // and seconds. 4|9|05|07 gives day digit 4 and 9 × 3600 + 5 × 60 + 7 = 32707 seconds.
    QTest::newRow("day 14, 09:05:07.004") << "49050704.dat" << 4 << 9 * 3600 + 5 * 60 + 7;
    // Hour 23 leaves only its last digit 3, so the time counts from the start of a ten-hour span,
    // not of the day.
    QTest::newRow("day 31, 23:59:58.987") << "13595898.dat" << 1 << 3 * 3600 + 59 * 60 + 58;
    QTest::newRow("upper-case extension") << "30000000.DAT" << 3 << 0;
    QTest::newRow("minute 61") << "10610000.dat" << -1 << -1;
    QTest::newRow("a copy's name") << "49050704 (2).dat" << -1 << -1;
    QTest::newRow("seven digits") << "4905070.dat" << -1 << -1;
}

void TestCollectQuality::saveTimeOfName()
{
    QFETCH(QString, name);
    QFETCH(int, day);
    QFETCH(int, seconds);
    // Qualified with the namespace because the test slot of the same name would otherwise be found
    // first.
    const std::optional<SaveTime> time = collect::saveTimeOfName(name);
    QCOMPARE(time.has_value(), day >= 0);
    if (time) {
        QCOMPARE(time->dayUnits, day);
        QCOMPARE(time->seconds, seconds);
    }
}

// One workstation's saves on 14 March: 00:50:00, 30 s later, much later;
// 09:59:59 and 10:01:00, which the names give as 9:59:59 and 0:01:00; a
// file saved on another date; and a second workstation, apart.
void TestCollectQuality::pace()
{
    Survey survey;
    const std::vector<int> options = cycling(5);
    const QStringList names{"40050000.dat", "40053000.dat", "45000000.dat", "49595900.dat",
                            "40010000.dat"};
    // The "%2" in the folder's name must come through into the finding unchanged; a text built by
    // chained arg() calls would take it for a place marker.
    for (const QString &name : names)
        survey.add("in/ПК 1 %2/" + name, answers28(options));
    // Day 24 ends in 4 like day 14, so the name alone cannot tell the dates apart; the date inside
    // the file has to.
    const int otherDate = survey.add("in/ПК 1 %2/40051000.dat", answers28(options, "24.03.2017"));
    const int otherFolder = survey.add("in/ПК 2/40051000.dat", answers28(options));
    const QualityResults results = survey.results();
    // File 5 shows the wrap at ten hours: 0:01:00 after 9:59:59 is 36060 − 35999 = 61 s. The two
    // files named 40051000 would fall between files 1 and 2 if date or folder were ignored, and
    // file 2's finding would then name another predecessor.
    QCOMPARE(flagged(results, Pace), (std::set<int>{2, 5}));
    QVERIFY(!(respondentOf(results, otherDate)->flags & Pace));
    QVERIFY(!(respondentOf(results, otherFolder)->flags & Pace));
    // The limit is 44 answered items × 3 s = 132 s, and 30 s is below it.
    QCOMPARE(findingOf(results, 2, Pace),
             QString(
                 "сохранена через 30 с после файла «in/ПК 1 %2/40050000.dat» той же папки "
                 "(респондент 40050000-C18ED9); на вопросы с ответом (44) нужно не меньше 132 с"));
    QCOMPARE(findingOf(results, 5, Pace),
             QString(
                 "сохранена через 61 с после файла «in/ПК 1 %2/49595900.dat» той же папки "
                 "(респондент 49595900-C18ED9); на вопросы с ответом (44) нужно не меньше 132 с"));

    // A documented default, overridable: at one second an item, 61 s pass.
    QualityOptions quick;
    // The limit drops to 44 × 1 = 44 s: 30 s is still too fast, 61 s is not.
    quick.secondsPerItem = 1;
    Survey again(quick);
    for (const QString &name : names)
        again.add("in/ПК 1/" + name, answers28(options));
    QCOMPARE(flagged(again.results(), Pace), (std::set<int>{2}));
}

void TestCollectQuality::nothingToCompare_data()
{
    QTest::addColumn<QList<QStringList>>("files");
    // The first respondent answers statements 1 to 22 and the second 23 to 44, so both have half
    // the items but none in common.
    std::vector<int> first(44, 0), second(44, 0);
    for (int n = 0; n < 22; ++n) {
        first[size_t(n)] = n % 5 + 1;
        second[size_t(n) + 22] = n % 5 + 1;
    }
    QTest::newRow("one respondent") << QList<QStringList>{answers28(first)};
    QTest::newRow("two without an item in common")
        << QList<QStringList>{answers28(first), answers28(second)};
    QTest::newRow("a rejected file beside one respondent")
        << QList<QStringList>{answers28(first), QStringList{"14.03.2017", "15", "1", "2"}};
}

// No flag, no share, no division by zero; rejected files are not counted.
void TestCollectQuality::nothingToCompare()
{
    QFETCH(QList<QStringList>, files);
    Survey survey;
    int respondents = 0;
    // The comparison binds tighter than "+=", so each accepted file adds 1 and a rejected one 0.
    for (int i = 0; i < files.size(); ++i)
        respondents += survey.add(QString("in/%1.dat").arg(10000000 + i), files[i]) > 0;
    const QualityResults results = survey.results();
    QCOMPARE(int(results.respondents.size()), respondents);
    for (const RespondentQuality &r : results.respondents) {
        QVERIFY(!(r.flags & NearDuplicate));
        // A share of -1 marks that there was no one to compare with, which keeps it apart from a
        // real share of 0.
        QCOMPARE(r.nearShare, -1.0);
        QVERIFY(r.nearRespondent.isEmpty());
    }
    QCOMPARE(results.questionnaires.at(28).respondents, respondents);
    // With fewer than two respondents there is nothing to derive a threshold from, and a value
    // above 1 flags no one.
    if (respondents < 2)
        QVERIFY(results.questionnaires.at(28).threshold > 1.0);
}

void TestCollectQuality::excludeNames_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("unknown");
    // In these rows -1 stands for a list that was refused; 0 is a valid result, the empty list
    // that excludes nothing.
    QTest::newRow("two names") << "near_duplicate,pace" << int(NearDuplicate | Pace) << "";
    QTest::newRow("rules, blanks, letter case")
        << " quality.Straightline , territory" << int(Straightline | WrongTerritory) << "";
    QTest::newRow("nothing") << "" << 0 << "";
    QTest::newRow("unknown") << "incomplete,speeding" << -1 << "speeding";
}

void TestCollectQuality::excludeNames()
{
    QFETCH(QString, list);
    QFETCH(int, flags);
    QFETCH(QString, unknown);
    QString named;
    // The second argument receives the first name not recognised and stays empty when the list is
    // accepted.
    const std::optional<quint8> parsed = parseQualityFlags(list, &named);
    QCOMPARE(parsed ? int(*parsed) : -1, flags);
    QCOMPARE(named, unknown);
}

// One folder of a workstation run through the program: each flag once, read
// back by the programs the analysts open the outputs with.
void TestCollectQuality::flagsInOutputs()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Returns nothing because QVERIFY leaves the enclosing function with a plain return. The file
    // is flushed and closed as the lambda ends, before the program reads it.
    const auto write = [&](const QString &name, const QStringList &lines) {
        const QString path = dir.filePath("in/Школа 1/ПК 1/" + name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(windows1251(lines));
    };
    QRandomGenerator random(5);
    std::vector<int> copied = drawn(random, Uniform);
    write("40100000.dat", answers28(copied));
    // One answer of 44 changes, so 43 match while the bytes differ: the near-duplicate rule has to
    // find it, not the comparison of files.
    copied[0] = copied[0] % 5 + 1;
    write("41100000.dat", answers28(copied));                                  // near_duplicate
    write("42100000.dat", answers28(std::vector<int>(44, 2)));                 // straightline
    write("43100000.dat", answers28(drawn(random, Uniform)).mid(0, 14));       // incomplete
    write("44100000.dat", answers28(drawn(random, Uniform), "14.03.2017", 9)); // territory
    // The names are save times, and this one is 30 s after 44100000. The other files lie at least
    // half an hour apart, so only this one is too fast.
    write("44103000.dat", answers28(drawn(random, Uniform)));                  // pace
    for (int i = 0; i < 4; ++i)
        write(QString("4%1").arg(5 + i) + "300000.dat", answers28(drawn(random, Uniform)));
    const QMap<QString, QString> expected{{"40100000.dat", "quality.near_duplicate"},
                                          {"41100000.dat", "quality.near_duplicate"},
                                          {"42100000.dat", "quality.straightline"},
                                          {"43100000.dat", "quality.incomplete"},
                                          {"44100000.dat", "quality.territory"},
                                          {"44103000.dat", "quality.pace"},
                                          {"45300000.dat", ""},
                                          {"46300000.dat", ""},
                                          {"47300000.dat", ""},
                                          {"48300000.dat", ""}};

    QProcess collect;
    collect.setWorkingDirectory(dir.path());
    collect.start(COLLECT_PROGRAM, {"in", "-o", "out", "--exclude", "straightline,territory"});
    QVERIFY(collect.waitForFinished(60000));
    QCOMPARE(collect.exitCode(), 0);
    const QString summary = QString::fromLocal8Bit(collect.readAllStandardOutput());
    QVERIFY2(summary.contains("Анкета не заполнена до конца (quality.incomplete): 1\n"),
             qPrintable(summary));
    QVERIFY2(summary.contains("не учтены в частотах отчёта и книги (--exclude), респондентов: 2\n"),
             qPrintable(summary));

    QProcess read;
    read.start("/usr/bin/python3", {COLLECT_TESTS "/read_quality.py", dir.filePath("out")});
    QVERIFY(read.waitForFinished(60000));
    QVERIFY2(read.exitCode() == 0, read.readAllStandardError().constData());
    const QJsonObject outputs = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
    // These outputs hold a line for each of the ten respondents; the other three list only the six
    // with a flag, which is where the 10 and the 6 below come from.
    const QStringList everyRespondent{"csv", "wide", "xlsx", "sqlite"};
    for (const QString &output :
         everyRespondent + QStringList{"findings", "sqlite_findings", "report"}) {
        const QJsonObject byName = outputs.value(output).toObject();
        QCOMPARE(byName.size(), everyRespondent.contains(output) ? 10 : 6);
        for (auto e = expected.begin(); e != expected.end(); ++e) {
            if (!e.value().isEmpty() || everyRespondent.contains(output))
                QCOMPARE(output + ": " + e.key() + " " + byName.value(e.key()).toString(),
                         output + ": " + e.key() + " " + e.value());
        }
    }
    // The report's tallies leave the two out, and list them.
    QCOMPARE(outputs.value("report_base").toString(), QString("8"));
    QCOMPARE(outputs.value("xlsx_base").toDouble(), 8.0);
    QCOMPARE(outputs.value("xlsx_excluded").toArray(),
             QJsonArray({"42100000.dat", "44100000.dat"}));
    QVERIFY2(outputs.value("report_excluded")
                     .toString()
                     .startsWith(
                         "Не учтены в частотах отчёта и книги (--exclude quality.straightline, "
                         "quality.territory), респондентов: 2 (42100000-")
                 && outputs.value("report_excluded").toString().contains(", 44100000-"),
             qPrintable(outputs.value("report_excluded").toString()));

    // The .sav as PSPP lists it.
    QFile syntax(dir.filePath("out/check.sps"));
    QVERIFY(syntax.open(QIODevice::WriteOnly));
    syntax.write(
        "GET FILE='q28.sav'.\nLIST /VARIABLES=file quality_flags quality_items_present.\n");
    syntax.close();
    QProcess pspp;
    pspp.setWorkingDirectory(dir.filePath("out"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fixes the encoding to UTF-8 whatever the machine's locale, since the listed paths hold
    // Cyrillic folder names.
    environment.insert("LC_ALL", "C.UTF-8");
    pspp.setProcessEnvironment(environment);
    pspp.start("pspp", {"-O", "format=csv", "-o", dir.filePath("out/check.csv"),
                        dir.filePath("out/check.sps")});
    QVERIFY(pspp.waitForFinished(60000));
    QFile listed(dir.filePath("out/check.csv"));
    QVERIFY(listed.open(QIODevice::ReadOnly));
    QMap<QString, QString> sav;
    // Only lines of three fields that begin with a .dat path are data; headings and blank lines
    // drop out. Splitting at commas works because these folder and file names hold none.
    for (const QString &line : QString::fromUtf8(listed.readAll()).split('\n')) {
        const QStringList fields = line.split(',');
        if (fields.size() == 3 && fields[0].endsWith(".dat"))
            sav.insert(QFileInfo(fields[0]).fileName(), fields[1].trimmed());
    }
    QCOMPARE(sav, expected);
}

QTEST_GUILESS_MAIN(TestCollectQuality)
#include "tst_collect_quality.moc"
