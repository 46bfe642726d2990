#pragma once

// A folder's entries as the search for result files walks them, and the
// folders below it listed ahead of the walk on threads of their own: listing
// a folder is a system call for each of its entries, most of the walk's time
// on a survey of thousands of folders, while the walk itself must stay on one
// thread to number the files in order.

#include "platform/filesystem.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace collect {

struct FolderEntry
{
    QByteArray path;             // the folder's system path and the entry's name
    QString name;                // the entry's name, readable
    platform::FileStatus status; // of the entry itself, a link's own
    bool isFolder;               // a folder, or a link to one
    QString original;            // the name a copy's name copies, else the name itself
    bool isCopy = false;
};

// The entries of a folder: its files in name order, a copy's name right
// after the name it copies, then its folders in name order.
struct FolderListing
{
    std::vector<FolderEntry> entries;
    int openError = 0; // the folder could not be opened: the system's code
    int readError = 0; // it was read only in part: the system's code
};

FolderListing listFolder(const QByteArray &raw);

// Folders listed in advance. The walk asks for a folder's listing as it
// enters it and names its subfolders as soon as it knows them; a bounded
// number wait listed, so memory does not grow with the tree.
class FolderLister
{
public:
    FolderLister();
    ~FolderLister();

    // Starts listing the folder, unless too many wait already; deeper
    // folders, which the walk reaches sooner, are listed first.
    void prefetch(const QByteArray &raw, int depth);

    // The folder's listing: listed ahead if it was, else here and now.
    FolderListing take(const QByteArray &raw);

    // The walk does not enter the folder after all.
    void forget(const QByteArray &raw);

private:
    struct Pending;
    static constexpr int MaxWaiting = 256;
    QHash<QByteArray, std::shared_ptr<Pending>> m_pending; // the walk's thread only
    QThreadPool m_pool;
};

} // namespace collect
