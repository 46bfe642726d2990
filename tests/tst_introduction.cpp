/*
 * Checks the introduction texts of the questionnaires in two ways: as the lines introductionLines
 * returns for a code, and as the text a TInfoForm shows for the code in its SurveySession. The
 * data functions rebuild the expected lines from shared sentences, so a sentence common to many
 * codes is written once and compared for each of them. The form tests set the session's code, open
 * the form, and then read the memo, click, close or press Escape. Comparisons are exact, down to
 * the double blanks in some sentences, so the Russian literals are test data and not free to be
 * tidied.
 */
#include "intro/infoscreen.h"
#include "intro/introtexts.h"
#include "questionnaire/registry.h"
#include "questionnaire/surveysession.h"

#include <QPushButton>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace {

const QString Anonymous = QStringLiteral(
    "Анкета носит анонимный характер. Ответы на вопросы анкеты будут использованы ТОЛЬКО в "
    "научных целях и в обобщенном виде.");
// The two blanks in "возврата к  вопросам" belong to the expected text. Reducing them to one makes
// textOfCode fail for the codes that use this sentence.
const QString ReturnToQuestions = QStringLiteral(
    "Программа электронного анкетирования предполагает возможность неоднократного возврата к  "
    "вопросам при помощи кнопки \"Предыдущий\", если Вы не уверены в варианте ответа и решили "
    "изменить его.");
const QString NoTimeLimit = QStringLiteral("Время для заполнения анкеты не ограничено программой.");
const QString PressOk =
    QStringLiteral("Переход к анкетированию осуществляется с нажатия кнопки \"ОК\".");

const QStringList SatisfactionRules = {
    QStringLiteral("Просим Вас ответить на ВСЕ вопросы, потому что только в этом случае возможно "
                   "сохранение анкеты."),
    QStringLiteral("Для ответа на вопрос Вам необходимо поставить галочку в специальном окошке "
                   "напротив выбранного Вами варианта ответа. Для ответов на вопросы, "
                   "предполагающих выбор нескольких вариантов, в скобках имеются "
                   "дополнительные инструкции."),
    QStringLiteral("При выборе варианта ответа \"другое\" Вам необходимо отобразить текст своего "
                   "варианта в специально выведенном окошке."),
    ReturnToQuestions,
    NoTimeLimit,
    PressOk,
};

// Differs from the first satisfaction rule just in its ending: there the questionnaire is saved,
// here the chosen answers. The two are therefore kept as separate literals.
const QString SocialAnswerAll = QStringLiteral(
    "Просим Вас ответить на ВСЕ вопросы, потому что только в этом случае возможно сохранение "
    "выбранных Вами вариантов.");

// The 24 questionnaires that have an introduction.
QList<int> codesWithText()
{
    QList<int> codes;
    // 10 to 36 are 27 codes; leaving out 15, 21 and 24 gives 24. The same three codes appear in
    // noText_data, so a text added for one of them means changing both places.
    for (int code = 10; code <= 36; ++code) {
        if (code != 15 && code != 21 && code != 24)
            codes.append(code);
    }
    return codes;
}

// Reads the text back from the form's memo, one string per paragraph, so that it can be compared
// directly with the result of introductionLines.
QStringList memoLines(const TInfoForm &form)
{
    const QTextDocument *document = form.findChild<QTextEdit *>("InfoMemo")->document();
    // An empty QTextDocument still has one block. Without this check the loop would return a list
    // with one empty string, which does not equal the empty list that introductionLines gives for
    // a code without text.
    if (document->isEmpty())
        return {};
    QStringList lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

// Alignment is stored per paragraph in a QTextDocument, so a memo can be centred in its first line
// and not in the next. That is why each block is looked at.
bool allLinesCentred(const TInfoForm &form)
{
    const QTextDocument *document = form.findChild<QTextEdit *>("InfoMemo")->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!(block.blockFormat().alignment() & Qt::AlignHCenter))
            return false;
    }
    return true;
}

