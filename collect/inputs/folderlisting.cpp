#include "inputs/folderlisting.h"

#include "model/filenames.h"

#include <QMutex>
#include <QStringBuilder>
#include <QWaitCondition>

#include <algorithm>
#include <tuple>

namespace collect {

namespace {

QByteArray joinedPath(const QByteArray &folder, const QByteArray &name)
{
    return folder.endsWith('/') ? folder + name : folder % '/' % name;
}

} // namespace

FolderListing listFolder(const QByteArray &raw)
{
    platform::Listing listed = platform::listEntries(raw);
    FolderListing listing;
    listing.openError = listed.openError;
    listing.readError = listed.readError;
    listing.entries.reserve(listed.entries.size());
    // A link to a folder is listed among the folders, to be read where it
    // stands if it leads inside the inputs.
    for (platform::ListedEntry &entry : listed.entries)
        listing.entries.push_back({joinedPath(raw, entry.name),
                                   std::move(entry.readable),
                                   entry.status,
                                   entry.isFolder,
                                   {},
                                   false});
    // A copy's name right after the name it copies, whichever sorts
    // first as it stands: the original is then the respondent.
    for (FolderEntry &entry : listing.entries) {
        entry.original = normalizedName(entry.name);
        entry.isCopy = entry.original.compare(entry.name, Qt::CaseInsensitive) != 0;
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) {
                  if (a.isFolder != b.isFolder)
                      return !a.isFolder;
                  if (a.isFolder)
                      return a.name < b.name;
                  return std::tie(a.original, a.isCopy, a.name)
                         < std::tie(b.original, b.isCopy, b.name);
              });
    return listing;
}

struct FolderLister::Pending
{
    QMutex mutex;
    QWaitCondition listed;
    bool done = false;
    FolderListing listing;
};

FolderLister::FolderLister()
{
    // A few threads keep ahead of the walk; the checkers want the rest.
    m_pool.setMaxThreadCount(4);
}

FolderLister::~FolderLister()
{
    m_pool.waitForDone();
}

void FolderLister::prefetch(const QByteArray &raw, int depth)
{
    // A folder turned away here is simply listed by take() later.
    if (m_pending.size() >= MaxWaiting)
        return;
    auto pending = std::make_shared<Pending>();
    m_pending.insert(raw, pending);
    // The worker holds its own share of pending, so forget() may drop the other at any time. The
    // slow listing runs outside the lock.
    m_pool.start(
        [pending, raw] {
            FolderListing listing = listFolder(raw);
            QMutexLocker lock(&pending->mutex);
            pending->listing = std::move(listing);
            pending->done = true;
            pending->listed.wakeAll();
        },
        depth);
}

FolderListing FolderLister::take(const QByteArray &raw)
{
    const std::shared_ptr<Pending> pending = m_pending.take(raw);
    if (!pending)
        return listFolder(raw);
    QMutexLocker lock(&pending->mutex);
    // The loop guards against waking before the result is there.
    while (!pending->done)
        pending->listed.wait(&pending->mutex);
    return std::move(pending->listing);
}

void FolderLister::forget(const QByteArray &raw)
{
    m_pending.remove(raw);
}

} // namespace collect
