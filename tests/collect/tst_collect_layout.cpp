/*
 * Checks which columns a wide table gets for a questionnaire and how a respondent file's folder
 * path is turned into folder levels and a school. The column and label tests build WideTable
 * objects from a Codebook loaded once before them, and compare the names, their order and the
 * labels. The folder tests need no codebook: they pass provenance strings to folderLevels, or
 * collect Source records in a SchoolTree and then ask it for the level, the schools and the
 * warnings. Expected values are spelled out in the data rows, so a change to the column order or
 * to a warning's wording has to be made here too.
 */
#include "model/codebook.h"
#include "outputs/textlimits.h"
#include "outputs/widetable.h"

#include <QSet>
#include <QtTest>

using namespace collect;

// The wide-table rule over the program's own questionnaires: the shape each
// kind of item gives, labels that tell every variable apart, folder levels.
class TestCollectLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the test functions; columns and labelsTellVariablesApart then
    // only read the codebook.
    void initTestCase() { m_codebook = Codebook::load(); }
    void columns_data();
    void columns();
    void labelsTellVariablesApart();
    void folderLevels_data();
    void folderLevels();
    void schoolLevel_data();
    void schoolLevel();

private:
    Codebook m_codebook;
};

// Each row names a questionnaire and a run of adjacent columns. For 28 the run is every item
// column; for 10 it is one stretch of a longer table.
void TestCollectLayout::columns_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("names"); // after the respondent's own ten columns

    // Questionnaire 28: 44 statements, one variable each, and the comment.
    QStringList q28;
    for (int n = 1; n <= 44; ++n)
        q28 += QStringLiteral("i%1").arg(n);
    // The comment is item 45, after the 44 statements, and its only column is the text one.
    q28 += QStringLiteral("i45_1_text");
    QTest::newRow("statements and a comment") << 28 << q28;
    // Questionnaire 10: a ranking with a free-text row, single choices, a
    // several-choices а/б pair, a single choice with "Почему?", a single
    // choice between two free-text options.
    QTest::newRow("every kind") << 10
                                << QStringList{"i1_1", "i1_2", "i1_3", "i1_4",      "i1_5", "i1_6",
                                               "i1_7", "i1_8", "i1_9", "i1_9_text", "i2"};
    QTest::newRow("а/б pair") << 10
                              << QStringList{"i9_1",      "i9_2",       "i9_3",  "i9_4",  "i9_5",
                                             "i9_5_text", "i10_1",      "i10_2", "i10_3", "i10_4",
                                             "i10_5",     "i10_5_text", "i11"};
    QTest::newRow("reason, then two free texts")
        << 10 << QStringList{"i33", "i33_7_text", "i34", "i35", "i35_1_text", "i35_2_text"};
}

void TestCollectLayout::columns()
{
    QFETCH(int, code);
    QFETCH(QStringList, names);
    // The lookup's result is dereferenced unchecked, so each code in the data rows must be one the
    // codebook holds.
    const WideTable wide(*m_codebook.questionnaire(code), m_codebook);
    const QStringList all = wide.names();
    QCOMPARE(all.mid(0, 12),
             QStringList({"respondent", "file_id", "file", "folder_1", "folder_2", "folder_3",
                          "folder_4", "school", "date", "school_year", "age_group", "territory"}));
    // The quality flags end every row.
    QCOMPARE(wide.qualityColumn(), all.size() - 11);
    // This slice runs to the last column, so a new quality flag changes both this list and the 11
    // above.
    QCOMPARE(all.mid(wide.qualityColumn()),
             QStringList({"quality_flags", "quality_near_duplicate", "quality_near_respondent",
                          "quality_near_matches", "quality_near_common", "quality_straightline",
                          "quality_straight_percent", "quality_incomplete", "quality_items_present",
                          "quality_territory", "quality_pace"}));
    // Here nothing may stand between the fixed columns and the flags but the listed names: 12 + 45
    // puts the first flag at index 57, in a table of 68 columns.
    if (code == 28) {
        QCOMPARE(all.mid(12, wide.qualityColumn() - 12), names);
        return;
    }
    // Only the first name is searched for; the rest must follow it directly and in order, so a
    // column slipped in between fails the comparison.
    const int at = int(all.indexOf(names.first()));
    QVERIFY2(at >= 0, qPrintable(names.first()));
    QCOMPARE(all.mid(at, names.size()), names);
}