// Uses open() and not exec(), because exec() would not return until the dialog is closed and the
// test could not go on. The result is false if the window does not appear in time, so callers wrap
// the call in QVERIFY.
bool showIntroduction(TInfoForm &form)
{
    form.open();
    return QTest::qWaitForWindowExposed(&form);
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once per
// row.
class TestIntroduction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textOfCode_data();
    void textOfCode();
    void satisfactionGreetingBlanks_data();
    void satisfactionGreetingBlanks();
    void everyTextHasElevenLines_data();
    void everyTextHasElevenLines();
    void fourteenDistinctTexts();
    void noText_data();
    void noText();

    void showingTwiceKeepsOneText();
    void codeChangeChangesText_data();
    void codeChangeChangesText();
    void okButtonAccepts();
    void closeBoxCloses();
    void escapeDoesNotClose_data();
    void escapeDoesNotClose();
};

// The greeting of a satisfaction questionnaire: the addressee, the survey,
// then one sentence that names the survey again.
QString satisfactionGreeting(const QString &addressee, const QString &blanks, const QString &sector)
{
    // The blanks argument is the whole gap between "изучение" and "удовлетворенности", since
    // neither literal next to it has a blank at that end. Passing an empty string would join the
    // two words.
    return addressee
           + QStringLiteral("! Просим Вас ответить на вопросы анкеты, которая направлена "
                            "на изучение")
           + blanks + QStringLiteral("удовлетворенности населения качеством ") + sector
           + QStringLiteral(" образования. Ваше мнение поможет разработать мероприятия по "
                            "совершенствованию системы образования Кемеровской области.");
}

