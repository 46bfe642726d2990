#pragma once

// What an analyst chooses in the window, in the command line's own words: the
// window's request is read by the command line's parser, so that every
// choice means what its option means and is checked by the same rules.

#include "pipeline.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class QSettings;

namespace collect {

struct CollectorChoices
{
    QStringList inputs; // folders and archives, as the file dialogs and the file manager name them
    QString outDir;
    bool outDirChosen = false; // by the analyst; else the dated folder of the day
    Period period;             // --from, --to
    QString split;             // --by, empty for none
    QStringList excluded;      // --exclude: the flags' names
    QString csvDialect;        // --csv-dialect
    QStringList formats;       // --formats: their names
};

// One value that a list of the window offers: the option's word, its title.
struct Choice
{
    QString value;
    QString title; // in Russian
};

// The values the window offers for --by, --exclude, --csv-dialect and
// --formats, in the order it shows them.
std::vector<Choice> splitChoices();
std::vector<Choice> flagChoices();
std::vector<Choice> dialectChoices();
std::vector<Choice> formatChoices();

// The choices of a first start: every format, Excel's dialect, all dates,
// the results into the dated folder under documents.
CollectorChoices defaultChoices(const QString &documents, const QDate &today);

// "documents/Результаты анкетирования 2027-01-04": a folder of its own for
// each day's collection.
QString datedOutputFolder(const QString &documents, const QDate &day);

// The arguments of the choices as the command line takes them, the program's
// name first and the inputs after "--", so that no input is read as an option.
QStringList commandLineOf(const CollectorChoices &choices);

// What is still to be chosen before a collection can start, in Russian;
// empty when nothing is.
QString missingChoice(const CollectorChoices &choices);

// The choices the window left, over the defaults; a value that the window no
// longer offers is dropped. The output folder is kept only when the analyst
// chose it.
CollectorChoices loadChoices(const QSettings &settings, const CollectorChoices &defaults);
void saveChoices(const CollectorChoices &choices, QSettings &settings);

} // namespace collect
