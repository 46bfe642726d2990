// Every text of every questionnaire inside its box on the real question
// screen, in the fonts the screen sets. The boxes have fixed sizes: a
// question, hint or option that needs more room than its label has is cut
// off at the top and bottom, a word wider than its label at the side, and a
// drop-down entry wider than its list when it is chosen.

#include "testsupport.h"

#include "questionnaire/recording.h"
#include "questionnaire/registry.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

using namespace testsupport;

namespace {

// What a label's text lacks of its box, or nothing: the height of the text
// word-wrapped at the label's width, as the label computes it, and the width
// of its widest line, wider than the box where a word cannot be broken.
QString shortfall(const QLabel *label)
{
    QStringList faults;
    const int height = label->heightForWidth(label->width());
    if (height > label->height())
        faults << QStringLiteral("%1 px high, the box %2").arg(height).arg(label->height());
    const QRect box = label->contentsRect();
    const QRect text =
        label->fontMetrics().boundingRect(box, int(label->alignment()) | Qt::TextWordWrap,
                                          label->text());
    if (text.width() > box.width())
        faults << QStringLiteral("%1 px wide, the box %2").arg(text.width()).arg(box.width());
    return faults.join(QStringLiteral(", "));
}

// The room a closed drop-down list has for its chosen entry: its edit field
// as the style lays it out, less the pixel the style leaves on either side.
int entryRoom(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    return field.width() - 2;
}

QString quoted(const QString &text)
{
    return QStringLiteral("«%1»").arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

// The misfits of the item on screen, each named by where it is.
QStringList misfitsOnScreen(const QuestionScreen &screen, const QString &item)
{
    QStringList misfits;
    const auto check = [&](const QString &what, const QLabel *label) {
        const QString fault = shortfall(label);
        if (!fault.isEmpty())
            misfits
                << QStringLiteral("%1, %2 %3: %4").arg(item, what, quoted(label->text()), fault);
    };
    check(QStringLiteral("question"),
          screen.form.findChild<QLabel *>(QStringLiteral("AnswerLabel")));
    check(QStringLiteral("hint"), screen.form.findChild<QLabel *>(QStringLiteral("CommentLabel")));
    for (int n = 1; n <= TAnswersForm::RowCount; ++n) {
        const auto *label = screen.form.findChild<QLabel *>(QStringLiteral("Answer%1").arg(n));
        if (!label->isVisible())
            continue;
        check(QStringLiteral("option %1").arg(n), label);
        const QComboBox *box = screen.box(n);
        if (!box->isVisible())
            continue;
        const int room = entryRoom(box);
        for (int entry = 0; entry < box->count(); ++entry) {
            const int width = box->fontMetrics().horizontalAdvance(box->itemText(entry));
            if (width > room)
                misfits << QStringLiteral("%1, drop-down entry %2: %3 px wide, the list %4")
                               .arg(item, quoted(box->itemText(entry)))
                               .arg(width)
                               .arg(room);
        }
    }
    // Every list of an item offers the same entries: each misfit once.
    misfits.removeDuplicates();
    return misfits;
}

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void screenFaces();
    void everyTextInItsBox_data();
    void everyTextInItsBox();
};

// Windows has Arial, and Linux's font configuration gives Liberation Sans, its
// metric twin, for it. The offscreen platform of the Windows build under Wine
// reads the faces of one folder and knows no Arial there: it is given the twin
// as Windows' own font replacement under Wine gives it.
void TestTextFit::initTestCase()
{
    if (!QFontDatabase::hasFamily(QStringLiteral("Arial")))
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

// The boxes are sized for Arial; Liberation Sans has its metrics. Any other
// face measures other texts, so the test says which face it got instead.
void TestTextFit::screenFaces()
{
    QuestionScreen screen(10);
    const QStringList arialMetric{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    for (const char *name : {"AnswerLabel", "CommentLabel", "Answer1", "Answer1Box"}) {
        const auto *widget = screen.form.findChild<QWidget *>(QString::fromLatin1(name));
        const QString family = QFontInfo(widget->font()).family();
        QVERIFY2(arialMetric.contains(family),
                 qPrintable(QStringLiteral("%1: %2").arg(name, family)));
    }
}

void TestTextFit::everyTextInItsBox_data()
{
    QTest::addColumn<int>("code");
    for (const registry::Questionnaire &questionnaire : registry::questionnaires())
        QTest::addRow("%d", questionnaire.code) << questionnaire.code;
}

// Every item shown in turn, as "Следующий" brings it with earlier answers
// given: its question, its hint, each option and each entry of its lists.
void TestTextFit::everyTextInItsBox()
{
    QFETCH(int, code);

    QuestionScreen screen(code);
    SurveySession &session = screen.session;
    const int last = session.table.lastQuestion();
    for (int index = 0; index < last; ++index) {
        const QuestionItem &row = session.table.row(index);
        session.sheet.replaceItem(index + 1, answerLines(index + 1, row, passingAnswers(row)));
    }
    screen.form.hide();
    screen.form.open(); // item 0 again, with its answer restored

    QStringList misfits;
    for (int index = 0; index <= last; ++index) {
        QCOMPARE(session.currentQuestion, index);
        const QString label = session.table.row(index).text.section(QLatin1Char('\r'), 0, 0);
        const QString item =
            QStringLiteral("code %1, item %2 %3").arg(code).arg(index + 1).arg(quoted(label));
        misfits << misfitsOnScreen(screen, item);
        if (index < last)
            screen.click("NextBut");
    }
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTextFit)
#include "tst_text_fit.moc"
