#pragma once

#include <QDateTime>
#include <QDir>

#include <functional>

// Where and when the screens work: the clock that dates the response sheet and
// names the result files, and the directory that the files land in. By default
// the system clock and the directory the program was started in, its full path
// taken once, so that every save names and tries that same place, also after
// the directory has been removed.
class Workplace final
{
public:
    using Clock = std::function<QDateTime()>;

    Workplace();

    QDateTime now() const { return m_clock(); }
    QDate today() const { return now().date(); }
    const QDir &resultDirectory() const { return m_resultDirectory; }

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Kept as a full path, whatever the working directory does afterwards.
    void setResultDirectory(const QString &path);

private:
    Clock m_clock;
    QDir m_resultDirectory;
};
