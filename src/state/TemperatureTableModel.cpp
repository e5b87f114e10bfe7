/*
 * Presents one TemperatureStatistics as a five-column Qt table, keeping its own copy of the rows
 * so that views see only what setStatistics last handed over. setStatistics reconciles the copy
 * with new statistics in three steps: it removes surplus rows, announces changed shared rows and
 * inserts new rows, each wrapped in the model's row notices or dataChanged. data formats each cell
 * from the copy with the unit appended, and also answers a custom role with a per-column
 * identifier and an alignment role.
 */
#include "state/TemperatureTableModel.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace tarvik {

namespace {

// One identifier per column, indexed by column number in data().
const char* const kCellIdentifiers[TemperatureTableModel::kColumnCount] = {
    "SystemStateSectionOne",  "SystemStateSectionTwo",  "SystemStateSectionThree",
    "SystemStateSectionFour", "SystemStateSectionFive",
};

} // namespace

TemperatureTableModel::TemperatureTableModel(QString unit, QObject* parent)
    : QAbstractTableModel(parent)
    , m_unit(std::move(unit)) {}

// Compares every displayed field; readArray is not compared because no column shows it.
bool TemperatureTableModel::rowDiffers(const TemperatureStatistics& other, int row) const {
    const auto i = static_cast<std::size_t>(row);
    return m_rows.typeArray.at(row) != other.typeArray.at(row) ||
           m_rows.currentTempArray[i] != other.currentTempArray[i] || m_rows.minTempArray[i] != other.minTempArray[i] ||
           m_rows.maxTempArray[i] != other.maxTempArray[i] || m_rows.avgTempArray[i] != other.avgTempArray[i];
}

// Writes into existing slots, so the row must already exist in the copy; setStatistics calls it
// only for rows below both counts.
void TemperatureTableModel::copyRow(const TemperatureStatistics& from, int row) {
    const auto i = static_cast<std::size_t>(row);
    m_rows.typeArray[row] = from.typeArray.at(row);
    m_rows.currentTempArray[i] = from.currentTempArray[i];
    m_rows.minTempArray[i] = from.minTempArray[i];
    m_rows.maxTempArray[i] = from.maxTempArray[i];
    m_rows.avgTempArray[i] = from.avgTempArray[i];
}

void TemperatureTableModel::setStatistics(const TemperatureStatistics& statistics) {
    const int oldCount = m_rows.count();
    const int newCount = statistics.count();
    if (newCount < oldCount) {
        // Removal comes first so that the change scan below runs only over rows both tables still
        // have; e.g. 4 old rows and 2 new rows remove rows 2 to 3.
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        const auto keep = static_cast<std::size_t>(newCount);
        m_rows.typeArray.resize(newCount);
        m_rows.currentTempArray.resize(keep);
        m_rows.minTempArray.resize(keep);
        m_rows.maxTempArray.resize(keep);
        m_rows.avgTempArray.resize(keep);
        endRemoveRows();
    }

    // The rows both have: one change notice over the span of rows that differ.
    int firstChanged = -1;
    int lastChanged = -1;
    // One notice spans the first to the last changed row, unchanged rows between included; e.g.
    // changes in rows 1 and 3 announce rows 1 to 3 across all columns.
    for (int row = 0; row < std::min(oldCount, newCount); ++row) {
        if (rowDiffers(statistics, row)) {
            copyRow(statistics, row);
            if (firstChanged < 0) {
                firstChanged = row;
            }
            lastChanged = row;
        }
    }
    if (firstChanged >= 0) {
        emit dataChanged(index(firstChanged, 0), index(lastChanged, kColumnCount - 1), {Qt::DisplayRole});
    }

    if (newCount > oldCount) {
        // New rows go in at the end, after the change notice, through append, which also marks
        // them read in the copy; e.g. 2 old and 5 new rows insert rows 2 to 4.
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        for (int row = oldCount; row < newCount; ++row) {
            const auto i = static_cast<std::size_t>(row);
            m_rows.append(statistics.typeArray.at(row), statistics.currentTempArray[i], statistics.minTempArray[i],
                          statistics.maxTempArray[i], statistics.avgTempArray[i]);
        }
        endInsertRows();
    }
}

int TemperatureTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.count();
}

int TemperatureTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TemperatureTableModel::data(const QModelIndex& index, int role) const {
    // Negative rows and columns are already ruled out by isValid, so only the upper bounds are
    // checked.
    if (!index.isValid() || index.row() >= m_rows.count() || index.column() >= kColumnCount) {
        return {};
    }
    const int column = index.column();
    if (role == CellIdentifierRole) {
        return QString::fromLatin1(kCellIdentifiers[column]);
    }
    if (role == Qt::TextAlignmentRole) {
        // The name column is left-aligned and every figure column is centred.
        return static_cast<int>(column == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    const auto i = static_cast<std::size_t>(index.row());
    switch (column) {
    case 0:
        return m_rows.typeArray.at(index.row());
    case 1:
        return QString::number(m_rows.currentTempArray[i]) + m_unit;
    case 2:
        return QString::number(m_rows.minTempArray[i]) + m_unit;
    case 3:
        return QString::number(m_rows.maxTempArray[i]) + m_unit;
    // Column 4, the middle, is the only case left after the bound check above.
    default:
        return QString::number(m_rows.avgTempArray[i]) + m_unit;
    }
}

QVariant TemperatureTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and other roles fall back to the base class's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const QString titles[kColumnCount] = {
        QCoreApplication::translate("State", "名称"), QCoreApplication::translate("State", "当前"),
        QCoreApplication::translate("State", "最低"), QCoreApplication::translate("State", "最高"),
        QCoreApplication::translate("State", "中间值")};
    return titles[section];
}

Qt::ItemFlags TemperatureTableModel::flags(const QModelIndex& index) const {
    // Cells are enabled only, with no selectable or editable flag.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace tarvik
