#pragma once

#include "resultfilesystem.h"

#include <QDateTime>
#include <QDir>

#include <functional>

// Where and when the screens work: the clock that dates the response sheet and
// names the result files, the directory that the files land in and the file
// system that saves them. By default the system clock, the directory the
// program was started in, its full path taken once, so that every save names
// and tries that same place, also after the directory has been removed, and
// the workstation's own file system.
class Workplace final
{
public:
    using Clock = std::function<QDateTime()>;

    Workplace();

    QDateTime now() const { return m_clock(); }
    QDate today() const { return now().date(); }
    const QDir &resultDirectory() const { return m_resultDirectory; }
    ResultFileSystem &fileSystem() const { return *m_fileSystem; }

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Kept as a full path, whatever the working directory does afterwards.
    void setResultDirectory(const QString &path);
    // The file system lives as long as the workplace uses it.
    void setFileSystem(ResultFileSystem &fileSystem) { m_fileSystem = &fileSystem; }

private:
    Clock m_clock;
    QDir m_resultDirectory;
    ResultFileSystem *m_fileSystem = &ResultFileSystem::system();
};