void TestIntroduction::textOfCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines");

    // The questionnaire of this build, line by line.
    QTest::newRow("28 parents, grade 6")
        << 28
        << QStringList{
               Anonymous,
               QString(),
               QStringLiteral("АНКЕТА ДЛЯ РОДИТЕЛЕЙ"),
               QStringLiteral("Оценка сформированности социального опыта"),
               QString(),
               QStringLiteral("Уважаемые родители! Просим Вас ответить на вопросы анкеты, "
                              "которая направлена на изучение сформированности социального "
                              "опыта детей. Ваше мнение поможет разработать мероприятия по "
                              "совершенствованию системы образования Кемеровской области."),
               QStringLiteral("Оцените каждое утверждение по результатам наблюдения за Вашим "
                              "ребенком, поставив галочку в специальном окошке напротив "
                              "выбранного Вами варианта ответа."),
               SocialAnswerAll,
               ReturnToQuestions,
               NoTimeLimit,
               PressOk,
           };

    // Every other text: the lines in which it differs from the others. The
    // satisfaction texts differ in the heading, the survey and the greeting.
    struct SatisfactionText
    {
        // Also names the data row, so a failure is reported under the code, for example
        // textOfCode(16).
        int code;
        const char *heading;
        const char *survey;
        QString greeting;
    };
    const QString single = QStringLiteral(" ");
    const QString doubled = QStringLiteral("  ");
    const char *additional = "Удовлетворенность населения качеством дополнительного образования";
    const char *preschool = "Удовлетворенность населения качеством дошкольного образования";
    const char *general = "Удовлетворенность населения качеством общего образования";
    // Code 10 has a single blank in its greeting and the other seven have two.
    // satisfactionGreetingBlanks checks the same difference on its own, without the helper that
    // builds these greetings.
    const SatisfactionText satisfaction[] = {
        {10, "АНКЕТА ДЛЯ РОДИТЕЛЕЙ", additional,
         satisfactionGreeting("Уважаемые родители", single, "дополнительного")},
        {11, "АНКЕТА ДЛЯ ПЕДАГОГА", additional,
         satisfactionGreeting("Уважаемые учителя", doubled, "дополнительного")},
        {12, "АНКЕТА ДЛЯ УЧАЩЕГОСЯ", additional,
         satisfactionGreeting("Уважаемые ребята", doubled, "дополнительного")},
        {13, "АНКЕТА ДЛЯ РОДИТЕЛЕЙ", preschool,
         satisfactionGreeting("Уважаемые родители", doubled, "дошкольного")},
        {14, "АНКЕТА ДЛЯ ВОСПИТАТЕЛЕЙ", preschool,
         satisfactionGreeting("Уважаемые воспитатели", doubled, "дошкольного")},
        {16, "АНКЕТА ДЛЯ РОДИТЕЛЕЙ", general,
         satisfactionGreeting("Уважаемые родители", doubled, "общего")},
        {17, "АНКЕТА ДЛЯ УЧИТЕЛЯ", general,
         satisfactionGreeting("Уважаемые учителя", doubled, "общего")},
        {18, "АНКЕТА ДЛЯ ОБУЧАЮЩЕГОСЯ", general,
         satisfactionGreeting("Уважаемые ребята", doubled, "общего")},
    };
    // Five lines come from the row (anonymity, heading, survey, an empty line, greeting) and six
    // from SatisfactionRules, which makes eleven. The greeting thus has index 4, where
    // satisfactionGreetingBlanks looks for it.
    for (const SatisfactionText &text : satisfaction) {
        QTest::addRow("%d", text.code)
            << text.code
            << QStringList{Anonymous, QString::fromUtf8(text.heading),
                           QString::fromUtf8(text.survey), QString(), text.greeting}
                   + SatisfactionRules;
    }

    // The social-experience texts differ in the heading, the greeting and the
    // instruction; the fourth-graders are also addressed as "ты" in lines 8 and 9.
    const QString greetParents = QStringLiteral(
        "Уважаемые родители! Просим Вас ответить на вопросы анкеты, которая направлена на "
        "изучение сформированности социального опыта детей. Ваше мнение поможет разработать "
        "мероприятия по совершенствованию системы образования Кемеровской области.");
    const QString greetTeachers = QStringLiteral(
        "Уважаемые учителя! Просим Вас ответить на вопросы анкеты, которая направлена на "
        "изучение сформированности социального опыта обучающихся. Ваше мнение поможет "
        "разработать мероприятия по совершенствованию системы образования Кемеровской "
        "области.");
    const QString greetPupils = QStringLiteral(
        "Уважаемые ребята! Предлагаем вам принять участие в очень важном исследовании -  "
        "изучении социального опыта. Ваши ответы помогут проанализировать сложившуюся в "
        "образовании ситуацию, оценить качество получаемого Вами образования.");
    const QString observeChild = QStringLiteral(
        "Оцените каждое утверждение по результатам наблюдения за Вашим ребенком, поставив "
        "галочку в специальном окошке напротив выбранного Вами варианта ответа.");
    const QString mostChildren =
        QStringLiteral("Оцените каждое утверждение с позиции большинства детей, поставив галочку в "
                       "специальном окошке напротив выбранного Вами варианта ответа.");
    const QString ratePlease = QStringLiteral(
        "Оцените, пожалуйста, каждое утверждение, поставив галочку в специальном окошке "
        "напротив выбранного Вами варианта ответа.");
    const QStringList socialRules{SocialAnswerAll, ReturnToQuestions, NoTimeLimit, PressOk};
    // Replaces socialRules for the fourth-graders and must keep its four lines in the same order.
    // The second one has the double blank as well, because everyTextHasElevenLines looks for it at
    // index 8 in this text too.
    const QStringList childRules{
        QStringLiteral("Просим тебя ответить на ВСЕ вопросы, потому что только в этом случае "
                       "возможно сохранение выбранных тобой вариантов."),
        QStringLiteral("Программа электронного анкетирования предполагает возможность "
                       "неоднократного возврата к  вопросам при помощи кнопки \"Предыдущий\", "
                       "если ты не уверен в варианте ответа и решил изменить его."),
        NoTimeLimit,
        PressOk,
    };

    struct SocialText
    {
        // Codes that share one text, word for word. Each gets its own data row, so a failure names
        // the code and not just the group.
        QList<int> codes;
        const char *heading;
        QString greeting;
        QString instruction;
        QStringList rules;
    };
    // Code 29 has the greeting, instruction and rules of 23, 26, 32 and 35 but the heading
    // "ПЕДАГОГОВ" in place of "УЧИТЕЛЕЙ", so it cannot join their group. Code 28 is absent because
    // its text is written out in full above.
    const SocialText social[] = {
        {{19, 22, 25, 31, 34}, "АНКЕТА ДЛЯ РОДИТЕЛЕЙ", greetParents, observeChild, socialRules},
        {{20},
         "АНКЕТА ДЛЯ ПЕДАГОГОВ",
         QStringLiteral("Уважаемые педагоги! Просим Вас ответить на вопросы анкеты, которая "
                        "направлена на изучение сформированности социального опыта детей. Ваше "
                        "мнение поможет разработать мероприятия по совершенствованию системы "
                        "образования Кемеровской области."),
         mostChildren,
         socialRules},
        {{23, 26, 32, 35}, "АНКЕТА ДЛЯ УЧИТЕЛЕЙ", greetTeachers, mostChildren, socialRules},
        {{27},
         "АНКЕТА ДЛЯ ОБУЧАЮЩИХСЯ 4-х классов",
         QStringLiteral("Дорогой друг! Предлагаем тебе принять участие в очень важном "
                        "исследовании. Мы хотим узнать о том, что ты знаешь и умеешь, о твоих "
                        "интересах и о многом другом."),
         QStringLiteral("Напротив каждого утверждения поставь, пожалуйста, галочку в той графе, "
                        "которая соответствует твоему выбору."),
         childRules},
        {{29}, "АНКЕТА ДЛЯ ПЕДАГОГОВ", greetTeachers, mostChildren, socialRules},
        {{30, 33, 36}, "АНКЕТА ДЛЯ ОБУЧАЮЩИХСЯ", greetPupils, ratePlease, socialRules},
    };
    for (const SocialText &text : social) {
        for (int code : text.codes) {
            QTest::addRow("%d", code)
                << code
                << QStringList{Anonymous,
                               QString(),
                               QString::fromUtf8(text.heading),
                               QStringLiteral("Оценка сформированности социального опыта"),
                               QString(),
                               text.greeting,
                               text.instruction}
                       + text.rules;
        }
    }
}

