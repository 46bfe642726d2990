#pragma once

// CSV rows of respondents held in a temporary file until the run's quality
// flags and the level of its schools are known, then written to their table
// with the school put in its place and the flag columns appended. Memory
// holds four numbers per row.

#include "model/qualityresults.h"
#include "outputs/csvfile.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryFile>

#include <string>
#include <vector>

namespace collect {

// Where a run of rows ends and whose each row is.
struct HeldRow
{
    int bytes = 0;      // its row end included
    int fileIndex = 0;  // of its respondent
    int schoolAt = 0;   // the bytes before the school's field, which the row leaves out
    QString provenance; // the respondent's folders, which give the school
};

// The folders of the rows held for every table of a run, each once: a
// folder's school is worked out once for all of them.
class HeldFolders
{
public:
    int id(const QString &provenance);
    // Each folder's school at the level, encoded as its field, by id.
    std::vector<QByteArray> schools(int schoolLevel, CsvDialect dialect) const;

private:
    QStringList m_folders; // by id
    QHash<QString, int> m_ids;
};

class HeldRows
{
public:
    // The names of the columns appended, for the table's header.
    static QStringList columns();

    // False when the temporary file cannot be written; error() says why.
    bool hold(const std::string &rows, const std::vector<HeldRow> &marks, HeldFolders &folders);
    // Every row held, in order, to the table, each with its respondent's
    // school (HeldFolders::schools) and flags. Tables are released on
    // threads of their own, side by side.
    bool release(const QualityResults &quality, const std::vector<QByteArray> &schools,
                 CsvDialect dialect, CsvFile &table);

    QString error() const { return m_error; }

private:
    struct Held
    {
        int bytes = 0;
        int fileIndex = 0;
        int schoolAt = 0;
        int folder = 0; // its id in HeldFolders
    };
    QTemporaryFile m_file;
    std::vector<Held> m_rows;
    QString m_error;
};

} // namespace collect
