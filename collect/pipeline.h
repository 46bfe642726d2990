#pragma once

// A run of the collector: the inputs found in one thread, read and checked
// in parallel, and handed in input order to one thread that tells copies
// apart and passes each file to every output, each output in a thread of its
// own. Memory holds only the files in flight and a digest per file.

#include "checks/quality.h"
#include "model/sink.h"

#include <QDate>
#include <QStringList>

#include <atomic>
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
    int cutCopiesCounted = 0;     // whole files counted by a cut copy found before them
    bool inputUnreadable = false; // some input unreadable or without result files
    bool nothingRead = false;     // no input could be read at all: no output written
    bool outputFailed = false;    // no output written, the earlier ones kept
    // With outputFailed, the earlier outputs are not all back: the next run
    // ends moving this run's in.
    bool commitUnfinished = false;
    bool stopped = false; // stopped on request: no output written, the earlier ones kept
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

// The school year that begins in the year: 1 September to 31 August.
Period schoolYearPeriod(int year);

// How far a run has come.
struct Progress
{
    int read = 0;         // files read and checked
    int found = 0;        // files found so far
    int respondents = 0;  // counted so far
    bool scanning = true; // more files may yet be found
};

// A file that is not a respondent, as a list of them shows it.
struct ListedFile
{
    QString path;
    Status status = Status::Rejected;
    QString reason; // in Russian
};

// What a run tells its client as it goes, and how the client stops it. Every
// member may be left empty.
struct RunObserver
{
    // Now and then, from the thread that hands the files on in input order.
    std::function<void(const Progress &)> progress;
    // Every file that is not a respondent (rejected, a copy, unreadable,
    // outside the period, a folder without result files), from that thread.
    std::function<void(const ListedFile &)> listed;
    // Asked, before anything is written, whether the earlier outputs in the
    // folder may be replaced; unset, the answer is no.
    std::function<bool(const QString &outDir)> replaceEarlier;
    // Set from any thread to stop the run: it ends soon after, writes no
    // output and leaves the earlier ones as they were.
    const std::atomic<bool> *stop = nullptr;

    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

// The outputs are written into files' staging folder, and moved into place
// only when every output is complete, some input could be read and the run
// was not stopped. written, a set of Output bits, are the outputs that the
// sinks write, for the findings that name them.
RunOutcome runCollector(const QStringList &inputs, const QStringList &skip,
                        const Codebook &codebook, std::vector<std::unique_ptr<Sink>> &sinks,
                        OutputFiles &files, const RunObserver &observer, const Period &period = {},
                        const QualityOptions &quality = {}, quint8 written = 0);

} // namespace collect
