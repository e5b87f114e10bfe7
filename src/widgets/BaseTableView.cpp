/*
 * Configures a QTableWidget once, in its constructor, as a bare list: whole rows select one at a
 * time, with no editing, keyboard focus or painted background on view or viewport.
 */
#include "widgets/BaseTableView.h"

#include <QHeaderView>

namespace tarvik {

BaseTableView::BaseTableView(QWidget* parent)
    : QTableWidget(parent) {
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

} // namespace tarvik
