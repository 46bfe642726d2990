#pragma once

// What the setup screen's lists offer and how a choice in them becomes the
// questionnaire, territory and age-group codes. The surveys and categories,
// and which of them ask the age, are the questionnaire registry's.

#include <QList>
#include <QStringList>

namespace setup {

const QStringList &territories();         // 40 entries
const QStringList &kindergartenAnswers(); // "Да", "Нет"

// The code of the questionnaire of the positions chosen in the survey and
// category lists; 0 where there is none.
int questionnaireCode(int survey, int category);

// The school-grade surveys ask a parent or a pupil for the pupil's age, and
// grade 1 moreover whether the child attended kindergarten.
bool asksAge(int survey, int category);
bool asksKindergarten(int survey, int category);

// The four age entries offered for a questionnaire that asks the age.
QStringList ageOptions(int questionnaireCode);

// The sheet's age-group code from the positions chosen in the age and
// kindergarten lists; 1 for a questionnaire that asks no age.
int ageGroupCode(int questionnaireCode, int age, int kindergarten);

// An age-group code with the positions in the age and kindergarten lists
// that give it; -1 for a list that the questionnaire does not ask.
struct AgeGroup
{
    int code = 1;
    int age = -1;
    int kindergarten = -1;
};

// Every age-group code that the setup screen can write for the questionnaire,
// by age position and then kindergarten position; the one code 1 where no age
// is asked.
QList<AgeGroup> ageGroups(int questionnaireCode);

// The children's questionnaires are never opened from the setup screen.
bool opensQuestionnaire(int questionnaireCode);

// The survey and category that a build presets and locks.
struct Presets
{
    int survey = -1;   // position in registry::surveys(), -1 for a free list
    int category = -1; // position in registry::categories(), -1 for a free list

    bool locksLists() const { return survey >= 0 && category >= 0; }
};

// The presets this program was built with.
Presets buildPresets();

} // namespace setup
