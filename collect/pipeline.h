#pragma once

// A run of the collector: the inputs found in one thread, read and checked
// in parallel, and handed in input order to one thread that tells copies
// apart and passes each file to every output, each output in a thread of its
// own. Memory holds only the files in flight and a digest per file.

#include "checks/quality.h"
#include "outputs/sink.h"

#include <QDate>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace collect {

struct RunOutcome
{
    Summary summary;
    QualityResults quality;
    QStringList errors;           // unreadable inputs and outputs that failed, in Russian
    QStringList firstRejected;    // the first few rejected files, by path
    QStringList withoutResults;   // folders and archives without result files, by path
    int incomplete = 0;           // respondents who left an item that the screens ask for
    bool inputUnreadable = false; // some input unreadable or without result files
    bool nothingRead = false;     // no input could be read at all: no output written
    bool outputFailed = false;    // no output written, the earlier ones kept
};

class OutputFiles;

// The questionnaires chosen by their date (--from, --to); an invalid end is open.
struct Period
{
    QDate from, to;

    bool contains(const QDate &date) const
    {
        return (!from.isValid() || date >= from) && (!to.isValid() || date <= to);
    }
};

// Called now and then from the writing thread with files done and found so far.
using Progress = std::function<void(int done, int found, bool scanning)>;

// The outputs are written into files' staging folder, and moved into place
// only when every output is complete and some input could be read.
RunOutcome runCollector(const QStringList &inputs, const QStringList &skip,
                        const Codebook &codebook, std::vector<std::unique_ptr<Sink>> &sinks,
                        OutputFiles &files, const Progress &progress, const Period &period = {},
                        const QualityOptions &quality = {});

} // namespace collect
