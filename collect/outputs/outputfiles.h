#pragma once

// Every output of a run is written into a staging folder inside OUTDIR and
// moved into place only once the whole run is complete: a run that fails,
// is killed or runs out of disk leaves the earlier outputs as they were, and
// no partial file ever stands under an output's name.

#include <QDir>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace collect {

class OutputFiles final
{
public:
    explicit OutputFiles(const QDir &directory);
    ~OutputFiles(); // discards what was not committed

    OutputFiles(const OutputFiles &) = delete;
    OutputFiles &operator=(const OutputFiles &) = delete;

    // Makes the staging folder anew, removing one that a killed run left.
    // Empty on success, else the message.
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
    // cannot be (a folder in its place). The messages of what failed.
    QStringList commit();

    // Removes the staged files: OUTDIR stays as it was.
    void discard();

    // A sink's message with its staged path named as the output's own; a
    // temporary file keeps its own path.
    QString shown(const QString &message) const;

    // True for the name of the staging folder, which a killed run may leave.
    static bool isStagingName(const QString &name);

private:
    QDir m_directory;
    QString m_staging;
    QMutex m_mutex;
    QStringList m_patterns;
    bool m_done = false;
};

} // namespace collect
