#pragma once

#include <QDate>
#include <QStringList>

// One respondent's answers in memory: four header lines, then one line
// "item,option,value" per answered option, the lines of an item standing
// together in the order in which the items were last recorded.
class ResponseSheet
{
public:
    // Drops every line and writes the header: the date as dd.mm.yyyy, the
    // questionnaire code, the age-group code and the 1-based territory number.
    void start(const QDate &date, int questionnaireCode, int ageGroupCode, int territoryIndex);

    // Removes every line of item n, then appends the new lines at the end.
    void replaceItem(int n, const QStringList &newLines);

    // The lines of item n, in sheet order.
    QStringList itemLines(int n) const;

    // True when at least one line belongs to item n.
    bool isAnswered(int n) const;

    const QStringList &lines() const { return m_lines; }

    // A line belongs to item n when it begins with n in decimal and a comma,
    // so item 1 never claims the lines of items 10 to 19.
    static bool hasItemPrefix(const QString &line, int n);

private:
    QStringList m_lines;
};
