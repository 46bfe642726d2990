#pragma once

// CSV rows of respondents held in a temporary file until the run's quality
// flags are known, then written to their table with the flag columns
// appended. Memory holds two numbers per row.

#include "checks/quality.h"
#include "outputs/csvfile.h"

#include <QTemporaryFile>

#include <string>
#include <vector>

namespace collect {

// Where a run of rows ends and whose each row is.
struct HeldRow
{
    int bytes = 0;     // its row end included
    int fileIndex = 0; // of its respondent
};

class HeldRows
{
public:
    // The names of the columns appended, for the table's header.
    static QStringList columns();

    // False when the temporary file cannot be written; error() says why.
    bool hold(const std::string &rows, const std::vector<HeldRow> &marks);
    // Every row held, in order, to the table, each with its respondent's flags.
    bool release(const QualityResults &quality, CsvDialect dialect, CsvFile &table);

    QString error() const { return m_error; }

private:
    QTemporaryFile m_file;
    std::vector<HeldRow> m_rows;
    QString m_error;
};

} // namespace collect
