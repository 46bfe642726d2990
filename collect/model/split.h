#pragma once

// What the cross-tables of the report and the workbook split the respondents
// by, and the one place where its names, its choices and its messages are
// kept, for the command line and the window alike.

#include <QString>
#include <QStringList>

#include <optional>

namespace collect {

struct Split
{
    enum By { None, Territory, Folder, SchoolYear };
    By by = None;
    int level = 0; // folder_N for By::Folder
    // The groups once more school year by school year side by side, with
    // the change from the first year to the last: "territory,school_year".
    bool byYear = false;

    friend bool operator==(const Split &a, const Split &b)
    {
        return a.by == b.by && a.level == b.level && a.byYear == b.byYear;
    }
};

// "territory", "folder_2", "school_year", "territory,school_year", in any
// letter case; nothing, with the Russian message in *error, for another text.
std::optional<Split> parseSplit(const QString &text, QString *error);
// The split's name as parseSplit reads it; empty for none.
QString splitName(const Split &split);
// Every split that parseSplit reads but the folders' pairs with the year,
// in the order a list offers them: none, territory, school_year, folder_1 …,
// territory,school_year.
QList<Split> offeredSplits();
// In Russian, for a list: "по территориям и по учебным годам рядом";
// "без таблиц сопряжённости" for none.
QString splitChoiceText(const Split &split);

// "Папка 2", "Территория", "Учебный год": what a split's groups are, for headings.
QString splitTitle(const Split &split);
// "по территориям: ответившие на вопрос, число и % строки; …"
QString crossTableCaption(const Split &split);
// "по территориям и учебным годам: …"
QString yearTableCaption(const Split &split);

} // namespace collect
