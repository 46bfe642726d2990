// Every questionnaire as its dump under tests/content has it: a change of
// any text, blank or option of a questionnaire fails here, field by field,
// until scripts/dump-content.sh writes the dumps anew and the change is
// reviewed in their diff.

#include "contentdump.h"

#include "questionnaire/registry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QDir Dumps(QStringLiteral(ANKETA_CONTENT_DUMPS));

// Two items, with the characters that the dump must make visible: the
// carriage returns of a label, a quotation mark, a trailing blank and a
// non-breaking space.
content::Questionnaire sample()
{
    // Loading puts two carriage returns between an item's label and its question. The second item
    // has no label, so its text begins with them, as SampleDump expects. The first item has no
    // comment and the second just one option, so that fields left out of a dump are covered too.
    return {"Образец ",
            {
                {'1',
                 "Вопрос 1.",
                 "Нравится ли тебе \"школа\"?",
                 QString(),
                 "Да|Нет",
                 {"да ", "нет\u00a0совсем"}},
                {'7', QString(), "Замечания", "Скажите\rвсё", "Да|Нет", {"Текст|Комментарий:"}},
            }};
}

// The dump of sample(), a comment line first.
const QString SampleDump =
    QStringList{
        "# a comment",
        "code 99",
        "caption \"Образец \"",
        "items 2",
        "",
        "item 1",
        "kind \"1\"",
        "text \"Вопрос 1.\\r\\rНравится ли тебе \\\"школа\\\"?\"",
        "choices \"Да|Нет\"",
        "option1 \"да \"",
        "option2 \"нет\\u00a0совсем\"",
        "",
        "item 2",
        "kind \"7\"",
        "text \"\\r\\rЗамечания\"",
        "comment \"Скажите\\rвсё\"",
        "choices \"Да|Нет\"",
        "option1 \"Текст|Комментарий:\"",
    }
        .join(QLatin1Char('\n'))
    + QLatin1Char('\n');

// The 99 belongs to no loaded questionnaire here; it only has to match the code line of
// SampleDump. The first lines of the two dumps differ, which does not matter because comment lines
// are skipped.
QString sampleLoaded()
{
    QuestionTable table;
    const QString caption = table.load(sample());
    return contentdump::render(99, caption, table);
}

} // namespace

// Checks the stored dumps both ways, each questionnaire against its dump and each dump against the
// registry, and then, on the small sample, that differences() words its findings as expected.
class TestContentDump : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asDumped_data();
    void asDumped();
    void everyDumpHasItsQuestionnaire();
    void changesNamed_data();
    void changesNamed();
};

// One row for each questionnaire, tagged with its code, so one that differs does not keep the
// others from being checked.
void TestContentDump::asDumped_data()
{
    QTest::addColumn<int>("code");
    for (const registry::Questionnaire &questionnaire : registry::questionnaires())
        QTest::addRow("%d", questionnaire.code) << questionnaire.code;
}

void TestContentDump::asDumped()
{
    QFETCH(int, code);

    QFile file(Dumps.filePath(QStringLiteral("q%1.txt").arg(code)));
    QVERIFY2(file.open(QIODevice::ReadOnly),
             qPrintable(
                 QStringLiteral("no tests/content/q%1.txt: scripts/dump-content.sh writes it")
                     .arg(code)));
    QuestionTable table;
    const std::optional<QString> caption = table.load(code);
    QVERIFY(caption);
    // The stored dump goes first: its values are reported as "was", those of the table as "now".
    const QStringList changes =
        contentdump::differences(QString::fromUtf8(file.readAll()),
                                 contentdump::render(code, *caption, table));
    // The changes are joined on after arg(), so a %1 within a questionnaire's text stays as it is.
    QVERIFY2(changes.isEmpty(),
             qPrintable(QStringLiteral("questionnaire %1 differs from tests/content/q%1.txt; if "
                                       "that is meant, scripts/dump-content.sh writes it anew:\n")
                            .arg(code)
                        + changes.join(QLatin1Char('\n'))));
}

