#pragma once

// Every output of a run is written into a staging folder inside OUTDIR and
// moved into place only once the whole run is complete: a run that fails,
// is killed or runs out of disk leaves the earlier outputs as they were, and
// no partial file ever stands under an output's name.
//
// One run at a time writes into OUTDIR: it holds a lock on a file there for
// as long as it writes, which the system lets go of when the process ends,
// however it ends. The staging folder is made afresh by the run under a name
// of its own, and nothing is removed through a link.
//
// The commit is a journal of renames: the list of earlier outputs to move
// aside and of new outputs to move in is written to the staging folder
// first, then the earlier outputs are moved aside into it, then the new ones
// into OUTDIR. A commit that a kill stopped is finished by the next run from
// its journal, before that run writes anything: OUTDIR never holds the
// outputs of two runs side by side.

#include "platform/filesystem.h"

#include <QDir>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace collect {

class OutputFiles final
{
public:
    explicit OutputFiles(const QDir &directory,
                         platform::FileSystem &disk = platform::FileSystem::system());
    ~OutputFiles(); // discards what was not committed

    OutputFiles(const OutputFiles &) = delete;
    OutputFiles &operator=(const OutputFiles &) = delete;

    // Makes OUTDIR if it is missing, takes its lock, finishes a commit that
    // a killed run left, removes the staging folders of killed runs and
    // makes this run's. Empty on success, else the message.
    QString prepare();

    // Where the sinks write their files, under the outputs' own names.
    QDir staging() const { return QDir(m_staging); }

    // A folder inside the staging one for the run's temporary files (its
    // spools, the workbook's parts): on OUTDIR's disk, never taken for an
    // output, removed with the staging folder.
    QString temporary() const;

    // The files of OUTDIR whose whole names match the pattern (one per
    // questionnaire, left by an earlier run) are removed at the commit,
    // unless this run wrote one of the same name. Safe from any thread.
    void replaceEarlier(const QString &pattern);

    // Moves every staged file into OUTDIR, nothing at all when one of them
    // cannot be (a folder in its place). The messages of what failed. Lets
    // go of OUTDIR's lock once the staging folder is gone.
    QStringList commit();

    // The commit failed and could not be undone (a disk that went bad in the
    // middle): its journal is kept, and the next run ends it.
    bool unfinished() const { return m_unfinished; }

    // Removes the staged files: OUTDIR stays as it was. Lets go of OUTDIR's
    // lock once the staging folder is gone.
    void discard();

    // Removes what is left of the staging folder and lets go of OUTDIR and
    // its lock. Windows removes no file that is open: a sink's temporary
    // file keeps the staging folder, and OUTDIR held, until the sinks are
    // gone and this is called (or the object destroyed).
    void close();

    // A sink's message with its staged path named as the output's own; a
    // temporary file keeps its own path.
    QString shown(const QString &message) const;

    // The sinks' messages as shown(), a cause that failed several outputs
    // (a full disk fails them all) said once, for the first of them.
    QStringList shownOnce(const QStringList &messages) const;

    // True for the names that runs make in OUTDIR: the lock and staging
    // folders.
    static bool isStagingName(const QString &name);

private:
    void release();

    QDir m_directory;
    platform::FileSystem &m_disk;
    QString m_staging;
    QByteArray m_stagingName;
    platform::Folder m_folder;   // OUTDIR
    platform::FolderLock m_lock; // on a file in it
    QMutex m_mutex;
    QStringList m_patterns;
    bool m_done = false;
    bool m_unfinished = false;
};

} // namespace collect
