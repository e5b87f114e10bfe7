#pragma once

#include <QStringList>
#include <QTableWidget>

namespace tarvik {

// The disk results table: four rows of 25 pixels and three columns, the first with an empty title,
// then "写入" and "读取", titles and cells centred. Each column's title selects the list that
// feeds its cells: the row names, the write texts or the read texts.
class DiskTableView final : public QTableWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DiskTableView)

public:
    static constexpr int kRows = 4;
    static constexpr int kRowHeight = 25;

    explicit DiskTableView(QWidget* parent = nullptr);

    // Gives the three columns their titles.
    void setColumnTitles();
    // Fills every cell again from the lists (a missing entry shows nothing).
    void reloadData(const QStringList& names, const QStringList& write, const QStringList& read);
    // The height that shows the title row and the four rows without scrolling.
    int fittingHeight() const;
};

} // namespace tarvik
