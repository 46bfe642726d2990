#pragma once

#include "platform/filesystem.h"

#include <QStringList>

#include <climits>

// The workstation's own disk, with the calls that change it made to fail as
// a full, read-only or failing disk fails them: of the calls of one kind,
// counted from 1 in the order they come, the ones chosen do nothing (a write
// leaves half its bytes) and give the system's code chosen; every other call
// goes through to the disk. Each call is written down, so that a test names
// the one that failed.
class FaultyDisk final : public collect::platform::FileSystem
{
public:
    enum Kind {
        MakeFolder, // a folder made
        Create,     // a file opened for writing: the lock's, the commit's journal
        Write,
        Sync, // a file's bytes or a folder's names to the disk
        Move,
        Remove,
        AnyCall,
    };

    // The nth call of the kind fails, the others go through.
    void failCall(Kind kind, int n, int code) { failCalls(kind, n, n, code); }
    // The nth call of the kind and every one after it fail: a disk that
    // stays full, or a folder moved to another disk.
    void failCallsFrom(Kind kind, int n, int code) { failCalls(kind, n, INT_MAX, code); }
    // The process ends at the nth call of the kind, before it is made, as a
    // kill or a power cut ends it.
    void endProcessAt(Kind kind, int n)
    {
        failCalls(kind, n, n, 0);
        m_endsProcess = true;
    }

    // The first call that failed as chosen, as calls() notes it; empty when
    // none did.
    const QString &failedCall() const { return m_failedCall; }
    // The calls made: "make folder .temporary", "create .anketa-collect-lock",
    // "write .commit-draft", "sync answers.csv", "sync folder",
    // "move answers.csv answers.csv", "remove .commit"; the random letters
    // of a staging folder and of a temporary file as X.
    const QStringList &calls() const { return m_calls; }

    collect::platform::Folder openOrMake(const QString &path) override;
    collect::platform::Locked lock(collect::platform::FolderLock &lock,
                                   const collect::platform::Folder &folder,
                                   const QByteArray &name) override;
    collect::platform::Made makeFolder(const collect::platform::Folder &folder,
                                       const QByteArray &name) override;
    bool writeFile(const collect::platform::Folder &folder, const QByteArray &name,
                   const QByteArray &bytes) override;
    bool syncFile(const collect::platform::Folder &folder, const QByteArray &name) override;
    bool sync(const collect::platform::Folder &folder) override;
    bool move(const collect::platform::Folder &from, const QByteArray &name,
              const collect::platform::Folder &to, const QByteArray &target) override;
    bool removeFile(const collect::platform::Folder &folder, const QByteArray &name) override;
    bool removeFolder(const collect::platform::Folder &folder, const QByteArray &name) override;

private:
    void failCalls(Kind kind, int first, int last, int code);
    // Notes the call; true when it is one that fails, its code left for
    // lastSystemError().
    bool fails(Kind kind, const QString &call);

    collect::platform::FileSystem &m_disk = collect::platform::FileSystem::system();
    Kind m_kind = AnyCall;
    int m_firstFailing = 0;
    int m_lastFailing = 0;
    int m_code = 0;
    bool m_endsProcess = false;
    int m_made = 0; // calls of the kind
    QString m_failedCall;
    QStringList m_calls;
};
