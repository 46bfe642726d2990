#include "outputs/outputtexts.h"

namespace collect {

QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Doubled blanks inside stay as the questionnaire has them.
    return line.trimmed();
}

QString itemName(const CodebookItem &item)
{
    return item.label.isEmpty() ? oneLine(item.wording) : oneLine(item.label);
}

QString itemTitle(const CodebookItem &item)
{
    return item.label.isEmpty() ? oneLine(item.wording)
                                : oneLine(item.label) + QLatin1Char(' ') + oneLine(item.wording);
}

QString territoryTitle(const Codebook &codebook, int territory)
{
    return QStringLiteral("%1. %2").arg(territory).arg(codebook.territoryName(territory));
}

QString questionnaireTitle(const CodebookQuestionnaire &questionnaire)
{
    return QStringLiteral("q%1 %2").arg(questionnaire.code).arg(questionnaire.caption);
}

int cannotSayEntry(const CodebookItem &item)
{
    for (int n = 0; n < item.entries.size(); ++n) {
        if (item.entries.at(n).trimmed().compare(QStringLiteral("затрудняюсь ответить"),
                                                 Qt::CaseInsensitive)
            == 0)
            return n + 1;
    }
    return 0;
}

} // namespace collect
