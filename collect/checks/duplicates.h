#pragma once

// Copies and identical answers. Result file names repeat by design, and two
// respondents may answer alike: a file is a copy only when its name (read as
// a file manager's copy name would be, without the suffix) and its bytes, or
// its lines once decoded, equal those of an earlier file.

#include "model/checkedfile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTemporaryFile>

#include <vector>

namespace collect {

// "12345678-3FA9C1": the name as the copy names read, without its
// extension, and a short digest of the lines once decoded. Two respondents
// share one only when their names and answers are the same, and then the
// second is a copy.
QString respondentIdentifier(const CheckedFile &file);

// The identifiers given so far in a run: two respondents whose names read
// alike and whose digests share their first six hex digits (one pair in 16
// million such) are told apart by "-2", "-3" … on the later ones.
class Identifiers
{
public:
    QString unique(const QString &identifier);

private:
    QSet<size_t> m_given; // a digest of each, in a few bytes
};

class Duplicates
{
public:
    // The first 16 bytes of a SHA-256, as good as all of it for telling
    // files apart, and uniform already as a hash.
    struct Key
    {
        quint64 words[2] = {};
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.words[0] == b.words[0] && a.words[1] == b.words[1];
        }
        friend size_t qHash(const Key &key, size_t seed = 0) noexcept
        {
            return size_t(key.words[0]) ^ seed;
        }
    };
    // What a file is compared by, worked out from the file alone: on the
    // checking threads, so that the files in order only meet in a table.
    struct Keys
    {
        Key nameAndBytes{};
        Key nameAndText{};
        bool hasText = false;
        // Of the name with the bytes up to each line end in turn: a copy cut
        // short while copying has the keys of its complete lines in common
        // with the whole file.
        std::vector<quint64> lineEnds;
    };
    static Keys keysOf(const CheckedFile &file, const QByteArray &bytes = {});

    // Marks the file as a copy of an earlier one (the same, re-saved, or
    // cut short while copying) or as identical to an earlier respondent;
    // files are given in input order. A whole file that comes after its cut
    // copy is told so in a note of its own.
    void classify(CheckedFile &file, const Keys &keys);
    void classify(CheckedFile &file) { classify(file, keysOf(file)); }
    // Whole files that came after their cut copy, which was counted instead.
    int cutCopiesCounted() const { return m_cutFirst; }

private:
    // A file of the name seen before.
    struct Named
    {
        int index = 0;
        int lines = 0;       // complete lines
        quint64 lastKey = 0; // at the end of its last complete line
        bool respondent = false;
        qint64 spooled = -1; // where a respondent's line keys begin in the spool
        QString path;
    };
    bool cutCopy(CheckedFile &file, const Keys &keys);
    static Key keyOf(const QByteArray &digest);
    static Key nameKey(const QString &normalized, const QByteArray &digest);

    // Flat tables of Qt's: no allocation for each file, as a node-based map makes.
    QHash<Key, int> m_byNameAndBytes; // → first file
    QHash<Key, int> m_byNameAndText;  // → first file
    QHash<Key, int> m_byText;         // → first respondent's file
    // Files by their name as the copy names read, with what tells a cut copy.
    QHash<quint64, std::vector<Named>> m_byName;
    // The line keys of every respondent, on disk: only those of a name that
    // comes again are read back.
    QTemporaryFile m_lineEnds;
    qint64 m_spooled = 0; // bytes written to it
    bool m_spoolFailed = false;
    int m_cutFirst = 0;
};

} // namespace collect
