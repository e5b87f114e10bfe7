#pragma once

#include "state/TemperatureStatistics.h"

#include <QAbstractTableModel>
#include <QString>

namespace tarvik {

// One table of the system state page as an item model: a row per row of a TemperatureStatistics,
// five columns (name, current, minimum, maximum, middle), the values followed by the table's unit
// (" ℃", or " 转/分" for the fans). It shows the statistics as they were last handed to it: a tick
// that ends early leaves the table as it was, though the statistics behind it moved.
class TemperatureTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemperatureTableModel)

public:
    static constexpr int kColumnCount = 5;
    // The name each column's cells go by ("SystemStateSectionOne" to "SystemStateSectionFive").
    static constexpr int CellIdentifierRole = Qt::UserRole + 1;

    explicit TemperatureTableModel(QString unit, QObject* parent = nullptr);

    // Takes the statistics' rows: rows past the new count are removed, new rows inserted, and only
    // the rows whose name or figures changed are announced as changed.
    void setStatistics(const TemperatureStatistics& statistics);
    const TemperatureStatistics& statistics() const { return m_rows; }
    const QString& unit() const { return m_unit; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool rowDiffers(const TemperatureStatistics& other, int row) const;
    void copyRow(const TemperatureStatistics& from, int row);

    QString m_unit;
    TemperatureStatistics m_rows;
};

} // namespace tarvik
