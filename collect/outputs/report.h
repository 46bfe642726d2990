#pragma once

// What the collector tells the survey staff as it goes and at the end.

#include "model/codebook.h"
#include "model/sink.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

namespace collect {

// A progress bar on a terminal: files read of files found, redrawn at most
// ten times a second, on one line that the end of the run clears.
class ProgressBar
{
public:
    explicit ProgressBar(FILE *terminal) : m_terminal(terminal) { m_sinceDrawn.start(); }

    void show(int done, int found, bool scanning);
    void clear();

private:
    FILE *m_terminal;
    QElapsedTimer m_sinceDrawn;
    bool m_drawn = false;
};

// The summary at the end of a run: files by status, respondents by
// questionnaire and territory, and what the folders say of the schools'
// level (--school-level, 0 for the default).
QString summaryText(const Summary &summary, const Codebook &codebook, int schoolLevel);

} // namespace collect
