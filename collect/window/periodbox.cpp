/*
 * Edits a date range as two independent ends, each a tick box beside a date field. An end without
 * a tick travels as an invalid QDate, both out through period and in through setPeriod.
 */
#include "window/periodbox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace collect {

PeriodBox::PeriodBox(const QDate &today, QWidget *parent) : QWidget(parent)
{
    // Must be installed before addEnd runs, which adds its widgets to layout().
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_from = addEnd(QStringLiteral("с"), QStringLiteral("from"), today);
    m_to = addEnd(QStringLiteral("по"), QStringLiteral("to"), today);
    layout->addStretch();
}

PeriodBox::End PeriodBox::addEnd(const QString &label, const QString &name, const QDate &today)
{
    End end{new QCheckBox(label, this), new QDateEdit(today, this)};
    end.ticked->setObjectName(name);
    end.date->setObjectName(name + QStringLiteral("Date"));
    end.date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    end.date->setCalendarPopup(true);
    // Matches the box, which starts without a tick: toggled fires on a change of state, not for
    // the initial one.
    end.date->setEnabled(false);
    layout()->addWidget(end.ticked);
    layout()->addWidget(end.date);
    connect(end.ticked, &QCheckBox::toggled, end.date, &QWidget::setEnabled);
    connect(end.ticked, &QCheckBox::toggled, this, &PeriodBox::changed);
    connect(end.date, &QDateEdit::dateChanged, this, &PeriodBox::changed);
    return end;
}

Period PeriodBox::period() const
{
    const auto dateOf = [](const End &end) {
        return end.ticked->isChecked() ? end.date->date() : QDate();
    };
    return {dateOf(m_from), dateOf(m_to)};
}

void PeriodBox::setPeriod(const Period &period)
{
    for (const auto &[end, date] : {std::pair{&m_from, period.from}, {&m_to, period.to}}) {
        // Ticking emits changed before the new date is set, so a listener reading period() at that
        // moment gets the old day; a differing date then emits it again. An invalid date clears
        // the tick and leaves the day shown.
        end->ticked->setChecked(date.isValid());
        if (date.isValid())
            end->date->setDate(date);
    }
}

} // namespace collect
