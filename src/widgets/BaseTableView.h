#pragma once

#include <QTableWidget>

namespace tarvik {

// The plain table the pages use: no frame, no grid, no headers, not editable, no focus frame,
// transparent so the page background shows; rows are views or items the page provides.
class BaseTableView : public QTableWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseTableView)

public:
    explicit BaseTableView(QWidget* parent = nullptr);
};

} // namespace tarvik
