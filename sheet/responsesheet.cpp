/*
 * Keeps the sheet as one flat list of text lines; items have no index of their own and are found
 * by scanning for their prefix.
 */
#include "responsesheet.h"

void ResponseSheet::start(const QDate &date, int questionnaireCode, int ageGroupCode,
                          int territoryIndex)
{
    m_lines = {date.toString(QStringLiteral("dd.MM.yyyy")), QString::number(questionnaireCode),
               QString::number(ageGroupCode), QString::number(territoryIndex + 1)};
}

void ResponseSheet::replaceItem(int n, const QStringList &newLines)
{
    // The four header lines survive this, as none of them contains a comma. With empty newLines
    // the item becomes unanswered again.
    m_lines.removeIf([n](const QString &line) { return hasItemPrefix(line, n); });
    m_lines += newLines;
}

QStringList ResponseSheet::itemLines(int n) const
{
    QStringList found;
    for (const QString &line : m_lines) {
        if (hasItemPrefix(line, n))
            found += line;
    }
    return found;
}

bool ResponseSheet::isAnswered(int n) const
{
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [n](const QString &line) { return hasItemPrefix(line, n); });
}

bool ResponseSheet::hasItemPrefix(const QString &line, int n)
{
    const QString prefix = QString::number(n) + QLatin1Char(',');
    return line.startsWith(prefix);
}
