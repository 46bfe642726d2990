/*
 * Pins the numbers that list positions turn into when a result sheet is begun: questionnaire code,
 * age-group code and territory number. The data functions supply rows, and the test function of
 * the same name runs once for each row, while the other tests compare whole lists in one go.
 * Expected values are written out as literals, so a change to the tables behind the lookups shows
 * as a failure. headerOfTheExample() chains the lookups in the order a start needs them: survey
 * and category give the code, the code gives the age options and the group, and these fill the
 * sheet's header lines.
 */
#include "questionnaire/registry.h"
#include "setup/setupcodes.h"
#include "sheet/responsesheet.h"

#include <QtTest>

using namespace setup;

class TestSetupCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void questionnaireAndAgeGroupCodes_data();
    void questionnaireAndAgeGroupCodes();
    void ageOptionsOfEachGrade_data();
    void ageOptionsOfEachGrade();
    void childrensQuestionnairesAreNotOpened();
    void everyCodeOnce();
    void headerOfTheExample();
    void lists();
};

// Survey i, category c: the questionnaire code and, for each age position,
// the age-group codes (with kindergarten "Да" then "Нет" for grade 1).
void TestSetupCodes::questionnaireAndAgeGroupCodes_data()
{
    QTest::addColumn<int>("survey");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("ageGroups"); // by age 0..3, then kindergarten "Нет" 0..3

    // Group 1 stands for a questionnaire that asks no age. It is repeated four times so that the
    // loop over ages 0 to 3 can index this list like the others.
    const QList<int> none{1, 1, 1, 1};
    const int teacher = 1;
    struct Row
    {
        int survey;
        const char *name;
        int codes[3];
        QList<int> parentAndPupil;
    };
    // Codes run in threes, one per category. Surveys 0 to 5 count from 19, so survey 3 with
    // category 0 gives 19 + 3 * 3 + 0 = 28; surveys 6 to 8 count from 10, so survey 8 with
    // category 2 gives 10 + 3 * 2 + 2 = 18.
    const Row rows[] = {
        {0, "ДОУ", {19, 20, 21}, none},
        {1, "1 класс", {22, 23, 24}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {2, "4 класс", {25, 26, 27}, {10, 11, 12, 13}},
        {3, "6 класс", {28, 29, 30}, {14, 15, 16, 17}},
        {4, "9 класс", {31, 32, 33}, {18, 19, 20, 21}},
        {5, "11 класс", {34, 35, 36}, {22, 23, 24, 25}},
        {6, "дополнительное", {10, 11, 12}, none},
        {7, "дошкольное", {13, 14, 15}, none},
        {8, "общее", {16, 17, 18}, none},
    };
    for (const Row &row : rows) {
        for (int category = 0; category < 3; ++category) {
            // Teachers are asked no age, so category 1 expects group 1 even where the survey has
            // age groups for parents and pupils.
            const QList<int> groups = category == teacher ? none : row.parentAndPupil;
            QTest::addRow("%s, category %d", row.name, category)
                << row.survey << category << row.codes[category] << groups;
        }
    }
}

void TestSetupCodes::questionnaireAndAgeGroupCodes()
{
    QFETCH(int, survey);
    QFETCH(int, category);
    QFETCH(int, code);
    QFETCH(QList<int>, ageGroups);

    QCOMPARE(questionnaireCode(survey, category), code);
    const registry::Questionnaire *questionnaire = registry::find(code);
    QVERIFY(questionnaire);
    QCOMPARE(QString::fromUtf8(questionnaire->survey), registry::surveys().at(survey));
    QCOMPARE(int(questionnaire->category), category);
    // The age lists above begin at 2 or higher, so a leading 1 marks a row without an age
    // question.
    const bool withAge = ageGroups.first() != 1;
    QCOMPARE(asksAge(survey, category), withAge);
    QCOMPARE(asksKindergarten(survey, category), withAge && survey == 1);
    QCOMPARE(ageOptions(code).size(), withAge ? 4 : 0);
    for (int age = 0; age < 4; ++age) {
        for (int kindergarten = 0; kindergarten < 2; ++kindergarten) {
            // Grade 1 has eight codes, the second four for "Нет": age 2 with kindergarten 1 reads
            // entry 2 + 4 * 1 = 6, which is code 8. With four entries the kindergarten value must
            // make no difference.
            const int expected =
                ageGroups.size() == 8 ? ageGroups[age + 4 * kindergarten] : ageGroups[age];
            QCOMPARE(ageGroupCode(code, age, kindergarten), expected);
        }
    }

    // The codes that a file of this questionnaire may hold, each once.
    QList<int> offered;
    for (const AgeGroup &group : setup::ageGroups(code)) {
        offered += group.code;
        QCOMPARE(ageGroupCode(code, group.age, group.kindergarten), group.code);
    }
    // Sorting takes the order of the groups out of the comparison, while a missing or doubled code
    // still fails. A questionnaire without ages offers the single group 1, not four of them.
    std::sort(offered.begin(), offered.end());
    QCOMPARE(offered, withAge ? ageGroups : QList<int>{1});
}

void TestSetupCodes::ageOptionsOfEachGrade_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("grade 1 parent")
        << 22 << QStringList{"6 лет", "7 лет", "8 лет", "другой возраст"};
    QTest::newRow("grade 1 pupil")
        << 24 << QStringList{"6 лет", "7 лет", "8 лет", "другой возраст"};
    QTest::newRow("grade 4") << 25 << QStringList{"9 лет", "10 лет", "11 лет", "другой возраст"};
    QTest::newRow("grade 6") << 28 << QStringList{"11 лет", "12 лет", "13 лет", "другой возраст"};
    QTest::newRow("grade 9") << 33 << QStringList{"14 лет", "15 лет", "16 лет", "другой возраст"};
    QTest::newRow("grade 11") << 34 << QStringList{"16 лет", "17 лет", "18 лет", "другой возраст"};
    QTest::newRow("teacher") << 29 << QStringList{};
    QTest::newRow("preschool") << 19 << QStringList{};
}

