/*
 * Puts codebook items, statuses, findings and shares into the Russian wording that a reader sees.
 * The names of items build on one another: oneLine flattens the raw text, itemName joins label and
 * lead-in, itemTitle adds the wording, and variableLabel falls back on itemTitle when there is no
 * option. The tests for «затрудняюсь ответить» all go through isCannotSay, so that list entries
 * and options are recognised by the same rule. Nothing here keeps state, so the functions can be
 * called in any order.
 */
#include "outputs/outputtexts.h"

#include <QLocale>

namespace collect {

QString oneLine(const QString &text)
{
    QString line = text;
    // The pair goes first: replaced one character at a time, "\r\n" would leave two blanks instead
    // of one.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Doubled blanks inside stay as the questionnaire has them.
    return line.trimmed();
}

QString itemName(const CodebookItem &item)
{
    QString name = item.label.isEmpty() ? oneLine(item.wording) : oneLine(item.label);
    if (!item.leadIn.isEmpty())
        name += QLatin1Char(' ') + oneLine(item.leadIn);
    return name;
}

QString itemTitle(const CodebookItem &item)
{
    // Without a label itemName already gives the wording, and adding it here would say it twice.
    return item.label.isEmpty() ? itemName(item)
                                : itemName(item) + QLatin1Char(' ') + oneLine(item.wording);
}

QString variableLabel(const CodebookItem &item, const CodebookOption *option, bool text)
{
    if (!option)
        return itemTitle(item);
    // The item's number and the option first: a label cut to SPSS's length
    // keeps what tells it apart, the lead-in of a pair's part after them.
    QString label = (item.label.isEmpty() ? oneLine(item.wording) : oneLine(item.label))
                    + QLatin1Char(' ') + oneLine(option->label);
    if (text)
        label += QStringLiteral(" (текст)");
    // An item without a label has already given its wording as the first part, so only a labelled
    // one gets this tail.
    if (!item.label.isEmpty()) {
        label += QStringLiteral(" — ");
        if (!item.leadIn.isEmpty())
            label += oneLine(item.leadIn) + QLatin1Char(' ');
        label += oneLine(item.wording);
    }
    return label;
}

QString kindName(char kind)
{
    switch (kind) {
    case '1':
        return QStringLiteral("один ответ");
    case '2':
        return QStringLiteral("несколько ответов");
    case '3':
        return QStringLiteral("матрица оценок");
    case '4':
        return QStringLiteral("ранжирование");
    case '5':
        return QStringLiteral("вторая часть пары а/б");
    case '6':
        return QStringLiteral("первый вариант исключает остальные");
    case '7':
        return QStringLiteral("комментарий");
    case '8':
        return QStringLiteral("не более трёх ответов");
    // A kind outside '1' to '8' has no name, and the caller gets an empty string.
    default:
        return QString();
    }
}

QString statusText(Status status)
{
    switch (status) {
    case Status::Accepted:
        return QStringLiteral("принят");
    case Status::AcceptedWithWarnings:
        return QStringLiteral("принят с предупреждениями");
    case Status::Rejected:
        return QStringLiteral("отклонён");
    case Status::Copy:
        return QStringLiteral("копия");
    case Status::Unreadable:
        return QStringLiteral("не прочитан");
    case Status::OutsidePeriod:
        return QStringLiteral("вне периода");
    case Status::WithoutResults:
        return QStringLiteral("без файлов результатов");
    }
    // Reached only with a value that no case names.
    return QString();
}

QString severityText(Finding::Severity severity)
{
    switch (severity) {
    case Finding::Note:
        return QStringLiteral("примечание");
    case Finding::Warning:
        return QStringLiteral("предупреждение");
    case Finding::Error:
        return QStringLiteral("ошибка");
    }
    return QString();
}

QString asSentence(const QString &text)
{
    // The stop is added without a look at the end, so the text must come without one of its own;
    // an empty text gives a lone ".".
    return text.left(1).toUpper() + text.mid(1) + QLatin1Char('.');
}

QString percentText(double fraction)
{
    // Takes a share of one, not a percentage: 0.125 gives "12,5" before the sign, with the decimal
    // comma of the Russian locale.
    return QLocale(QLocale::Russian).toString(fraction * 100.0, 'f', 1) + QChar(0x00A0)
           + QLatin1Char('%');
}

bool isCannotSay(const QString &text)
{
    // The whole text has to match once line breaks and outer blanks are dealt with: a longer
    // answer that merely contains the words does not count.
    return oneLine(text).compare(QStringLiteral("затрудняюсь ответить"), Qt::CaseInsensitive) == 0;
}

int cannotSayEntry(const CodebookItem &item)
{
    // The first match wins. Positions are returned from 1 so that 0 is free to mean none.
    for (int n = 0; n < item.entries.size(); ++n) {
        if (isCannotSay(item.entries.at(n)))
            return n + 1;
    }
    return 0;
}

int cannotSayOption(const CodebookItem &item)
{
    // A single choice that has entry lists is left to cannotSayEntry.
    if (item.kind != '1' || !item.entries.isEmpty())
        return 0;
    for (const CodebookOption &option : item.options) {
        // An option with why set is passed over even when its label matches. The result is the
        // option's own number, not its place in the list.
        if (!option.why && isCannotSay(option.label))
            return option.option;
    }
    return 0;
}

QString territoryTitle(const Codebook &codebook, int territory)
{
    // The name is put in last, so a "%1" inside it would stay as it is.
    return QStringLiteral("%1. %2").arg(territory).arg(codebook.territoryName(territory));
}

QString questionnaireTitle(const CodebookQuestionnaire &questionnaire)
{
    return QStringLiteral("q%1 %2").arg(questionnaire.code).arg(questionnaire.caption);
}

} // namespace collect
