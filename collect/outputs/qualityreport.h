#pragma once

// The data-quality flags as the survey staff read them: lines of the summary
// at the end of a run, and the section «Качество данных» of the report.

#include "model/codebook.h"
#include "model/qualityresults.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace collect {

// Respondents per flag and what each questionnaire's near-duplicate test found, and
// the frequencies of the outputs written (a set of Output bits) that --exclude
// leaves respondents out of; empty without respondents.
QString qualitySummaryText(const QualityResults &quality, quint8 written);

// The report's section: counts per flag, the near-duplicate tests, the folders ranked by
// their share of flagged questionnaires, the flagged respondents, and those
// left out of the tallies of the outputs written (a set of Output bits).
// Paths, and the texts that name them, as shown (shownPaths): from the
// input's own name down.
QByteArray qualityReportSection(const QualityResults &quality, const Codebook &codebook,
                                quint8 written,
                                const std::function<QString(const QString &)> &shownPaths);

} // namespace collect