void TestSetupCodes::ageOptionsOfEachGrade()
{
    QFETCH(int, code);
    QFETCH(QStringList, options);
    QCOMPARE(ageOptions(code), options);
}

void TestSetupCodes::childrensQuestionnairesAreNotOpened()
{
    QList<int> closed;
    for (const registry::Questionnaire &questionnaire : registry::questionnaires()) {
        QCOMPARE(opensQuestionnaire(questionnaire.code), questionnaire.opens());
        if (!questionnaire.opens())
            closed += questionnaire.code;
    }
    std::sort(closed.begin(), closed.end());
    QCOMPARE(closed, QList<int>({15, 21, 24}));
    // 9 and 37 lie just outside the range 10 to 36, so an unknown code must give false.
    QVERIFY(!opensQuestionnaire(9));
    QVERIFY(!opensQuestionnaire(37));
}

// The codes of the result files already written, each the code of one
// questionnaire, and none besides.
void TestSetupCodes::everyCodeOnce()
{
    QList<int> codes;
    for (const registry::Questionnaire &questionnaire : registry::questionnaires())
        codes += questionnaire.code;
    std::sort(codes.begin(), codes.end());
    QCOMPARE(codes, QList<int>({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}));
}

// Territory "Белово г." and age "12 лет" on the preset survey and category.
void TestSetupCodes::headerOfTheExample()
{
    // indexOf() returns -1 for a text that is not in the list, so the spelling here has to match
    // the entry exactly.
    const int territory = territories().indexOf("Белово г.");
    const int code = questionnaireCode(3, 0);
    const int age = ageOptions(code).indexOf("12 лет");

    ResponseSheet sheet;
    // Grade 6 asks no kindergarten question, hence the -1. "12 лет" is age position 1, giving
    // group 14 + 1 = 15, and territory position 1 is written as number 2.
    sheet.start(QDate(2017, 3, 4), code, ageGroupCode(code, age, -1), territory);
    QCOMPARE(sheet.lines(), QStringList({"04.03.2017", "28", "15", "2"}));
}

void TestSetupCodes::lists()
{
    // The number in the sheet comes from the position in this list, so an inserted or moved entry
    // would change the numbers of its neighbours.
    QCOMPARE(territories().size(), 40);
    QCOMPARE(territories().first(), "Анжеро-Судженск г.");
    QCOMPARE(territories().at(7), "Кемерово г.");
    QCOMPARE(territories().last(), "ККРМОРФ");
    QCOMPARE(registry::surveys(), QStringList({
                                      "Социальный опыт ДОУ",
                                      "Социальный опыт 1 класс",
                                      "Социальный опыт 4 класс",
                                      "Социальный опыт 6 класс",
                                      "Социальный опыт 9 класс",
                                      "Социальный опыт 11 класс",
                                      "Удовлетворенность дополнительным образованием",
                                      "Удовлетворенность дошкольным образованием",
                                      "Удовлетворенность общим образованием",
                                  }));
    QCOMPARE(registry::categories(), QStringList({"Родитель", "Педагог", "Учащийся"}));
}

QTEST_APPLESS_MAIN(TestSetupCodes)
#include "tst_setupcodes.moc"
