#pragma once

// An output of the collector: it is given the codebook, then every checked
// file in input order, then the summary. Each sink is called from one thread
// at a time, never concurrently.

#include "model/checkedfile.h"
#include "model/codebook.h"
#include "model/schools.h"
#include "model/split.h"

#include <QDate>
#include <QDir>
#include <QString>

#include <map>
#include <utility>
#include <vector>

namespace collect {

struct QualityResults;

// How the results came out, for the summary at the end of a run.
struct Summary
{
    int found = 0;
    int accepted = 0;
    int withWarnings = 0;
    int rejected = 0;
    int copies = 0;
    int unreadable = 0;
    int withoutResults = 0; // folders and archives in which no result file was found
    int identical = 0;      // respondents whose bytes equal an earlier respondent's
    int outsidePeriod = 0;
    QDate earliest, latest; // of the respondents' questionnaires that a school year holds
    std::map<std::pair<int, int>, int> respondents; // (questionnaire code, territory) → count
    std::map<int, int> schoolYears; // respondents by school year (schoolYearOf), 0 for none
    SchoolTree schools;             // the depths of the respondents' folders

    int respondentCount() const { return accepted + withWarnings; }
    void count(const CheckedFile &file);

    // The file counts as the summaries of the outputs list them: a name, a count.
    std::vector<std::pair<const char *, int>> fileCounts() const;
    // Respondents by questionnaire code, and by territory and code, as the
    // summary tables of the outputs show them.
    std::map<int, int> respondentsByQuestionnaire() const;
    std::map<int, std::map<int, int>> respondentsByTerritory() const;
};

enum class CsvDialect {
    Excel,   // UTF-8 with a byte-order mark, ";", CR LF, formula guard
    Rfc4180, // UTF-8, ",", CR LF, the text as it is
};

class OutputFiles;

// What every sink may need from the command line.
struct OutputOptions
{
    QDir directory;               // where the sinks write: the run's staging folder
    OutputFiles *files = nullptr; // which moves them into OUTDIR at the end
    CsvDialect csvDialect = CsvDialect::Excel;
    Split split;         // --by
    int schoolLevel = 0; // --school-level: the folder level of a school, 0 for the default
    QString region;      // --region, for the report's title; empty: the top folder
    quint8 written = 0;  // the outputs of the run, a set of Output bits (formats.h)
};

class Sink
{
public:
    virtual ~Sink() = default;

    // Each returns false on a failure that stops this output; error() then
    // names the file and the reason, and the other outputs go on.
    virtual bool begin(const Codebook &codebook) = 0;
    virtual bool add(const CheckedFile &file) = 0;
    // Every file has been added: what needs them all but not the quality
    // flags is done here, while the flags are worked out.
    virtual bool allAdded() { return true; }
    // The data-quality flags of every respondent, once every file has been
    // added and before finish; an output without respondent rows ignores them.
    virtual bool addQuality(const QualityResults &) { return true; }
    virtual bool finish(const Summary &summary) = 0;

    QString error() const { return m_error; }

protected:
    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

private:
    QString m_error;
};

} // namespace collect
