#pragma once

// Every questionnaire the program carries, one row each: the code that its
// result files carry, the survey and category that choose it on the setup
// screen, its content, its introduction and whether the setup screen asks the
// pupil's age for it. The setup screen, the question screen, the introduction
// and the collector all read their questionnaires from here.

#include "content/content.h"

#include <QStringList>

#include <array>
#include <vector>

namespace registry {

// The respondent's category, in the order the setup screen lists them.
enum class Category { Parent, Teacher, Pupil };

// The introduction shown before a questionnaire; several share one. The
// children's questionnaires have none: the setup screen never opens them.
enum class Introduction {
    None,
    AdditionalParents,
    AdditionalTeachers,
    AdditionalPupils,
    PreschoolParents,
    PreschoolEducators,
    GeneralParents,
    GeneralTeachers,
    GeneralPupils,
    SocialParents,
    SocialPreschoolStaff,
    SocialTeachers,
    SocialGrade4Pupils,
    SocialGrade6Staff,
    SocialPupils,
};

// The school grade of a questionnaire that asks the pupil's age: the four
// entries of the age list, and the age-group code of the first entry, the
// others counted on from it. Where kindergarten attendance is asked too, the
// children who did not attend are counted one list further on.
struct AgeRule
{
    std::array<const char *, 4> ages;
    int firstGroup;
    bool kindergarten;
};

struct Questionnaire
{
    int code;           // the result file's second header line
    const char *survey; // the setup screen's survey entry
    Category category;
    content::Questionnaire (*content)();
    Introduction introduction;
    const AgeRule *age; // none where no age is asked

    bool opens() const { return introduction != Introduction::None; }
};

// Every questionnaire: the surveys in the order of the setup screen's list,
// the categories of each in theirs.
const std::vector<Questionnaire> &questionnaires();

// The questionnaire of the code, or nullptr.
const Questionnaire *find(int code);
// The questionnaire of the positions chosen in the setup screen's survey and
// category lists, or nullptr.
const Questionnaire *chosen(int survey, int category);

// The survey entries, in the order of their questionnaires.
const QStringList &surveys();
const QStringList &categories(); // in the order of Category

} // namespace registry
