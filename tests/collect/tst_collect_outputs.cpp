#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// The workbook, the SPSS data and the report of a small survey, read back by
// the programs their users open them with: openpyxl, PSPP and Chromium.
class TestCollectOutputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void workbookSheets();
    void workbookCells_data();
    void workbookCells();
    void workbookFrequencies_data();
    void workbookFrequencies();
    void spss_data();
    void spss();
    void spssLongText();
    void reportTables_data();
    void reportTables();
    void reportComments();
    void reportInBrowser();
    void reportByTerritory();
    void outputThatCannotBeWritten();

private:
    struct Run
    {
        int exitCode = -1;
        QString err;
    };
    Run collect(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"));
    QJsonObject read(const QString &kind, const QString &path);
    QString pspp(const QString &syntax);
    QString out(const QString &name) const { return m_dir.filePath(QStringLiteral("out/") + name); }

    QTemporaryDir m_dir;
    QJsonObject m_workbook;
    QJsonObject m_report;
};

namespace {

// A free text of several hundred Cyrillic letters, commas and a "?" that
// stands for a character the code page lacks.
QString longText()
{
    QString text = QStringLiteral("Длинный отзыв, ");
    while (text.size() < 600)
        text += QStringLiteral("учитель объясняет хорошо? да, ");
    return text;
}

const QString Formula = QStringLiteral("=СУММ(A1:A9)");
// Markup, and a percent sign before a digit that no text formatting may take for its own.
const QString Markup =
    QStringLiteral("<script>alert(1)</script> & <b>жирный</b>, довольны на 100%1");

QStringList header(const char *date, int code, int ageGroup, int territory)
{
    return {QString::fromLatin1(date), QString::number(code), QString::number(ageGroup),
            QString::number(territory)};
}

// Questionnaire 28: 44 single-choice items and the closing comment.
QStringList respondent28(int firstOption, int otherOptions, int territory, const QString &comment)
{
    QStringList lines = header("14.03.2017", 28, 15, territory);
    lines += QStringLiteral("1,%1,1").arg(firstOption);
    for (int n = 2; n <= 44; ++n)
        lines += QStringLiteral("%1,%2,1").arg(n).arg(otherOptions);
    lines += QStringLiteral("45,1,") + comment;
    return lines;
}

// Questionnaire 10: a ranking with a free-text option, at most three, а/б
// pairs, the first option excluding the others, a matrix of 16 lists.
QStringList respondent10(bool reversedRanks, int scale, const QString &place)
{
    QStringList lines = header("01.04.2015", 10, 1, 40);
    for (int k = 1; k <= 8; ++k)
        lines += QStringLiteral("1,%1,%2").arg(k).arg(reversedRanks ? 9 - k : k);
    if (reversedRanks) {
        lines += QStringLiteral("1,9,лего");
        lines += {QStringLiteral("2,1,1"), QStringLiteral("3,1,1"), QStringLiteral("3,4,1"),
                  QStringLiteral("3,9,шахматы")};
    } else {
        lines += {QStringLiteral("2,1,1"), QStringLiteral("3,2,1")};
    }
    // The а part of a pair may be left out when the б part is answered.
    if (!reversedRanks)
        lines += QStringLiteral("9,1,1");
    for (const char *line :
         {"4,2,1",  "5,1,1",  "6,1,1",  "7,1,1",  "8,1,1",  "10,2,1", "11,1,1", "12,1,1",
          "13,1,1", "14,1,1", "15,1,1", "16,1,1", "17,1,1", "18,1,1", "19,1,1", "20,1,1",
          "21,1,1", "22,1,1", "23,1,1", "24,1,1", "25,1,1", "26,1,1", "27,1,1"})
        lines += QString::fromLatin1(line);
    for (int k = 1; k <= 16; ++k)
        lines += QStringLiteral("28,%1,%2").arg(k).arg(k % scale + 1);
    for (const char *line : {"29,1,1", "30,1,1", "31,1,1", "32,1,1", "33,1,1", "34,1,1"})
        lines += QString::fromLatin1(line);
    lines += QStringLiteral("35,1,") + place;
    return lines;
}

QByteArray windows1251(const QStringList &lines)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QString chromium()
{
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

// The cells of a sheet as text: numbers without a needless ".0", dates as dd.mm.yyyy.
QList<QStringList> cellsOf(const QJsonObject &sheet)
{
    QList<QStringList> rows;
    for (const QJsonValue row : sheet.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue cell : row.toArray()) {
            const QJsonValue value = cell.toArray().at(0);
            if (value.isDouble())
                cells += QString::number(value.toDouble(), 'g', 12);
            else
                cells += value.toString();
        }
        rows += cells;
    }
    return rows;
}

} // namespace

