/*
 * Keeps the sheet as plain text lines and finds an item's answers by prefix alone, with no index
 * beside the list. The header lines hold no comma, so no item number matches them and replaceItem
 * leaves them in place.
 */
#include "responsesheet.h"

void ResponseSheet::start(const QDate &date, int questionnaireCode, int ageGroupCode,
                          int territoryIndex)
{
    // List positions count from 0 and the sheet from 1: territory position 0 is written as "1".
    m_lines = {date.toString(QStringLiteral("dd.MM.yyyy")), QString::number(questionnaireCode),
               QString::number(ageGroupCode), QString::number(territoryIndex + 1)};
}

namespace {

QString itemPrefix(int n)
{
    return QString::number(n) + QLatin1Char(',');
}

} // namespace

void ResponseSheet::replaceItem(int n, const QStringList &newLines)
{
    const QString prefix = itemPrefix(n);
    // With an empty newLines this just deletes the answer, and isAnswered turns false.
    m_lines.removeIf([&prefix](const QString &line) { return line.startsWith(prefix); });
    m_lines += newLines;
}

QStringList ResponseSheet::itemLines(int n) const
{
    const QString prefix = itemPrefix(n);
    QStringList found;
    for (const QString &line : m_lines) {
        if (line.startsWith(prefix))
            found += line;
    }
    return found;
}

bool ResponseSheet::isAnswered(int n) const
{
    const QString prefix = itemPrefix(n);
    return std::any_of(m_lines.cbegin(), m_lines.cend(),
                       [&prefix](const QString &line) { return line.startsWith(prefix); });
}

bool ResponseSheet::hasItemPrefix(const QString &line, int n)
{
    return line.startsWith(itemPrefix(n));
}
