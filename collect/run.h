#pragma once

// One run of the collector as every client asks for it, the command line and
// the window alike: what to read, where to write and how, and what came of it.

#include "pipeline.h"
#include "outputs/formats.h"
#include "platform/filesystem.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace collect {

struct RunRequest
{
    QStringList inputs;                  // folders and archives, as the user named them
    QString outDir;                      // made when it does not exist
    bool force = false;                  // replace earlier outputs without asking
    bool strict = false;                 // a rejected file makes the status FilesRejected
    Period period;                       // the questionnaires' dates taken
    OutputOptions output;                // its directory and files are the run's own
    QualityOptions quality;              // its split and school level taken from output
    std::vector<const Format *> formats; // what is written, in the table's order
    // The disk that OUTDIR is made, staged and committed on.
    platform::FileSystem *fileSystem = &platform::FileSystem::system();
};

enum class ExitStatus { Success = 0, Fatal = 1, FilesRejected = 2 };

struct RunResult
{
    RunOutcome outcome; // the counts and flags of the files read, if the run began
    QString text;       // what the user is shown at the end, in Russian
    QStringList errors; // in Russian, each on a line of its own
    ExitStatus status = ExitStatus::Fatal;
    // The folder holds earlier outputs and replacing them was not agreed to:
    // nothing was read or written.
    bool declined = false;
};

// Checks the request against the disk (inputs that exist, no input inside
// another or holding the output folder, the earlier outputs' replacement
// agreed to), then reads every input and writes the chosen outputs. Called
// from any one thread; the observer is called from the run's threads.
RunResult run(const RunRequest &request, const RunObserver &observer = {});

} // namespace collect