TestCollectOutputs::Run TestCollectOutputs::collect(const QStringList &arguments,
                                                    const QString &locale)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(COLLECT_PROGRAM), arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

QJsonObject TestCollectOutputs::read(const QString &kind, const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(COLLECT_TESTS "/read_outputs.py"), kind, path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning().noquote() << process.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

QString TestCollectOutputs::pspp(const QString &syntax)
{
    const QString script = m_dir.filePath(QStringLiteral("check.sps"));
    const QString output = m_dir.filePath(QStringLiteral("check.csv"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(syntax.toUtf8());
    file.close();
    QFile::remove(output);
    QProcess process;
    // PSPP's tables in its English wording and number format, whatever the
    // locale the tests run in: the expected lines are written in them.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.filePath(QStringLiteral("out")));
    process.start(QStringLiteral("pspp"), {QStringLiteral("-O"), QStringLiteral("format=csv"),
                                           QStringLiteral("-o"), output, script});
    if (!process.waitForFinished(60000))
        return {};
    QFile result(output);
    if (!result.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(result.readAll()) + QString::fromUtf8(process.readAllStandardError());
}

void TestCollectOutputs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString in = m_dir.filePath(QStringLiteral("in/"));
    const QByteArray first = windows1251(respondent28(1, 1, 1, Formula));
    write(in + QStringLiteral("01 Анжеро-Судженск г./Школа 1/10000001.dat"), first);
    write(in + QStringLiteral("02 Белово г./Школа 2/10000002.dat"),
          windows1251(respondent28(3, 2, 2, Markup)));
    write(in + QStringLiteral("40 ККРМОРФ/ПК 1/10000003.dat"),
          windows1251(respondent10(true, 6, longText())));
    write(in + QStringLiteral("40 ККРМОРФ/ПК 2/10000004.dat"),
          windows1251(respondent10(false, 5, QStringLiteral("Кемерово"))));
    // The same file collected twice, and a file with an impossible date.
    write(in + QStringLiteral("копия/10000001.dat"), first);
    QStringList bad = respondent28(1, 1, 1, QStringLiteral("нет"));
    bad[0] = QStringLiteral("31.02.2017");
    write(in + QStringLiteral("плохие/10000005.dat"), windows1251(bad));

    const Run run = collect({QStringLiteral("in"), QStringLiteral("-o"), QStringLiteral("out")});
    QCOMPARE(run.exitCode, 0);
    m_workbook = read(QStringLiteral("workbook"), out(QStringLiteral("results.xlsx")));
    m_report = read(QStringLiteral("report"), out(QStringLiteral("report.html")));
    QVERIFY(!m_workbook.isEmpty());
    QVERIFY(!m_report.isEmpty());
}

void TestCollectOutputs::workbookSheets()
{
    QStringList names;
    for (const QJsonValue name : m_workbook.value(QStringLiteral("names")).toArray())
        names += name.toString();
    // The sheets of questionnaires without respondents are hidden.
    QCOMPARE(names, QStringList({"Свод", "q10 данные", "q10 частоты", "q28 данные", "q28 частоты",
                                 "Комментарии", "Кодовая книга", "Замечания проверки"}));
    // A chart for every item: 35 of questionnaire 10, 45 of questionnaire 28.
    const QJsonObject sheets = m_workbook.value(QStringLiteral("sheets")).toObject();
    QCOMPARE(sheets.value(QStringLiteral("q10 частоты")).toObject().value("charts").toInt(), 35);
    QCOMPARE(sheets.value(QStringLiteral("q28 частоты")).toObject().value("charts").toInt(), 45);
}

void TestCollectOutputs::workbookCells_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("rowKey");   // the first cell of the row, or a column's header
    QTest::addColumn<QString>("rowValue"); // the value in that column that picks the row
    QTest::addColumn<QString>("column");   // header of the column read, or its index
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("type"); // openpyxl's: n number, s text, d date

    // clang-format off
    // Columns: questionnaire 10, questionnaire 28, the total.
    QTest::newRow("summary territory 1, q10") << "Свод" << "" << "1. Анжеро-Судженск г." << "1" << "0" << "n";
    QTest::newRow("summary territory 1, q28") << "Свод" << "" << "1. Анжеро-Судженск г." << "2" << "1" << "n";
    QTest::newRow("summary territory 2, q28") << "Свод" << "" << "2. Белово г." << "2" << "1" << "n";
    QTest::newRow("summary territory 40, q10") << "Свод" << "" << "40. ККРМОРФ" << "1" << "2" << "n";
    QTest::newRow("summary territory 40, q28") << "Свод" << "" << "40. ККРМОРФ" << "2" << "0" << "n";
    QTest::newRow("summary total") << "Свод" << "" << "Всего" << "3" << "4" << "n";
    QTest::newRow("files found") << "Свод" << "" << "Найдено" << "1" << "6" << "n";
    QTest::newRow("files rejected") << "Свод" << "" << "Отклонено" << "1" << "1" << "n";
    QTest::newRow("copies") << "Свод" << "" << "Копии" << "1" << "1" << "n";

    QTest::newRow("data date") << "q28 данные" << "Территория" << "1. Анжеро-Судженск г." << "Дата" << "14.03.2017" << "d";
    QTest::newRow("data tick") << "q28 данные" << "Территория" << "1. Анжеро-Судженск г." << "i1_1" << "1" << "n";
    QTest::newRow("data no tick") << "q28 данные" << "Территория" << "1. Анжеро-Судженск г." << "i1_2" << "0" << "n";
    QTest::newRow("data formula stays text") << "q28 данные" << "Территория" << "1. Анжеро-Судженск г." << "i45_1_text" << Formula << "s";
    QTest::newRow("data markup stays text") << "q28 данные" << "Территория" << "2. Белово г." << "i45_1_text" << Markup << "s";
    QTest::newRow("data rank") << "q10 данные" << "i1_9_text" << "лего" << "i1_1" << "8" << "n";
    QTest::newRow("data free-text tick") << "q10 данные" << "i1_9_text" << "лего" << "i1_9" << "1" << "n";
    QTest::newRow("data matrix entry") << "q10 данные" << "i1_9_text" << "лего" << "i28_5" << "6" << "n";
    QTest::newRow("data item answered, box not ticked") << "q10 данные" << "i1_9_text" << "лего" << "i3_2" << "0" << "n";
    QTest::newRow("data item left out") << "q10 данные" << "i1_9_text" << "лего" << "i9_1" << "" << "n";
    QTest::newRow("data long text whole") << "q10 данные" << "i1_9_text" << "лего" << "i35_1_text" << longText() << "s";

    QTest::newRow("comment with its item") << "Комментарии" << "Текст" << Formula << "Вопрос" << "Замечания и предложения" << "s";
    QTest::newRow("comment with its territory") << "Комментарии" << "Текст" << "шахматы" << "Территория" << "40. ККРМОРФ" << "s";
    QTest::newRow("finding of the bad date") << "Замечания проверки" << "Итог" << "rejected" << "Строка" << "1" << "n";
    // clang-format on
}

void TestCollectOutputs::workbookCells()
{
    QFETCH(QString, sheet);
    QFETCH(QString, rowKey);
    QFETCH(QString, rowValue);
    QFETCH(QString, column);
    QFETCH(QString, expected);
    QFETCH(QString, type);

    const QJsonObject sheetObject =
        m_workbook.value(QStringLiteral("sheets")).toObject().value(sheet).toObject();
    const QList<QStringList> rows = cellsOf(sheetObject);
    const QJsonArray raw = sheetObject.value(QStringLiteral("rows")).toArray();
    QVERIFY(!rows.isEmpty());
    // Rows picked by their first cell, or by the value in a named column.
    int keyColumn = 0, valueColumn = column.toInt();
    bool byNumber = false;
    column.toInt(&byNumber);
    if (!rowKey.isEmpty())
        keyColumn = rows.at(0).indexOf(rowKey);
    if (!byNumber)
        valueColumn = rows.at(0).indexOf(column);
    QVERIFY2(keyColumn >= 0 && valueColumn >= 0, qPrintable(rowKey + " / " + column));
    for (int r = 1; r < rows.size(); ++r) {
        if (rows.at(r).value(keyColumn) != rowValue)
            continue;
        QCOMPARE(rows.at(r).value(valueColumn), expected);
        if (!expected.isEmpty())
            QCOMPARE(raw.at(r).toArray().at(valueColumn).toArray().at(1).toString(), type);
        return;
    }
    QFAIL(qPrintable("no row " + rowValue));
}

void TestCollectOutputs::workbookFrequencies_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<QStringList>>("expected"); // the rows after the item's heading

    QTest::newRow("single choice") << "q28 частоты"
                                   << "Вопрос 1. Имеет хорошие и прочные знания по всем предметам"
                                   << QList<QStringList>{{"Ответили на вопрос", "2"},
                                                         {"Вариант ответа", "Число", "%"},
                                                         {"Да", "1", "0.5"},
                                                         {"Скорее да, чем нет", "0", "0"},
                                                         {"В зависимости от ситуации", "1", "0.5"},
                                                         {"Скорее нет, чем да", "0", "0"},
                                                         {"Нет", "0", "0"}};
    QTest::newRow("closing comment") << "q28 частоты"
                                     << "Замечания и предложения"
                                     << QList<QStringList>{{"Ответили на вопрос", "2"},
                                                           {"Вариант ответа", "Число", "%"},
                                                           {"Комментарий:", "2", "1"}};
}

void TestCollectOutputs::workbookFrequencies()
{
    QFETCH(QString, sheet);
    QFETCH(QString, item);
    QFETCH(QList<QStringList>, expected);
    const QList<QStringList> rows =
        cellsOf(m_workbook.value(QStringLiteral("sheets")).toObject().value(sheet).toObject());
    for (int r = 0; r < rows.size(); ++r) {
        if (rows.at(r).value(0) != item)
            continue;
        for (int n = 0; n < expected.size(); ++n) {
            QStringList row = rows.value(r + 1 + n).mid(0, expected.at(n).size());
            QCOMPARE(row, expected.at(n));
        }
        return;
    }
    QFAIL(qPrintable("no item " + item));
}

void TestCollectOutputs::spss_data()
{
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QStringList>("expected"); // lines of PSPP's CSV output

    QTest::newRow("labels of questionnaire 28")
        << "GET FILE='q28.sav'.\nDISPLAY DICTIONARY /VARIABLES=i1_1 i45_1_text territory.\n"
        << QStringList{"i1_1,7,Вопрос 1. Да — Имеет хорошие и прочные знания по всем предметам,"
                       "Nominal,Input,8,Right,F8.0,F8.0",
                       "Вопрос 1. Да — Имеет хорошие и прочные знания по всем предметам,0,не "
                       "отмечен",
                       ",1,отмечен", ",40,ККРМОРФ"};
    QTest::newRow("frequencies of questionnaire 28, as in the workbook")
        << "GET FILE='q28.sav'.\nFREQUENCIES i1_1 i1_3.\n"
        << QStringList{"Valid,не отмечен,1,50.0%,50.0%,50.0%", ",отмечен,1,50.0%,50.0%,100.0%",
                       "Total,,2,100.0%,,"};
    QTest::newRow("scale of questionnaire 10 with its missing value")
        << "GET FILE='q10.sav'.\nDISPLAY DICTIONARY /VARIABLES=i28_5.\nFREQUENCIES i28_5.\n"
        << QStringList{",6[a],затрудняюсь ответить", ",1,очень важно", ",4,не важно",
                       "Valid,очень важно,1,50.0%,100.0%,100.0%",
                       "Missing,затрудняюсь ответить,1,50.0%,,"};
    QTest::newRow("ranking, date and age group of questionnaire 10")
        << "GET FILE='q10.sav'.\nLIST VARIABLES=i1_1 i1_8 date.\nDISPLAY DICTIONARY "
           "/VARIABLES=agegroup.\n"
        << QStringList{"8,1,01-APR-2015", "1,8,01-APR-2015",
                       "Возрастная группа,1,возраст не указывается"};
    QTest::newRow("multiple-response set of the а part")
        << "GET FILE='q10.sav'.\nINCLUDE FILE='q10.sps'.\nMRSETS /DISPLAY NAME=[$i9].\n"
        << QStringList{"$i9,Вопрос 9а. Выскажите Ваше мнение о необходимости взаимодействия общего "
                       "и дополнительного образования в реализации профильного "
                       "обучения,Dichotomies,1,\"i9_1\ni9_2\ni9_3\ni9_4\ni9_5\""};
}

void TestCollectOutputs::spss()
{
    QFETCH(QString, syntax);
    QFETCH(QStringList, expected);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pspp")).isEmpty(),
             "pspp is not installed (scripts/install-deps.sh installs it)");
    const QString output = pspp(syntax);
    QVERIFY2(!output.contains(QStringLiteral("error:")), qPrintable(output));
    for (const QString &line : expected)
        QVERIFY2(output.contains(line), qPrintable(line + "\n---\n" + output));
}