// No two variables of a questionnaire share a label, whole or cut to the
// 255 bytes of an SPSS label.
void TestCollectLayout::labelsTellVariablesApart()
{
    // Every code that the setup screen opens: 10 to 36 but 15, 21 and 24.
    QCOMPARE(int(m_codebook.questionnaires().size()), 24);
    for (const auto &[code, questionnaire] : m_codebook.questionnaires()) {
        const WideTable wide(questionnaire, m_codebook);
        // Both sets start empty for each questionnaire: different questionnaires may share names
        // and labels.
        QSet<QByteArray> labels;
        QSet<QString> names;
        for (const WideColumn &column : wide.columns()) {
            QByteArray label = column.label.toUtf8();
            // Cuts at 255 bytes without splitting a character: while the first byte dropped is a
            // UTF-8 continuation byte, the cut moves back. 200 Cyrillic letters take 400 bytes;
            // byte 255 is the second half of a letter, so the cut falls at 254 and keeps 127
            // letters. A label that fits never enters the loop, which keeps the index in range.
            int end = std::min(int(label.size()), 255);
            while (end < label.size() && (uchar(label.at(end)) & 0xC0) == 0x80)
                --end;
            label.truncate(end);
            // Labels equal in full are also equal when cut, so testing the cut form covers both.
            QVERIFY2(!labels.contains(label),
                     qPrintable(
                         QStringLiteral("q%1 %2: %3").arg(code).arg(column.name, column.label)));
            labels.insert(label);
            QVERIFY2(!names.contains(column.name), qPrintable(column.name));
            names.insert(column.name);
        }
    }
}

// The result has four levels whatever the depth: blanks fill the missing ones, and a deeper path
// keeps its remainder, slashes included, in the fourth.
void TestCollectLayout::folderLevels_data()
{
    QTest::addColumn<QString>("provenance");
    QTest::addColumn<QStringList>("levels");

    QTest::newRow("territory, school, workstation")
        << "02 Белово г./Школа 3/ПК 2" << QStringList{"02 Белово г.", "Школа 3", "ПК 2", ""};
    QTest::newRow("shallower: blank levels after")
        << "02 Белово г." << QStringList{"02 Белово г.", "", "", ""};
    QTest::newRow("no folder") << "" << QStringList{"", "", "", ""};
    QTest::newRow("an archive in a folder, its own top folder not repeated")
        << "03 Гурьевский р-н/школа-5.zip/школа-5/ПК 1"
        << QStringList{"03 Гурьевский р-н", "школа-5", "ПК 1", ""};
    // The extension is dropped in capitals too, and "ПК 1" stays because it differs from the
    // archive's name.
    QTest::newRow("an archive whose folder is another")
        << "школа-5.ZIP/ПК 1" << QStringList{"школа-5", "ПК 1", "", ""};
    QTest::newRow("a zip inside a zip") << "t.zip/s.zip/ПК" << QStringList{"t", "s", "ПК", ""};
    QTest::newRow("deeper: the rest in the last level")
        << "a/b/c/d/e" << QStringList{"a", "b", "c", "d/e"};
}

void TestCollectLayout::folderLevels()
{
    QFETCH(QString, provenance);
    QFETCH(QStringList, levels);
    // The namespace is needed: inside the class the plain name finds this test slot, which takes
    // no arguments.
    QCOMPARE(collect::folderLevels(provenance), levels);
}

