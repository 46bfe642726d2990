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
    QStringList errors; // unreadable inputs and outputs that failed, in Russian
    bool inputUnreadable = false;
    bool outputFailed = false;
};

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

RunOutcome runCollector(const QStringList &inputs, const QStringList &skip,
                        const Codebook &codebook, std::vector<std::unique_ptr<Sink>> &sinks,
                        const Progress &progress, const Period &period = {},
                        const QualityOptions &quality = {});

} // namespace collect
