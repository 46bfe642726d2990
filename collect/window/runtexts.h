#pragma once

// What the window says of a run, in Russian: as it goes, when it asks, and
// what came of it.

#include "run.h"

#include <QString>

#include <vector>

namespace collect {

// "Прочитано файлов: 12 из 300, респондентов: 10"
QString progressText(const Progress &progress);

// The question before the earlier outputs in outDir are replaced, "ОК" to
// replace them.
QString replaceQuestion(const QString &outDir);

// The summary the terminal prints, or why there is none.
QString shownSummary(const RunResult &result, const QString &outDir);

// True when the run put its outputs into its folder.
bool outputsWritten(const RunResult &result);

// What failed and what to do about it, for a message box; empty when
// nothing failed (a stop, and a replacement refused, are no failures).
QString failureText(const RunResult &result);

// Respondents per quality flag, every flag in its order, whether or not any
// respondent has it.
struct FlagCount
{
    QString title;
    int respondents = 0;
    bool excluded = false; // left out of the report's and the workbook's tallies
};
std::vector<FlagCount> flagCounts(const QualityResults &quality);

} // namespace collect
