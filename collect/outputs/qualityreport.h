#pragma once

// The data-quality flags as the survey staff read them: lines of the summary
// at the end of a run, and the section «Качество данных» of the report.

#include "checks/quality.h"
#include "outputs/codebook.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace collect {

// Respondents per flag and what each questionnaire's near-duplicate test found; empty
// without respondents.
QString qualitySummaryText(const QualityResults &quality);

// The report's section: counts per flag, the near-duplicate tests, the folders ranked by
// their share of flagged questionnaires, the flagged respondents, and those
// left out of the tallies.
// Paths, and the texts that name them, as shown (shownPaths): from the
// input's own name down.
QByteArray qualityReportSection(const QualityResults &quality, const Codebook &codebook,
                                const std::function<QString(const QString &)> &shownPaths);

} // namespace collect
