/*
 * Turns the program's argument list into a RunRequest, or into a text to show or an error message
 * in its place. The options are declared first and parsed in one go; then their values are checked
 * one after another and written straight into the request. The first check that fails ends the
 * work, so the user sees one message at a time. Nothing is printed and the program is not ended
 * here: the caller acts on what comes back. The names of formats, splits, quality flags and school
 * years are read by functions of the other modules, which report a bad one through an empty
 * optional or a zero.
 */
#include "commandline.h"

#include "model/schools.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace collect {

namespace {

// A date as the user writes it, dd.mm.yyyy or ISO; invalid if neither.
QDate dateOf(const QString &text)
{
    // The pattern wants two digits for day and month: 01.09.2016 is read here, while 2016-09-01
    // fails here and is read by the ISO attempt. 1.9.2016 fits neither and comes back invalid.
    const QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    return date.isValid() ? date : QDate::fromString(text, Qt::ISODate);
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    ParsedCommandLine parsed;
    // Hands back a copy of parsed with the message set. The request in it may already be half
    // filled, so a caller must look at error before using it.
    const auto failed = [&parsed](const QString &error) {
        parsed.error = error;
        return parsed;
    };
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Проверяет файлы результатов анкетирования (*.dat) из папок и архивов "
                       ".zip, .7z и .rar и записывает по ним данные в папку OUTDIR."));
    // Kept to be asked about after parsing: parse(), unlike process(), does not act on --help or
    // --version by itself.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("INPUT"),
                                 QStringLiteral("папка (ищется *.dat во всех вложенных папках) "
                                                "или архив .zip, .7z или .rar"),
                                 QStringLiteral("INPUT..."));
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("папка для результатов"),
                                    QStringLiteral("OUTDIR"));
    // Built from formats(), so a format added there shows up in the help without a change here.
    QStringList formatHelp;
    for (const Format &format : formats())
        formatHelp += format.name + QStringLiteral(" — ") + format.description;
    // The default is the full list of names, so value() gives a usable list even when the option
    // is absent, and chooseFormats() needs no separate case for that.
    const QCommandLineOption formatsOption(QStringLiteral("formats"),
                                           QStringLiteral(
                                               "что записать, через запятую (по умолчанию всё): ")
                                               + formatHelp.join(QStringLiteral("; ")),
                                           QStringLiteral("LIST"), allFormatNames());
    const QCommandLineOption
        dialect(QStringLiteral("csv-dialect"),
                QStringLiteral("excel (по умолчанию: UTF-8 с меткой, «;», для Excel) или rfc4180 "
                               "(UTF-8, «,», для R и pandas)"),
                QStringLiteral("DIALECT"), QStringLiteral("excel"));
    const QCommandLineOption strict(QStringLiteral("strict"),
                                    QStringLiteral("код выхода 2, если какой-то файл отклонён"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("писать в непустую папку OUTDIR, заменяя "
                                                  "прежние результаты"));
    const QCommandLineOption by(QStringLiteral("by"),
                                QStringLiteral("territory, school_year или folder_N: таблицы "
                                               "сопряжённости каждого вопроса по территориям, "
                                               "учебным годам или папкам уровня N в отчёте и "
                                               "рабочей книге; territory,school_year — ещё и "
                                               "учебные годы рядом с изменением"),
                                QStringLiteral("SPLIT"));
    const QCommandLineOption schoolLevel(QStringLiteral("school-level"),
                                         QStringLiteral("уровень папок школы (folder_N) в таблице "
                                                        "респондентов по школам; по умолчанию "
                                                        "папка над папкой с файлами"),
                                         QStringLiteral("N"));
    const QCommandLineOption region(QStringLiteral("region"),
                                    QStringLiteral("название региона в заголовке отчёта; по "
                                                   "умолчанию верхняя папка"),
                                    QStringLiteral("NAME"));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("брать только анкеты с датой не раньше DATE "
                                                 "(дд.мм.гггг или гггг-мм-дд)"),
                                  QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("брать только анкеты с датой не позже DATE"),
                                QStringLiteral("DATE"));
    const QCommandLineOption schoolYear(QStringLiteral("school-year"),
                                        QStringLiteral("брать только анкеты учебного года YEAR "
                                                       "(2016/2017: с 01.09.2016 по 31.08.2017)"),
                                        QStringLiteral("YEAR"));
    const QCommandLineOption exclude(QStringLiteral("exclude"),
                                     QStringLiteral("не учитывать в частотах отчёта и книги "
                                                    "респондентов с этими отметками качества, "
                                                    "через запятую: near_duplicate, straightline, "
                                                    "incomplete, territory, pace"),
                                     QStringLiteral("FLAGS"));
    // The default is text and passes through the same number and range checks as a typed value.
    // The help repeats the 3, so change both together.
    const QCommandLineOption pace(QStringLiteral("pace"),
                                  QStringLiteral("секунд на вопрос, быстрее которых анкету не "
                                                 "заполнить (по умолчанию 3)"),
                                  QStringLiteral("SECONDS"), QStringLiteral("3"));
    // Must come before parse(), which rejects an option missing from this list as unknown.
    parser.addOptions({output, formatsOption, dialect, strict, force, by, schoolLevel, region, from,
                       to, schoolYear, exclude, pace});
    // Comes first, so a misspelt option is reported even when --help stands beside it.
    if (!parser.parse(arguments))
        return failed(parser.errorText());
    // Answered before the check for INPUT and -o, which would otherwise refuse a bare --version or
    // --help.
    if (parser.isSet(version)) {
        parsed.shown = QCoreApplication::applicationName() + QLatin1Char(' ')
                       + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return parsed;
    }
    // --help-all as --help: the collector has no options of Qt's own.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        parsed.shown = parser.helpText();
        return parsed;
    }

    RunRequest &request = parsed.request;
    request.inputs = parser.positionalArguments();
    if (request.inputs.isEmpty() || !parser.isSet(output))
        return failed(QStringLiteral("нужны хотя бы один INPUT и -o OUTDIR (см. --help)"));
    request.outDir = parser.value(output);
    request.force = parser.isSet(force);
    request.strict = parser.isSet(strict);
    OutputOptions &options = request.output;
    // Compared in lower case, so RFC4180 is accepted too; the error message quotes the value as
    // typed. For excel nothing is assigned, and the options keep the dialect they were created
    // with.
    const QString dialectName = parser.value(dialect).toLower();
    if (dialectName == QLatin1String("rfc4180"))
        options.csvDialect = CsvDialect::Rfc4180;
    else if (dialectName != QLatin1String("excel"))
        return failed(QStringLiteral("неизвестный диалект CSV «%1»: excel или rfc4180")
                          .arg(parser.value(dialect)));
    if (parser.isSet(by)) {
        QString error;
        const std::optional<Split> split = parseSplit(parser.value(by), &error);
        if (!split)
            return failed(error);
        options.split = *split;
    }
    if (parser.isSet(schoolLevel)) {
        // Text that is not a whole number leaves number false; 0 and anything above FolderLevels
        // fail the range.
        bool number = false;
        options.schoolLevel = parser.value(schoolLevel).toInt(&number);
        if (!number || options.schoolLevel < 1 || options.schoolLevel > FolderLevels)
            return failed(QStringLiteral("--school-level: число от 1 до %1, а не «%2»")
                              .arg(FolderLevels)
                              .arg(parser.value(schoolLevel)));
    }
    // Empty when the option is absent: the default that the help promises is not filled in here.
    options.region = parser.value(region).trimmed();
    Period &period = request.period;
    // The pairs hold pointers, so writing through date fills the request's own period. An end that
    // is not given is skipped and stays as it was.
    for (const auto &[option, date] : {std::pair{&from, &period.from}, {&to, &period.to}}) {
        if (!parser.isSet(*option))
            continue;
        const QString text = parser.value(*option).trimmed();
        *date = dateOf(text);
        if (!date->isValid())
            return failed(QStringLiteral("--%1: дата дд.мм.гггг или гггг-мм-дд, а не «%2»")
                              .arg(option->names().constFirst(), text));
    }
    if (parser.isSet(schoolYear)) {
        const QString text = parser.value(schoolYear).trimmed();
        const int year = schoolYearOfText(text);
        if (year == 0)
            return failed(
                QStringLiteral("--school-year: учебный год вида 2016/2017, а не «%1»").arg(text));
        // schoolYearPeriod() replaces both ends of the period below, so a --from or --to given as
        // well would be silently lost.
        if (parser.isSet(from) || parser.isSet(to))
            return failed(QStringLiteral("--school-year уже задаёт период: --from и --to к нему "
                                         "не нужны"));
        period = schoolYearPeriod(year);
    }
    // Compared only when both ends are set. Equal dates pass and make a period of one day.
    if (period.from.isValid() && period.to.isValid() && period.from > period.to)
        return failed(QStringLiteral("--from %1 позже --to %2: в такой период не попадёт ни "
                                     "одна анкета")
                          .arg(parser.value(from).trimmed(), parser.value(to).trimmed()));
    QualityOptions &quality = request.quality;
    QString unknownFlag;
    // Called without --exclude as well, then with an empty string, which must stay acceptable. The
    // optional is tested for presence, not value, so a result of 0 is no error.
    const std::optional<quint8> excluded = parseQualityFlags(parser.value(exclude), &unknownFlag);
    if (!excluded)
        return failed(QStringLiteral("неизвестная отметка качества «%1»: бывают near_duplicate, "
                                     "straightline, incomplete, territory, pace")
                          .arg(unknownFlag));
    quality.exclude = *excluded;
    // toInt() gives 0 for text such as abc, and 0 lies within the allowed range, so only paceRead
    // tells the two apart.
    bool paceRead = false;
    quality.secondsPerItem = parser.value(pace).toInt(&paceRead);
    if (!paceRead || quality.secondsPerItem < 0 || quality.secondsPerItem > 3600)
        return failed(QStringLiteral("--pace ждёт число секунд от 0 до 3600, а не «%1»")
                          .arg(parser.value(pace)));
    QString unknown;
    // The request receives pointers to the formats, not copies, so the Format objects must outlive
    // it.
    const std::optional<std::vector<const Format *>> chosen =
        chooseFormats(parser.value(formatsOption), &unknown);
    // Both texts go into one arg() call: with two chained calls, a %2 typed by the user would be
    // replaced as well.
    if (!chosen)
        return failed(
            QStringLiteral("неизвестный формат «%1»: бывают %2").arg(unknown, allFormatNames()));
    // A list that names nothing is not an unknown name, so it needs its own refusal; otherwise the
    // request would go out with no format to write.
    if (chosen->empty())
        return failed(QStringLiteral("--formats не называет ни одного формата: бывают %1")
                          .arg(allFormatNames()));
    request.formats = *chosen;
    // Reached only when every check has passed, with shown and error never set.
    return parsed;
}

} // namespace collect