// Catches a dump left behind when its questionnaire is gone, which asDumped() would not notice, as
// it starts from the registry.
void TestContentDump::everyDumpHasItsQuestionnaire()
{
    const QStringList dumps = Dumps.entryList(QDir::Files);
    // With an empty or wrong folder the loop below would check nothing and pass.
    QVERIFY(!dumps.isEmpty());
    // No leading zero is allowed, so q07.txt fails even if there is a questionnaire 7.
    const QRegularExpression dumpName(QStringLiteral("^q([1-9][0-9]*)\\.txt$"));
    for (const QString &name : dumps) {
        const QRegularExpressionMatch match = dumpName.match(name);
        QVERIFY2(match.hasMatch() && registry::find(match.captured(1).toInt()), qPrintable(name));
    }
}

// What the test says when a dump and the table differ.
void TestContentDump::changesNamed_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("changes");

    // Edits the written side, so the edited value shows up as "was" and the sample's own as "now".
    // replace() changes every match, so the text to replace has to occur just once in SampleDump.
    const auto edited = [](const QString &from, const QString &to) {
        QString dump = SampleDump;
        return dump.replace(from, to);
    };
    QTest::newRow("the same") << SampleDump << QStringList{};
    // The two blanks look alike on a screen; the escape is what tells them apart in the message.
    QTest::newRow("option") << edited("option2 \"нет\\u00a0совсем\"", "option2 \"нет совсем\"")
                            << QStringList{"item 1, option2: was \"нет совсем\", "
                                           "now \"нет\\u00a0совсем\""};
    QTest::newRow("trailing blank") << edited("option1 \"да \"", "option1 \"да\"")
                                    << QStringList{"item 1, option1: was \"да\", now \"да \""};
    QTest::newRow("caption") << edited("caption \"Образец \"", "caption \"Образец\"")
                             << QStringList{"caption: was \"Образец\", now \"Образец \""};
    QTest::newRow("field gone") << edited("comment \"Скажите\\rвсё\"\n", "")
                                << QStringList{"item 2, comment: was none, now \"Скажите\\rвсё\""};
    QTest::newRow("item count") << edited("items 2", "items 3")
                                << QStringList{"items: was 3, now 2"};
    // Cuts before the line of item 2. The header's "items 2" is no match because of its s, so the
    // count stays and only the item's fields are reported, in the order of ItemFields.
    QTest::newRow("item gone") << SampleDump.left(SampleDump.indexOf("\nitem 2"))
                               << QStringList{
                                      "item 2, kind: was none, now \"7\"",
                                      "item 2, text: was none, now \"\\r\\rЗамечания\"",
                                      "item 2, comment: was none, now \"Скажите\\rвсё\"",
                                      "item 2, choices: was none, now \"Да|Нет\"",
                                      "item 2, option1: was none, now \"Текст|Комментарий:\"",
                                  };
    // Another spelling of the same quotation mark is not a change.
    QTest::newRow("escaped alike") << edited("\\\"школа\\\"", "\\u0022школа\\\"") << QStringList{};
    QTest::newRow("no field") << edited("kind \"7\"", "kind 7")
                              << QStringList{"line 14 is no field: kind 7",
                                             "item 2, kind: was none, now \"7\""};
    // The value is quoted properly here; it is the name that is not among the fields.
    QTest::newRow("unknown field")
        << edited("kind \"7\"", "kinds \"7\"")
        << QStringList{"line 14 is no field: kinds \"7\"", "item 2, kind: was none, now \"7\""};
}

void TestContentDump::changesNamed()
{
    QFETCH(QString, written);
    QFETCH(QStringList, changes);

    // Compares whole lists, so the order of the changes is tested as well as their wording.
    QCOMPARE(contentdump::differences(written, sampleLoaded()), changes);
}

QTEST_APPLESS_MAIN(TestContentDump)
#include "tst_content_dump.moc"
