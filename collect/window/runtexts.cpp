/*
 * Turns the progress and the result of a run into the Russian texts and the counts shown to the
 * user, keeping no state. The readers of a RunResult tell its endings apart by the same signs: a
 * refusal, an empty text for a run that did not begin, and the flags of its outcome.
 */
#include "window/runtexts.h"

#include "outputs/terminal.h"

namespace collect {

namespace {

// The lines of a message box, each on one line; a long list cut short, the
// whole of it being in the window's table.
QString listed(const QStringList &lines)
{
    constexpr int Shown = 10;
    QStringList shown;
    for (const QString &line : lines.mid(0, Shown))
        shown += visibleOnOneLine(line);
    // Of 13 lines the first 10 are shown and a last one says that 3 more exist; exactly 10 lines
    // get no such ending.
    if (lines.size() > Shown)
        shown += QStringLiteral("… и ещё %1").arg(lines.size() - Shown);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

QString progressText(const Progress &progress)
{
    // While the scan goes on, the number found can still grow, and %3 says so; afterwards it is
    // empty.
    return QStringLiteral("Прочитано файлов: %1 из %2%3, респондентов: %4")
        .arg(progress.read)
        .arg(progress.found)
        .arg(progress.scanning ? QStringLiteral(" найденных (поиск продолжается)") : QString())
        .arg(progress.respondents);
}

QString replaceQuestion(const QString &outDir)
{
    return QStringLiteral("Папка %1 не пуста.\n\nРезультаты прежнего сбора в ней будут заменены "
                          "новыми, другие файлы останутся как были. Заменить?\n\n«Отмена» — не "
                          "собирать; тогда выберите для результатов другую папку.")
        .arg(visibleOnOneLine(outDir));
}

QString shownSummary(const RunResult &result, const QString &outDir)
{
    // Tested before the empty text, so that a refusal gets its own explanation instead of a list
    // of errors.
    if (result.declined)
        return QStringLiteral("Сбор не начат: замена прежних результатов в папке %1 не "
                              "подтверждена, они остались как были. Чтобы их не заменять, "
                              "выберите для результатов другую папку.\n")
            .arg(visibleOnOneLine(outDir));
    if (result.text.isEmpty())
        return QStringLiteral("Сбор не начат:\n") + listed(result.errors) + QLatin1Char('\n');
    return visibleOnTerminal(result.text);
}

bool outputsWritten(const RunResult &result)
{
    // The exit status is not consulted: a run that wrote its outputs but could not read some
    // inputs may end as Fatal and still counts as written.
    const RunOutcome &outcome = result.outcome;
    return !result.text.isEmpty() && !outcome.stopped && !outcome.nothingRead
           && !outcome.outputFailed;
}

QString failureText(const RunResult &result)
{
    // The order of the cases matters: each return rules one ending out, and the last text, which
    // says that the results were written, holds only when the others do not apply.
    const RunOutcome &outcome = result.outcome;
    if (result.declined || outcome.stopped || result.status != ExitStatus::Fatal)
        return QString();
    if (result.text.isEmpty())
        return QStringLiteral("Сбор не начат:\n\n%1\n\nИсправьте это в списке папок и архивов "
                              "или в папке для результатов и нажмите «Собрать» снова.")
            .arg(listed(result.errors));
    if (outcome.outputFailed)
        return QStringLiteral("Результаты не записаны; прежние результаты в папке остались как "
                              "были:\n\n%1\n\nОсвободите место на диске или выберите для "
                              "результатов другую папку и нажмите «Собрать» снова.")
            .arg(listed(result.errors));
    if (outcome.nothingRead)
        return QStringLiteral("Ни один файл не прочитан, результаты не записаны:\n\n%1\n\n"
                              "Проверьте, что папки и архивы из списка открываются и в них есть "
                              "файлы результатов (*.dat), и нажмите «Собрать» снова.")
            .arg(listed(result.errors));
    // Folders without results follow the errors, so they are the first to be cut: 8 errors and 4
    // folders show 2 of the folders and a count of 2 more.
    QStringList unread = result.errors;
    for (const QString &path : outcome.withoutResults)
        unread += path + QStringLiteral(": нет ни одного файла результатов");
    return QStringLiteral("Результаты записаны, но прочитано не всё:\n\n%1\n\nЭти файлы и "
                          "папки с причинами — в таблице не учтённых файлов. Если они нужны, "
                          "устраните причину (вставьте носитель, закройте программу, которая "
                          "держит файл, замените повреждённый архив) и нажмите «Собрать» снова.")
        .arg(listed(unread));
}

std::vector<FlagCount> flagCounts(const QualityResults &quality)
{
    std::vector<FlagCount> counts;
    // Walks the fixed list of flags rather than the counts found, so a flag that no respondent has
    // still gets its entry, with 0, and the order does not depend on the run.
    for (const QualityFlag flag : QualityFlags) {
        const auto found = quality.counts.find(flag);
        // The exclude value is a set of bits tested flag by flag, independently of the count: a
        // flag can be excluded with 0 respondents.
        counts.push_back({qualityTitle(flag), found == quality.counts.end() ? 0 : found->second,
                          (quality.exclude & flag) != 0});
    }
    return counts;
}

} // namespace collect
