#pragma once

// Synthetic surveys of questionnaire 28 whose truth is known, drawn from a
// seed: honest respondents who share a trait, as real attitude scales do,
// copies of them with a few answers changed, and a falsifier's questionnaires
// made from one template; and the quality check given their result files as a
// run gives them. The quality test and the simulation tool in bench/ draw
// from the same worlds.

#include "checks/duplicates.h"
#include "checks/quality.h"

#include <QByteArray>
#include <QDate>
#include <QRandomGenerator>
#include <QStringList>

#include <vector>

namespace worlds {

// The options (1 «Да» to 5 «Нет») given to questionnaire 28's 44 statements.
using Answers = std::vector<int>;
constexpr int Statements = 44;

enum class World {
    Independent, // every statement answered on its own, as often «Да» as in the others
    OneTrait,    // one trait, ordered logit with a loading of 1.5 on every statement
    Schools,     // the same in schools of 25, each with its own mean trait and statements
};
const char *worldName(World world);

struct Respondent
{
    Answers answers;
    int school = 0; // 0-based, 25 respondents each, in the order drawn
};

// Honest respondents of a world.
std::vector<Respondent> honest(World world, int respondents, QRandomGenerator &random);

// The answers with `changes` statements, chosen at random, answered otherwise.
Answers changed(const Answers &answers, int changes, QRandomGenerator &random);

// Saves of one sitting at a workstation from `start`, a second of the day:
// each 3 to 10 minutes after the one before.
std::vector<int> sitting(int start, int respondents, QRandomGenerator &random);

// The name of a file saved on the 14th at this second of the day: the units
// digits of the day and of the hour, minutes, seconds, and two digits of the
// milliseconds that tell apart the saves of one second.
QString savedAt(int seconds, int hundredths = 0);

// Questionnaire 28's result file with these answers.
QStringList lines28(const Answers &answers, const QDate &date = QDate(2017, 3, 14),
                    int territory = 2);

// Files given to the quality check as a run gives them: checked, copies told
// apart, each respondent named by its identifier.
class Survey
{
public:
    explicit Survey(const collect::QualityOptions &options = {});

    // The file's number from 1, as file_id counts, or 0 for a file that is
    // not a respondent.
    int add(const QString &path, const QStringList &lines);
    int add(const QString &path, const QByteArray &bytes);

    collect::QualityResults results(int threads = 3) { return m_check.results(threads); }

private:
    collect::QualityCheck m_check;
    collect::Duplicates m_duplicates;
    int m_index = 0;
};

const collect::Codebook &codebook();

} // namespace worlds
