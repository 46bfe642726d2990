// The collector's libraries as the Windows build links them
// (scripts/build-windows-collector-libs.sh), used as the collector uses them:
// run by collect_libraries.sh under Wine in a folder of archives that 7z and
// the tests' own scripts made of the files beside them, each read back entry
// by entry; then a .sav, a workbook and a database written there for PSPP,
// openpyxl and Python's sqlite3 to read on the Linux side.

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>
#include <readstat.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <memory>

namespace {

const QStringList ResultFiles{QStringLiteral("Школа 1/1.dat"), QStringLiteral("Школа 1/2.dat")};

// Every regular entry of the archive in its order, as "name: as written" when
// its bytes are those of the file of that name beside it, or why it was not read.
QStringList entries(const QString &archivePath)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot open ") + archivePath};
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<struct archive, int (*)(struct archive *)> reader(archive_read_new(),
                                                                            archive_read_free);
    archive_read_support_format_zip(reader.get());
    archive_read_support_format_7zip(reader.get());
    archive_read_support_format_rar(reader.get());
    archive_read_support_format_rar5(reader.get());
    archive_read_set_format_option(reader.get(), "zip", "hdrcharset", "CP866");
    if (archive_read_open_memory(reader.get(), bytes.constData(), size_t(bytes.size()))
        != ARCHIVE_OK)
        return {QString::fromUtf8(archive_error_string(reader.get()))};
    QStringList found;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        // Windows' form of the name, which libarchive keeps: its UTF-8 form
        // would go through the C library's locale, in which msvcrt has no UTF-8.
        const QString name = QString::fromWCharArray(archive_entry_pathname_w(entry));
        QByteArray content;
        char buffer[4096];
        la_ssize_t read = 0;
        while ((read = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0)
            content.append(buffer, qsizetype(read));
        if (read < 0)
            return found << name + QStringLiteral(": ")
                                + QString::fromUtf8(archive_error_string(reader.get()));
        QFile original(name);
        const bool same = original.open(QIODevice::ReadOnly) && original.readAll() == content;
        found << name + (same ? QStringLiteral(": as written") : QStringLiteral(": differs"));
    }
    if (status != ARCHIVE_EOF)
        found << QString::fromUtf8(archive_error_string(reader.get()));
    return found;
}

ssize_t writeBytes(const void *data, size_t length, void *context)
{
    return ssize_t(
        static_cast<QFile *>(context)->write(static_cast<const char *>(data), qint64(length)));
}

bool execute(sqlite3 *database, const char *statement)
{
    char *error = nullptr;
    const bool done = sqlite3_exec(database, statement, nullptr, nullptr, &error) == SQLITE_OK;
    if (!done)
        qWarning("%s: %s", statement, error);
    sqlite3_free(error);
    return done;
}

} // namespace

class CollectLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsArchive_data();
    void readsArchive();
    void writesSav();
    void writesWorkbook();
    void writesDatabase();
};

void CollectLibraries::readsArchive_data()
{
    QTest::addColumn<QString>("archive");
    // 7-Zip's solid default for the files schools send, then every coder
    // and filter of 7z that libarchive decodes.
    QTest::newRow("7z LZMA2 with BCJ, solid") << "lzma2-bcj.7z";
    QTest::newRow("7z LZMA") << "lzma.7z";
    QTest::newRow("7z PPMd") << "ppmd.7z";
    QTest::newRow("7z bzip2") << "bzip2.7z";
    QTest::newRow("7z deflate") << "deflate.7z";
    QTest::newRow("7z BCJ2") << "bcj2.7z";
    QTest::newRow("7z delta") << "delta.7z";
    QTest::newRow("7z ARM") << "arm.7z";
    QTest::newRow("7z ARM Thumb") << "armt.7z";
    QTest::newRow("7z PowerPC") << "ppc.7z";
    QTest::newRow("7z SPARC") << "sparc.7z";
    QTest::newRow("7z IA-64") << "ia64.7z";
    QTest::newRow("zip deflate, UTF-8 names") << "deflate.zip";
    QTest::newRow("zip deflate, names in CP866") << "cp866.zip";
    QTest::newRow("zip bzip2") << "bzip2.zip";
    QTest::newRow("zip LZMA") << "lzma.zip";
    QTest::newRow("zip PPMd") << "ppmd.zip";
    QTest::newRow("zip zstd") << "zstd.zip";
    QTest::newRow("rar") << "stored.rar";
}

void CollectLibraries::readsArchive()
{
    QFETCH(QString, archive);
    QStringList expected;
    for (const QString &name : ResultFiles)
        expected << name + QStringLiteral(": as written");
    QCOMPARE(entries(archive), expected);
}

