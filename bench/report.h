#pragma once

// The benchmarks' printed figures: one line a figure, one a ratio with its goal.

#include <QList>
#include <QString>

namespace report {

double median(QList<double> values);

void heading(const QString &text);
void figure(const QString &name, double value, const QString &unit);
// A ratio to the baseline above it; goal 0 for one that has no goal.
void ratio(double value, double goal = 0);

} // namespace report