void TestIntroduction::textOfCode()
{
    QFETCH(int, code);
    QFETCH(QStringList, lines);

    const QStringList actual = introductionLines(code);
    // A failed QCOMPARE leaves the function, so a list that is too short stops here and at(i)
    // below is not reached with an index beyond its end.
    QCOMPARE(actual.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(actual.at(i), lines.at(i));
}

void TestIntroduction::satisfactionGreetingBlanks_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("wording");

    const QString single = QStringLiteral("изучение удовлетворенности");
    const QString doubled = QStringLiteral("изучение  удовлетворенности");
    // Code 10 is the one exception among the satisfaction texts. Giving all eight codes the same
    // spacing would break either this row or the seven below.
    QTest::newRow("10") << 10 << single;
    for (int code : {11, 12, 13, 14, 16, 17, 18})
        QTest::addRow("%d", code) << code << doubled;
}

void TestIntroduction::satisfactionGreetingBlanks()
{
    QFETCH(int, code);
    QFETCH(QString, wording);

    // value(4) yields an empty string when the list is shorter than five lines, so a missing text
    // fails this check instead of stopping the program as at(4) could.
    QVERIFY(introductionLines(code).value(4).contains(wording));
}

// Every questionnaire that the setup screen opens, a new one too.
void TestIntroduction::everyTextHasElevenLines_data()
{
    QTest::addColumn<int>("code");
    // The rows come from the registry and not from codesWithText, so a questionnaire added there
    // is tested without a change here, and fails until it has an introduction of eleven lines.
    for (const registry::Questionnaire &questionnaire : registry::questionnaires()) {
        if (questionnaire.opens())
            QTest::addRow("%d", questionnaire.code) << questionnaire.code;
    }
}

void TestIntroduction::everyTextHasElevenLines()
{
    QFETCH(int, code);

    const QStringList lines = introductionLines(code);
    QCOMPARE(lines.size(), 11);
    // Index 8 is the sentence about returning to earlier questions in both layouts: 5 lines plus
    // the fourth satisfaction rule, or 7 lines plus the second social rule.
    QVERIFY(lines.at(8).contains(QStringLiteral("возврата к  вопросам")));
}

void TestIntroduction::fourteenDistinctTexts()
{
    // A set keeps equal lists once, so its size is the number of different texts: eight
    // satisfaction texts and six social ones. Of the 24 codes, 13 fall into the three sharing
    // groups below; 3 groups and 11 single codes again give 14.
    QSet<QStringList> texts;
    for (int code : codesWithText())
        texts.insert(introductionLines(code));
    QCOMPARE(texts.size(), 14);

    // The versions that share a text: parents, teachers of grades 1, 4, 9
    // and 11, pupils of grades 6, 9 and 11.
    const QList<QList<int>> sharing = {{19, 22, 25, 28, 31, 34}, {23, 26, 32, 35}, {30, 33, 36}};
    for (const QList<int> &group : sharing) {
        for (int code : group)
            QCOMPARE(introductionLines(code), introductionLines(group.first()));
    }
}