// Labels and texts in Cyrillic, a value label set, a missing value, a date
// and a string wider than eight bytes, as the collector writes them.
void CollectLibraries::writesSav()
{
    QFile file(QStringLiteral("q28.sav"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    readstat_writer_t *writer = readstat_writer_init();
    readstat_set_data_writer(writer, writeBytes);
    readstat_writer_set_file_label(writer, "Анкета 28");
    readstat_variable_t *school = readstat_add_variable(writer, "school", READSTAT_TYPE_STRING, 40);
    readstat_variable_set_label(school, "Школа");
    readstat_variable_t *answer = readstat_add_variable(writer, "q1", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_label(answer, "Вам нравится в школе?");
    readstat_variable_set_format(answer, "F8.0");
    readstat_variable_set_measure(answer, READSTAT_MEASURE_NOMINAL);
    readstat_label_set_t *labels = readstat_add_label_set(writer, READSTAT_TYPE_DOUBLE, "v1");
    readstat_label_double_value(labels, 1, "Да");
    readstat_label_double_value(labels, 2, "Нет");
    readstat_variable_set_label_set(answer, labels);
    readstat_variable_t *date = readstat_add_variable(writer, "date", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(date, "DATE11");
    readstat_variable_set_measure(date, READSTAT_MEASURE_SCALE);

    readstat_error_t status = readstat_begin_writing_sav(writer, &file, 2);
    const double secondsTo2015 = double(QDate(1582, 10, 14).daysTo(QDate(2015, 3, 12))) * 86400.0;
    const struct
    {
        const char *school;
        double answer;
    } rows[] = {{"Школа № 5 — гимназия", 1}, {"", -1}};
    for (const auto &row : rows) {
        if (status == READSTAT_OK)
            status = readstat_begin_row(writer);
        if (status == READSTAT_OK)
            status = readstat_insert_string_value(writer, school, row.school);
        if (status == READSTAT_OK)
            status = row.answer < 0 ? readstat_insert_missing_value(writer, answer)
                                    : readstat_insert_double_value(writer, answer, row.answer);
        if (status == READSTAT_OK)
            status = readstat_insert_double_value(writer, date, secondsTo2015);
        if (status == READSTAT_OK)
            status = readstat_end_row(writer);
    }
    if (status == READSTAT_OK)
        status = readstat_end_writing(writer);
    readstat_writer_free(writer);
    QCOMPARE(status, READSTAT_OK);
}

// In constant memory with ZIP64 and temporary files in a folder of its own,
// as the collector writes its workbook; two sheets, one written row by row.
void CollectLibraries::writesWorkbook()
{
    QByteArray temporary = QDir::tempPath().toUtf8();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    options.tmpdir = temporary.data();
    lxw_workbook *workbook = workbook_new_opt("results.xlsx", &options);
    QVERIFY(workbook);
    lxw_format *percent = workbook_add_format(workbook);
    format_set_num_format(percent, "0.0%");
    lxw_worksheet *summary = workbook_add_worksheet(workbook, "Свод");
    lxw_worksheet *data = workbook_add_worksheet(workbook, "q28 данные");
    worksheet_write_string(summary, 0, 0, "Респонденты", nullptr);
    worksheet_write_number(summary, 0, 1, 2, nullptr);
    worksheet_write_number(summary, 1, 1, 0.625, percent);
    worksheet_write_string(data, 0, 0, "school", nullptr);
    worksheet_write_string(data, 0, 1, "q1", nullptr);
    for (lxw_row_t row = 1; row <= 3; ++row) {
        worksheet_write_string(data, row, 0, "Школа № 5 — гимназия", nullptr);
        worksheet_write_number(data, row, 1, row, nullptr);
    }
    QCOMPARE(workbook_close(workbook), LXW_NO_ERROR);
}

// A name outside ASCII, a text, a real and a NULL, through SQLite's UTF-8 interface.
void CollectLibraries::writesDatabase()
{
    QFile::remove(QStringLiteral("результаты.sqlite"));
    sqlite3 *database = nullptr;
    QCOMPARE(sqlite3_open_v2("результаты.sqlite", &database,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    const bool written =
        execute(database, "PRAGMA journal_mode = OFF")
        && execute(database, "CREATE TABLE respondents (school TEXT, share REAL, note TEXT)")
        && execute(database, "INSERT INTO respondents VALUES ('Школа № 5 — ПК ①', 0.5, NULL)");
    QCOMPARE(sqlite3_close(database), SQLITE_OK);
    QVERIFY(written);
}

QTEST_GUILESS_MAIN(CollectLibraries)
#include "tst_collect_libraries.moc"
