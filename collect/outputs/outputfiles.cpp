/*
 * Keeps a run's files in a staging folder inside the output directory until all are complete, then
 * moves them to their final names. prepare() has to succeed before files are staged. commit()
 * checks and syncs them, renames them, removes earlier results that match the registered patterns
 * and deletes the folder; discard() drops what is staged, and the destructor calls it if neither
 * has run. shown() turns staging paths in messages into final ones.
 */
#include "outputs/outputfiles.h"

#include "outputs/writeerror.h"
#include "sheet/systemerror.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace collect {

namespace {

const char StagingName[] = ".anketa-collect-partial";
const char TemporaryName[] = ".temporary";

// Puts the file's bytes on the disk before its rename makes it an output,
// so that a power cut cannot leave an empty file under an output's name.
bool syncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

OutputFiles::OutputFiles(const QDir &directory)
    : m_directory(directory),
      m_staging(directory.filePath(QLatin1String(StagingName)))
{}

OutputFiles::~OutputFiles()
{
    if (!m_done)
        discard();
}

QString OutputFiles::prepare()
{
    QDir staging(m_staging);
    if (staging.exists() && !staging.removeRecursively())
        return cannotWrite(m_staging, QStringLiteral("не удаляется папка, оставленная прерванным "
                                                     "запуском"));
    // mkdir() creates one level only, so the output directory has to exist already.
    if (!m_directory.mkdir(QLatin1String(StagingName))
        || !QDir(m_staging).mkdir(QLatin1String(TemporaryName))) {
        const int code = lastSystemError();
        return cannotWrite(m_staging, systemErrorReason(code));
    }
    return QString();
}

QString OutputFiles::temporary() const
{
    return QDir(m_staging).filePath(QLatin1String(TemporaryName));
}

void OutputFiles::replaceEarlier(const QString &pattern)
{
    // Sinks may register patterns from several threads; commit() reads the list without the lock,
    // so they have to be finished by then.
    QMutexLocker lock(&m_mutex);
    if (!m_patterns.contains(pattern))
        m_patterns += pattern;
}

QStringList OutputFiles::commit()
{
    m_done = true;
    QStringList errors;
    const QStringList staged = staging().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // All files are checked before the first is renamed, so that an error found here leaves the
    // earlier results untouched.
    for (const QString &name : staged) {
        const QString target = m_directory.filePath(name);
        struct stat info;
        if (::lstat(QFile::encodeName(target).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            errors += cannotWrite(target, QStringLiteral("на его месте папка"));
        else if (!syncToDisk(staging().filePath(name)))
            errors += cannotWrite(target, systemErrorReason(lastSystemError()));
    }
    if (!errors.isEmpty()) {
        discard();
        return errors;
    }
    // The staging folder lies within the output directory, so a rename replaces the earlier file
    // in one step without copying.
    for (const QString &name : staged) {
        const QString target = m_directory.filePath(name);
        if (std::rename(QFile::encodeName(staging().filePath(name)).constData(),
                        QFile::encodeName(target).constData())
            != 0)
            errors += cannotWrite(target, systemErrorReason(lastSystemError()));
    }
    for (const QString &pattern : std::as_const(m_patterns)) {
        const QRegularExpression earlier(QRegularExpression::anchoredPattern(pattern));
        // The pattern has to match the whole name, and files of this run are spared: with q1.csv
        // staged, a pattern matching both removes only an old q2.csv.
        for (const QString &name : m_directory.entryList(QDir::Files)) {
            if (earlier.match(name).hasMatch() && !staged.contains(name)
                && !QFile::remove(m_directory.filePath(name)))
                errors += QDir::toNativeSeparators(m_directory.filePath(name))
                          + QStringLiteral(": файл прежних результатов не удаляется");
        }
    }
    QDir(m_staging).removeRecursively();
    // Syncing the directory makes the renames themselves last through a power cut; a failure here
    // is not reported.
    const int fd = ::open(QFile::encodeName(m_directory.path()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return errors;
}

void OutputFiles::discard()
{
    m_done = true;
    QDir(m_staging).removeRecursively();
}

QString OutputFiles::shown(const QString &message) const
{
    QString text = message;
    const QString staged = m_staging + QLatin1Char('/');
    const QString output = m_directory.path() + QLatin1Char('/');
    for (const auto &[from, to] :
         {std::pair{QDir::toNativeSeparators(staged), QDir::toNativeSeparators(output)},
          {staged, output}}) {
        // The lookahead leaves paths in the temporary folder as they are, since those files never
        // get a final name.
        const QRegularExpression outputPath(
            QRegularExpression::escape(from) + QStringLiteral("(?!")
            + QRegularExpression::escape(QLatin1String(TemporaryName)) + QLatin1Char(')'));
        text.replace(outputPath, to);
    }
    return text;
}

bool OutputFiles::isStagingName(const QString &name)
{
    return name == QLatin1String(StagingName);
}

} // namespace collect