void TestCollectOutputs::spssLongText()
{
    const QString csv = m_dir.filePath(QStringLiteral("texts.csv"));
    const QString output = pspp(QStringLiteral("GET FILE='q10.sav'.\nSAVE TRANSLATE "
                                               "/OUTFILE='%1' /TYPE=CSV "
                                               "/KEEP=i35_1_text /REPLACE.\n")
                                    .arg(csv));
    QFile file(csv);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(output));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n"));
    // Quoted for its commas and kept whole; SPSS strings drop trailing blanks.
    QCOMPARE(lines.value(0).trimmed(),
             QStringLiteral("\"") + longText().trimmed() + QStringLiteral("\""));
}

void TestCollectOutputs::reportTables_data()
{
    QTest::addColumn<QStringList>("row");
    const QChar nbsp(0x00A0);
    QTest::newRow("summary, territory 40") << QStringList{"40. ККРМОРФ", "2", "0", "2"};
    QTest::newRow("summary, total") << QStringList{"Всего", "2", "2", "4"};
    QTest::newRow("files rejected") << QStringList{"Отклонено", "1"};
    QTest::newRow("copies") << QStringList{"Копии", "1"};
    QTest::newRow("single choice")
        << QStringList{"В зависимости от ситуации", "", "1", QString("50,0") + nbsp + "%"};
    QTest::newRow("ranking: mean rank and first")
        << QStringList{"позволяет занять  свободное время", "4,50", "",
                       QString("1 (50,0") + nbsp + "%)"};
    QTest::newRow("ranking's free-text option") << QStringList{"другое(указать)", "отмечено: 1"};
    const QString matrixRow =
        QStringLiteral("возможность подготовки к успешному взаимодействию с социальной средой");
    QTest::newRow("matrix row") << QStringList{matrixRow,
                                               QString("1 (50,0") + nbsp + "%)",
                                               QString("0 (0,0") + nbsp + "%)",
                                               QString("0 (0,0") + nbsp + "%)",
                                               QString("0 (0,0") + nbsp + "%)",
                                               QString("0 (0,0") + nbsp + "%)",
                                               QString("1 (50,0") + nbsp + "%)"};
}

