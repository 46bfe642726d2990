#pragma once

// The command line of anketa-collect: its options, their checks and their
// messages, read into the request that the window makes as well.

#include "run.h"

#include <QString>
#include <QStringList>

namespace collect {

struct ParsedCommandLine
{
    RunRequest request; // complete when shown and error are empty
    QString shown;      // --help or --version: printed on standard output, status 0
    QString error;      // in Russian, without the program's name; status 1
};

// The arguments as the program gets them, its own name first. Qt's own
// texts (--help's headings, an unknown option) are in the language of the
// application's installed translators.
ParsedCommandLine parseCommandLine(const QStringList &arguments);

} // namespace collect
