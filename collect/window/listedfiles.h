#pragma once

// The files of a run that are not respondents (rejected, copies, unreadable,
// outside the period, folders without result files), as a table of the
// window: the file, what became of it, and why.

#include "pipeline.h"

#include <QAbstractTableModel>

#include <vector>

namespace collect {

class ListedFilesModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { FileColumn, StatusColumn, ReasonColumn, Columns };

    using QAbstractTableModel::QAbstractTableModel;

    void append(const std::vector<ListedFile> &files);
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<ListedFile> m_files;
};

} // namespace collect