void TestCollectOutputs::reportTables()
{
    QFETCH(QStringList, row);
    for (const QJsonValue table : m_report.value(QStringLiteral("tables")).toArray()) {
        for (const QJsonValue cells : table.toArray()) {
            QStringList found;
            for (const QJsonValue cell : cells.toArray())
                found += cell.toString();
            if (found == row)
                return;
        }
    }
    QFAIL(qPrintable("no row " + row.join(" | ")));
}

void TestCollectOutputs::reportComments()
{
    QStringList comments;
    for (const QJsonValue comment : m_report.value(QStringLiteral("comments")).toArray())
        comments += comment.toString();
    // A comment is cited by its respondent's identifier: the file's name and
    // a digest of its answers.
    const auto cited = [&comments](const QString &text, const QString &where) {
        const QRegularExpression pattern(QRegularExpression::escape(text + " (" + where)
                                         + "[0-9A-F]{6}\\)");
        return std::any_of(comments.cbegin(), comments.cend(), [&](const QString &comment) {
            return pattern.match(comment).hasMatch();
        });
    };
    QVERIFY(cited(Markup, QStringLiteral("Белово г., респондент 10000002-")));
    QVERIFY(cited(Formula, QStringLiteral("Анжеро-Судженск г., респондент 10000001-")));
    QVERIFY(cited(longText(), QStringLiteral("ККРМОРФ, респондент 10000003-")));
    QStringList elements;
    for (const QJsonValue element : m_report.value(QStringLiteral("elements")).toArray())
        elements += element.toString();
    QVERIFY(!elements.contains(QStringLiteral("script")));
    // Nothing to fetch: links only within the page, and a policy that forbids the rest.
    for (const QJsonValue link : m_report.value(QStringLiteral("links")).toArray())
        QVERIFY2(link.toString().startsWith(QLatin1Char('#')), qPrintable(link.toString()));
    bool policy = false;
    for (const QJsonValue meta : m_report.value(QStringLiteral("meta")).toArray()) {
        if (meta.toObject().value(QStringLiteral("http-equiv")).toString()
            == QStringLiteral("Content-Security-Policy"))
            policy = meta.toObject()
                         .value(QStringLiteral("content"))
                         .toString()
                         .startsWith(QStringLiteral("default-src 'none'"));
    }
    QVERIFY(policy);
}

