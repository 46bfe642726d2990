#pragma once

// The period of the questionnaires taken: from a date, up to a date, both or
// neither, each end ticked on its own as --from and --to are given.

#include "pipeline.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace collect {

class PeriodBox final : public QWidget
{
    Q_OBJECT

public:
    // An end not ticked shows the day given, ready to be ticked.
    explicit PeriodBox(const QDate &today, QWidget *parent = nullptr);

    Period period() const;
    void setPeriod(const Period &period);

Q_SIGNALS:
    void changed();

private:
    struct End
    {
        QCheckBox *ticked;
        QDateEdit *date;
    };
    End addEnd(const QString &label, const QString &name, const QDate &today);

    End m_from, m_to;
};

} // namespace collect
