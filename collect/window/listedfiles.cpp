/*
 * Holds a growing list of files and serves it to Qt views as a read-only table of text. Rows enter
 * in batches through append and leave together through clear; both wrap the change to m_files in
 * the model's notifications, which keep attached views in step with it.
 */
#include "window/listedfiles.h"

#include "outputs/outputtexts.h"
#include "outputs/terminal.h"

#include <QDir>

namespace collect {

void ListedFilesModel::append(const std::vector<ListedFile> &files)
{
    if (files.empty())
        return;
    const int first = int(m_files.size());
    // The last row is inclusive: with 3 rows held and 2 added, rows 3 to 4 are announced. An empty
    // batch would put the last row before the first, hence the return above.
    beginInsertRows({}, first, first + int(files.size()) - 1);
    m_files.insert(m_files.end(), files.begin(), files.end());
    endInsertRows();
}

void ListedFilesModel::clear()
{
    beginResetModel();
    m_files.clear();
    endResetModel();
}

int ListedFilesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no rows beneath them.
    return parent.isValid() ? 0 : int(m_files.size());
}

int ListedFilesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ListedFilesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const ListedFile &file = m_files[size_t(index.row())];
    switch (index.column()) {
    case FileColumn:
        return visibleOnOneLine(QDir::toNativeSeparators(file.path));
    case StatusColumn:
        return statusText(file.status);
    case ReasonColumn:
        return visibleOnOneLine(file.reason);
    }
    return {};
}

QVariant ListedFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FileColumn:
        return QStringLiteral("Файл");
    case StatusColumn:
        return QStringLiteral("Итог");
    case ReasonColumn:
        return QStringLiteral("Причина");
    }
    return {};
}

} // namespace collect
