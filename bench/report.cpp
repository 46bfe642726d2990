/*
 * Reduces repeated measurements to a median and prints headings, figures and ratios in aligned
 * columns on standard output.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>

namespace report {

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // An even count averages the middle two: 1, 2, 4, 9 gives 3.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void heading(const QString &text)
{
    std::printf("\n%s\n", qPrintable(text));
}

void figure(const QString &name, double value, const QString &unit)
{
    std::printf("  %-40s %9.2f %s\n", qPrintable(name), value, qPrintable(unit));
}

void ratio(double value, double goal)
{
    if (goal > 0)
        std::printf("  %-40s %9.2f   goal at most %g: %s\n", "ratio", value, goal,
                    value <= goal ? "met" : "MISSED");
    else
        std::printf("  %-40s %9.2f\n", "ratio", value);
    // Also pushes out the heading and figures buffered before it.
    std::fflush(stdout);
}

} // namespace report
