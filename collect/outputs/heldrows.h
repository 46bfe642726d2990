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

class HeldRows
{
public:
    // The names of the columns appended, for the table's header.
    static QStringList columns();

    // False when the temporary file cannot be written; error() says why.
    bool hold(const std::string &rows, const std::vector<HeldRow> &marks);
    // Every row held, in order, to the table, each with its respondent's
    // school at the level and flags.
    bool release(const QualityResults &quality, int schoolLevel, CsvDialect dialect,
                 CsvFile &table);

    QString error() const { return m_error; }

private:
    struct Held
    {
        int bytes = 0;
        int fileIndex = 0;
        int schoolAt = 0;
        int folders = 0; // in m_folders
    };
    QTemporaryFile m_file;
    std::vector<Held> m_rows;
    QStringList m_folders; // each provenance once
    QHash<QString, int> m_folderIds;
    QString m_error;
};

} // namespace collect
