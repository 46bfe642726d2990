/*
 * Draws respondents from a seeded generator and turns their answers into result files for the
 * quality check. honest() makes the answers from a logit model, changed() makes near copies of
 * them, sitting() and savedAt() give times and file names, and lines28() writes the file that
 * Survey::add() checks and hands on. The generator is passed by reference through all the draws,
 * so a seed gives the same survey only while the order of the draws stays the same.
 */
#include "surveyworlds.h"

#include "fixtures.h"
#include "checks/filecheck.h"

#include <QFileInfo>
#include <QTime>

#include <cmath>

using namespace collect;

namespace worlds {

namespace {

constexpr int SchoolSize = 25;
constexpr double Loading = 1.5;
// Cumulative logits of «Да», «Да» or «Скорее да», … at the mean trait: 43 %,
// 70 %, 85 % and 93 % of a statement's answers.
constexpr double Cuts[4] = {-0.28, 0.85, 1.73, 2.59};
constexpr double StatementSpread = 0.5; // of a statement's cuts around those
constexpr double SchoolTrait = 0.5;     // of a school's mean trait
constexpr double SchoolStatement = 0.3; // of a school's cuts of each statement

double normal(QRandomGenerator &random)
{
    const double u = 1.0 - random.generateDouble(); // in (0, 1]
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * random.generateDouble());
}

double logistic(double x)
{
    return 1.0 / (1.0 + std::exp(-x));
}

// The option of a respondent at `trait` on a statement whose cuts are shifted by `shift`.
int option(double trait, double shift, QRandomGenerator &random)
{
    // One draw is held against rising cumulative probabilities. At trait 0 and shift 0 a draw of
    // 0.6 is above 0.43 but below 0.70, so the option is 2; a higher trait raises each of them and
    // moves answers towards 1.
    const double u = random.generateDouble();
    for (int k = 0; k < 4; ++k) {
        if (u < logistic(Loading * trait + Cuts[k] + shift))
            return k + 1;
    }
    // Above the last cut, about 7 % of answers at the mean trait.
    return 5;
}

} // namespace

const char *worldName(World world)
{
    switch (world) {
    case World::Independent:
        return "independent";
    case World::OneTrait:
        return "one trait";
    case World::Schools:
        return "schools of 25";
    }
    return "";
}

std::vector<Respondent> honest(World world, int respondents, QRandomGenerator &random)
{
    // Drawn once for the whole survey, so that all respondents meet the same easier and harder
    // statements.
    std::vector<double> shift(Statements);
    for (double &s : shift)
        s = StatementSpread * normal(random);
    std::vector<Respondent> drawn;
    double schoolTrait = 0;
    std::vector<double> schoolShift(Statements, 0.0);
    for (int i = 0; i < respondents; ++i) {
        Respondent r;
        r.school = i / SchoolSize;
        // Respondents 0, 25, 50 and so on open a new school; the 24 after each share its trait and
        // shifts. In the other worlds both stay 0.
        if (world == World::Schools && i % SchoolSize == 0) {
            schoolTrait = SchoolTrait * normal(random);
            for (double &s : schoolShift)
                s = SchoolStatement * normal(random);
        }
        const double trait = world == World::Independent ? 0.0
                             : world == World::OneTrait  ? normal(random)
                                                         : schoolTrait + normal(random);
        for (int k = 0; k < Statements; ++k)
            r.answers.push_back(option(trait, shift[size_t(k)] + schoolShift[size_t(k)], random));
        drawn.push_back(std::move(r));
    }
    return drawn;
}

Answers changed(const Answers &answers, int changes, QRandomGenerator &random)
{
    Answers copy = answers;
    std::vector<int> order(Statements);
    for (int k = 0; k < Statements; ++k)
        order[size_t(k)] = k;
    // The first steps of a shuffle: each takes a statement from those not yet taken, so exactly
    // `changes` different ones are altered. `changes` must not exceed 44.
    for (int k = 0; k < changes; ++k) {
        std::swap(order[size_t(k)], order[size_t(k) + random.bounded(quint32(Statements - k))]);
        int &given = copy[size_t(order[size_t(k)])];
        // An answer of 5 with a draw of 0 becomes 1, and with a draw of 3 becomes 4; no draw gives
        // 5 back.
        given = (given + int(random.bounded(4u))) % 5 + 1; // any of the four others
    }
    return copy;
}

std::vector<int> sitting(int start, int respondents, QRandomGenerator &random)
{
    std::vector<int> saves{start};
    // Each gap is 180 to 600 seconds. The start is in the result even when no respondents are
    // asked for.
    while (int(saves.size()) < respondents)
        saves.push_back(saves.back() + 180 + int(random.bounded(421u)));
    return saves;
}

QString savedAt(int seconds, int hundredths)
{
    // Second 36305 is 10:05:05 and gives "40050500.dat". 20:05:05 gives the same name, since only
    // the hour's last digit is kept, and seconds beyond a day wrap round midnight.
    const QTime time = QTime(0, 0).addSecs(seconds);
    return QString("4%1%2%3%4.dat")
        .arg(time.hour() % 10)
        .arg(time.minute(), 2, 10, QChar('0'))
        .arg(time.second(), 2, 10, QChar('0'))
        .arg(hundredths, 2, 10, QChar('0'));
}

QStringList lines28(const Answers &answers, const QDate &date, int territory)
{
    QStringList lines{date.toString("dd.MM.yyyy"), "28", "15", QString::number(territory)};
    for (size_t n = 0; n < answers.size(); ++n) {
        // An answer of 0 stands for a statement left out and gets no line; a 3 at index 6 becomes
        // "7,3,1".
        if (answers[n] > 0)
            lines += QString("%1,%2,1").arg(n + 1).arg(answers[n]);
    }
    return lines;
}

const Codebook &codebook()
{
    // Loaded at the first call and then shared by every survey.
    static const Codebook loaded = Codebook::load();
    return loaded;
}

Survey::Survey(const QualityOptions &options) : m_check(codebook(), options) {}

int Survey::add(const QString &path, const QStringList &lines)
{
    return add(path, windows1251(lines));
}

int Survey::add(const QString &path, const QByteArray &bytes)
{
    CheckedFile file;
    // Files that turn out to be no respondents use up a number too: if the second of three is
    // refused, the calls return 1, 0 and 3.
    file.index = m_index++;
    file.source.path = path;
    file.source.name = QFileInfo(path).fileName();
    // The folder without its first part: "in/ПК 1/1.dat" gives "ПК 1".
    file.source.provenance = QFileInfo(path).path().section('/', 1);
    // The check fills in the file from its bytes, so it comes before the search for copies and the
    // identifier.
    checkFile(bytes, codebook(), file);
    m_duplicates.classify(file);
    if (!file.isRespondent())
        return 0;
    file.respondent = respondentIdentifier(file);
    m_check.add(file);
    return file.index + 1;
}

} // namespace worlds