void TestCollectOutputs::reportInBrowser()
{
    const QString browser = chromium();
    QVERIFY2(!browser.isEmpty(), "chromium is not installed (scripts/install-deps.sh installs it)");
    QTemporaryDir profile;
    const QString screenshot = m_dir.filePath(QStringLiteral("report.png"));
    QStringList arguments{QStringLiteral("--headless"),
                          QStringLiteral("--disable-gpu"),
                          QStringLiteral("--disable-quic"),
                          QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"),
                          QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + profile.path(),
                          QStringLiteral("--enable-logging=stderr"),
                          QStringLiteral("--v=0"),
                          QStringLiteral("--window-size=1200,3000"),
                          QStringLiteral("--screenshot=") + screenshot,
                          QUrl::fromLocalFile(out(QStringLiteral("report.html"))).toString()};
    if (geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    QProcess process;
    process.start(browser, arguments);
    QVERIFY(process.waitForFinished(90000));
    const QString log = QString::fromUtf8(process.readAllStandardError());
    // Every console message, a refused fetch among them, is logged as CONSOLE.
    QVERIFY2(!log.contains(QStringLiteral("CONSOLE")), qPrintable(log));
    // The page drawn, its bars among it.
    const QImage shot(screenshot);
    QVERIFY2(!shot.isNull(), qPrintable(log));
    bool bar = false;
    for (int y = 0; y < shot.height() && !bar; y += 2) {
        for (int x = 0; x < shot.width() && !bar; x += 2)
            bar = shot.pixel(x, y) == qRgb(0x2f, 0x6d, 0xb5);
    }
    QVERIFY(bar);
}

void TestCollectOutputs::reportByTerritory()
{
    const Run run = collect({QStringLiteral("in"), QStringLiteral("-o"), QStringLiteral("split"),
                             QStringLiteral("--formats"), QStringLiteral("html"),
                             QStringLiteral("--by"), QStringLiteral("territory")},
                            QStringLiteral("ru_RU.UTF-8"));
    QCOMPARE(run.exitCode, 0);
    const QJsonObject report =
        read(QStringLiteral("report"), m_dir.filePath(QStringLiteral("split/report.html")));
    // Item 1 of questionnaire 28 once for all and once per territory.
    const QStringList row{"Да", "", "1", QString("100,0") + QChar(0x00A0) + "%"};
    int found = 0;
    for (const QJsonValue table : report.value(QStringLiteral("tables")).toArray()) {
        for (const QJsonValue cells : table.toArray()) {
            QStringList texts;
            for (const QJsonValue cell : cells.toArray())
                texts += cell.toString();
            found += texts == row;
        }
    }
    // Questionnaire 28's territory 1 answered "Да" on item 1, as on every other.
    QCOMPARE(found, 44);
}

void TestCollectOutputs::outputThatCannotBeWritten()
{
    // Folders where the report and one data file would go.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("blocked/report.html"))));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("blocked/q28.sav"))));
    const Run run = collect({QStringLiteral("in"), QStringLiteral("-o"), QStringLiteral("blocked"),
                             QStringLiteral("--force")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral(
                 "Не удалось записать файл blocked/report.html: на его месте папка")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("blocked/q28.sav")), qPrintable(run.err));
    // A run that fails writes no output at all, so that none of an earlier
    // run's is replaced by a part of this one.
    for (const char *written : {"results.xlsx", "q10.sav", "q10.sps", "results.sqlite"})
        QVERIFY2(!QFileInfo::exists(
                     m_dir.filePath(QStringLiteral("blocked/") + QLatin1String(written))),
                 written);
}

QTEST_GUILESS_MAIN(TestCollectOutputs)
#include "tst_collect_outputs.moc"