void TestIntroduction::noText_data()
{
    QTest::addColumn<int>("code");
    // 15, 21 and 24 are the gaps inside the range, 9 and 37 lie just outside its ends, and 0
    // stands for a code far below it. For all of them the answer is an empty list, not a list with
    // an empty line.
    for (int code : {15, 21, 24, 0, 9, 37})
        QTest::addRow("%d", code) << code;
}

void TestIntroduction::noText()
{
    QFETCH(int, code);
    QVERIFY(introductionLines(code).isEmpty());
}

void TestIntroduction::showingTwiceKeepsOneText()
{
    SurveySession session;
    session.questionnaireCode = 28;
    TInfoForm form(session);

    QVERIFY(showIntroduction(form));
    // accept() hides the dialog but the object lives on, so the second opening works on a memo
    // that is already filled. If the text were appended and not replaced, the memo would hold more
    // than the eleven lines expected below.
    form.accept();
    QVERIFY(showIntroduction(form));

    const QStringList lines = memoLines(form);
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines, introductionLines(28));
    QVERIFY(allLinesCentred(form));
}

void TestIntroduction::codeChangeChangesText_data()
{
    QTest::addColumn<int>("firstCode");
    QTest::addColumn<int>("secondCode");

    QTest::newRow("28 then 10") << 28 << 10;
    // The change to a code without a text must clear the memo. Otherwise the lines of code 27
    // would still be there while introductionLines(15) is empty.
    QTest::newRow("27 then 15, no text") << 27 << 15;
}

void TestIntroduction::codeChangeChangesText()
{
    QFETCH(int, firstCode);
    QFETCH(int, secondCode);

    SurveySession session;
    session.questionnaireCode = quint8(firstCode);
    TInfoForm form(session);
    QVERIFY(showIntroduction(form));
    QCOMPARE(memoLines(form), introductionLines(firstCode));
    form.accept();

    // The session changes after the form was constructed, so the form has to look at the code
    // again each time it is shown. Reading it once in the constructor would leave the first text
    // in place.
    session.questionnaireCode = quint8(secondCode);
    QVERIFY(showIntroduction(form));
    QCOMPARE(memoLines(form), introductionLines(secondCode));
}

void TestIntroduction::okButtonAccepts()
{
    SurveySession session;
    session.questionnaireCode = 28;
    TInfoForm form(session);
    QVERIFY(showIntroduction(form));

    auto *button = form.findChild<QPushButton *>("CloseButton");
    // findChild returns null if no button has this object name. The check turns a renamed button
    // into a test failure before the pointer is used.
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("ОК"));
    QTest::mouseClick(button, Qt::LeftButton);

    QVERIFY(!form.isVisible());
    // Hiding alone does not tell acceptance from rejection, so the dialog's result is compared as
    // well.
    QCOMPARE(form.result(), int(QDialog::Accepted));
}

void TestIntroduction::closeBoxCloses()
{
    SurveySession session;
    session.questionnaireCode = 28;
    TInfoForm form(session);
    QVERIFY(showIntroduction(form));

    // close() returns true when the widget accepted its close event, so a form that refused to
    // close would already fail here.
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
}

void TestIntroduction::escapeDoesNotClose_data()
{
    QTest::addColumn<QString>("target");
    // The key goes to the widget under test, and a widget that ignores it passes it on to its
    // parent. Both children are tried because a button and a text edit handle keys differently on
    // the way to the form.
    QTest::newRow("on the button") << QStringLiteral("CloseButton");
    QTest::newRow("on the text") << QStringLiteral("InfoMemo");
}

void TestIntroduction::escapeDoesNotClose()
{
    QFETCH(QString, target);

    SurveySession session;
    session.questionnaireCode = 28;
    TInfoForm form(session);
    QVERIFY(showIntroduction(form));

    // A plain QDialog rejects itself on Escape. This form has to stay open, so that a stray key
    // press does not skip the introduction.
    QTest::keyClick(form.findChild<QWidget *>(target), Qt::Key_Escape);
    QVERIFY(form.isVisible());
}

QTEST_MAIN(TestIntroduction)
#include "tst_introduction.moc"
