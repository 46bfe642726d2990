#pragma once

// An output's rows made from the files on a pool of threads, a run of files
// at a time, and taken in the order of the files on the output's own thread:
// that thread does only what must be done in order, writing.

#include "model/checkedfile.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace collect {

// Rows is emptied by clear(), its memory kept: a run's rows are megabytes,
// and fresh memory costs more than reused.
template<typename Rows>
class RowJobs
{
public:
    using Make = std::function<std::unique_ptr<Rows>()>;
    // The rows of one file added to a run's; on any thread of the pool.
    using Format = std::function<void(const CheckedFile &, Rows &)>;
    // A run's rows, in the order of the files, on the output's thread; false
    // stops the output.
    using Take = std::function<bool(Rows &)>;

    RowJobs(Make make, Format format, Take take)
        : m_make(std::move(make)),
          m_format(std::move(format)),
          m_take(std::move(take))
    {
        m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    }
    ~RowJobs() { m_pool.waitForDone(); }

    RowJobs(const RowJobs &) = delete;
    RowJobs &operator=(const RowJobs &) = delete;

    // The file goes with a run to the pool once the run is full; false once
    // a run's rows could not be taken.
    bool add(const CheckedFile &file)
    {
        m_run.push_back(file);
        m_runBytes += file.textBytes();
        if (m_run.size() < RunFiles && m_runBytes < RunBytes)
            return true;
        start();
        while (m_jobs.size() > 2 * size_t(m_pool.maxThreadCount()) || m_jobsBytes > 4 * RunBytes) {
            if (!takeFirst())
                return false;
        }
        return true;
    }

    // Every file's rows taken.
    bool finish()
    {
        start();
        while (!m_jobs.empty()) {
            if (!takeFirst())
                return false;
        }
        return true;
    }

    // The pool, idle once finish() returned, for the output's last work.
    QThreadPool &pool() { return m_pool; }

private:
    static constexpr size_t RunFiles = 256;
    static constexpr qint64 RunBytes =
        qint64(4) * 1024 * 1024; // of texts, so that few long ones wait

    struct Job
    {
        std::vector<CheckedFile> files;
        qint64 textBytes = 0;
        std::unique_ptr<Rows> rows;
        QSemaphore done;
    };

    void start()
    {
        if (m_run.empty())
            return;
        std::shared_ptr<Job> job;
        if (m_spare.empty()) {
            job = std::make_shared<Job>();
            job->rows = m_make();
        } else {
            job = std::move(m_spare.back());
            m_spare.pop_back();
        }
        job->files = std::move(m_run);
        job->textBytes = m_runBytes;
        m_jobsBytes += m_runBytes;
        // A moved-from vector is valid but unspecified: emptied for the next run.
        // cppcheck-suppress accessMoved
        m_run.clear();
        m_runBytes = 0;
        m_pool.start([job, format = &m_format] {
            for (const CheckedFile &file : job->files)
                (*format)(file, *job->rows);
            job->files.clear();
            job->done.release();
        });
        m_jobs.push_back(std::move(job));
    }

    bool takeFirst()
    {
        std::shared_ptr<Job> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_jobsBytes -= job->textBytes;
        job->done.acquire();
        const bool taken = m_take(*job->rows);
        job->rows->clear();
        m_spare.push_back(std::move(job));
        return taken;
    }

    Make m_make;
    Format m_format;
    Take m_take;
    std::vector<CheckedFile> m_run;
    qint64 m_runBytes = 0;
    qint64 m_jobsBytes = 0; // texts of the jobs not yet taken
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::shared_ptr<Job>> m_spare; // taken, their memory kept for reuse
    // Last, so that it is joined before what its tasks use.
    QThreadPool m_pool;
};

} // namespace collect