// With no level requested, the school lies one above the deepest folder, but not above the first
// level: depth 3 gives 2, depth 1 gives 1. An archive and its own top folder count as one level,
// so "Белово/Школа 5.zip/Школа 5" has depth 2.
void TestCollectLayout::schoolLevel_data()
{
    QTest::addColumn<QStringList>("provenances"); // of the respondents' files
    QTest::addColumn<int>("requested");           // --school-level, 0 for none
    QTest::addColumn<QStringList>("schools");     // of each file, in order
    QTest::addColumn<QStringList>("warnings");

    // A school is the whole path down to its level, which keeps the two folders named "Школа 1"
    // apart.
    QTest::newRow("one depth: the folder above the workstations'")
        << QStringList{"Белово/Школа 1/ПК 1", "Белово/Школа 1/ПК 2", "Новокузнецк/Школа 1/ПК 1"}
        << 0 << QStringList{"Белово/Школа 1", "Белово/Школа 1", "Новокузнецк/Школа 1"}
        << QStringList();
    QTest::newRow("a school with and one without workstation folders: one level")
        << QStringList{"Белово/Школа 1/ПК 1", "Белово/Школа 2", "Белово/Школа 5.zip/Школа 5"} << 0
        << QStringList{"Белово/Школа 1", "Белово/Школа 2", "Белово/Школа 5"}
        << QStringList{"файлы лежат на разной глубине папок (2, 3): школой считается папка "
                       "уровня 2 (folder_2), над папками с файлами в самых глубоких; если школа "
                       "на другом уровне, укажите --school-level"};
    QTest::newRow("a file above the schools: no school, and said")
        << QStringList{"Белово/Школа 1/ПК 1", "Белово"} << 0 << QStringList{"Белово/Школа 1", ""}
        << QStringList{"файлы лежат на разной глубине папок (1, 3): школой считается папка "
                       "уровня 2 (folder_2), над папками с файлами в самых глубоких; если школа "
                       "на другом уровне, укажите --school-level",
                       "файлов выше уровня школы (папка уровня 2): 1, у них школа не указана; "
                       "первый: in/Белово/1.dat"};
    // With the level given, the differing depths bring no warning; only the file that doesn't
    // reach level 3 is reported.
    QTest::newRow("the level given, a tree too shallow for it")
        << QStringList{"Белово/Школа 1/ПК 1", "Белово/Школа 2"} << 3
        << QStringList{"Белово/Школа 1/ПК 1", ""}
        << QStringList{"файлов выше уровня школы (папка уровня 3): 1, у них школа не указана; "
                       "первый: in/Белово/Школа 2/1.dat"};
    QTest::newRow("files one folder deep: that folder")
        << QStringList{"Школа 1", "Школа 2"} << 0 << QStringList{"Школа 1", "Школа 2"}
        << QStringList();
}

void TestCollectLayout::schoolLevel()
{
    QFETCH(QStringList, provenances);
    QFETCH(int, requested);
    QFETCH(QStringList, schools);
    QFETCH(QStringList, warnings);
    SchoolTree tree;
    std::vector<Source> sources;
    for (const QString &provenance : provenances) {
        Source source;
        source.provenance = provenance;
        source.name = "1.dat";
        // The warnings quote this path for the first file without a school, so its form is part of
        // the expected texts.
        source.path = "in/" + provenance + "/1.dat";
        tree.add(source);
        sources.push_back(source);
    }
    // Schools are asked for only after every source is in the tree, since the deepest one sets the
    // level; a shallow file judged earlier could get another.
    QStringList found;
    for (const Source &source : sources)
        found += schoolOf(source, tree.level(requested));
    QCOMPARE(found, schools);
    QCOMPARE(tree.warnings(requested), warnings);
}

QTEST_GUILESS_MAIN(TestCollectLayout)
#include "tst_collect_layout.moc"
